#pragma once

#include <memory>
#include <string>

#include <zintar/BuildOptions.h>
#if ZN_WITH_SFML
#include <SFML/Window/Window.hpp>
#endif

namespace zn_test {

// Sends real keyboard and mouse input to a window through the X server (XTest),
// over a connection of its own. Every call returns once the server shows the
// change (key map, pointer position or button state), so the window has been sent
// the event by then. Keys and buttons still down are released on destruction, so
// a failing test does not leave the shared X server with a key held.
class XInput {
public:
  // Opens the connection to the named display ("" for $DISPLAY), waiting for a server
  // that is resetting. Make it before the engine's window so that the window's
  // connection finds the server ready.
  explicit XInput(const std::string &display_name = "");
  ~XInput();
  XInput(const XInput &) = delete;
  XInput &operator=(const XInput &) = delete;

  // Whether the display could be opened and has the XTest extension.
  bool isOpen() const;

  // Waits until the window is on screen, moves it to the screen's top-left
  // corner, gives it the keyboard focus and puts the pointer over it.
#if ZN_WITH_SFML
  bool focus(const sf::Window &window);
#endif
  // The same for another program's window, found by its title (WM_NAME or
  // _NET_WM_NAME) once it is on screen; false when none appears within the time.
  bool focusNamed(const std::string &title, double seconds = 10);

  // Keys by X keysym name: "d", "BackSpace", "0", "F11", "Shift_R", "KP_0".
  bool keyDown(const std::string &keysym);
  bool keyUp(const std::string &keysym);
  bool tap(const std::string &keysym) {
    return keyDown(keysym) && keyUp(keysym);
  }

  // The X id of the window last focused; 0 before.
  unsigned long windowId() const;

  // Moves the pointer to pixel (x, y) of the focused window.
  bool movePointer(int x, int y);
  // X buttons: 1 left, 2 middle, 3 right.
  bool buttonDown(int button);
  bool buttonUp(int button);

  // Sets the server's key auto-repeat (delay before the first repeat, then the
  // interval); the previous setting comes back on destruction.
  bool setAutoRepeat(unsigned int delay_ms, unsigned int interval_ms);

  // Asks the focused window to close, as a window manager does.
  bool requestClose();

  // Resizes the focused window to width x height pixels, as a user dragging its border
  // (there is no window manager); false when there is no window.
  bool resizeWindow(int width, int height);

private:
  // Waits until the chosen window is on screen, then moves, raises and focuses it.
  bool focusCurrent();

  struct Impl;
  std::unique_ptr<Impl> impl;
};

} // namespace zn_test
