/*
 * Drives an X server through XTest over a connection separate from the engine's. The constructor
 * opens the display, retrying while the server resets, and checks for XTest. focus or focusNamed
 * chooses a window, moves it to the screen's top-left corner and gives it focus. The key, button
 * and pointer calls then inject events and poll the server until the change shows. Impl holds the
 * display, the chosen window, the keys and buttons currently held and the saved auto-repeat rate.
 * The destructor uses that state to release whatever is still pressed and to restore the rate
 * before closing. requestClose and resizeWindow return false while no window has been chosen, and
 * movePointer works relative to that window.
 */
#include "support/XInput.h"

#include "support/Wait.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace zn_test {

namespace {

// Maps X buttons 1 to 3 to their pointer-state mask bits. Any other number gives 0, which
// sendButton treats as unsupported and refuses.
unsigned int buttonMask(int button) {
  switch (button) {
  case 1:
    return Button1Mask;
  case 2:
    return Button2Mask;
  case 3:
    return Button3Mask;
  default:
    return 0;
  }
}

// The window's title: _NET_WM_NAME (UTF-8) when set, else WM_NAME.
std::string windowTitle(Display *p_display, ::Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char *p_data = nullptr;
  std::string title;
  // Asks for up to 1024 32-bit units of the property typed UTF8_STRING. Only 8-bit data is
  // accepted, so a property in any other format leaves the title empty.
  if (XGetWindowProperty(p_display, window, XInternAtom(p_display, "_NET_WM_NAME", False), 0, 1024,
                         False, XInternAtom(p_display, "UTF8_STRING", False), &type, &format,
                         &count, &remaining, &p_data) == Success &&
      p_data != nullptr && format == 8)
    title.assign(reinterpret_cast<char *>(p_data), count);
  // The returned buffer is freed even when the format check rejected it.
  if (p_data != nullptr)
    XFree(p_data);
  char *p_name = nullptr;
  // Falls back to WM_NAME whenever _NET_WM_NAME gave an empty result, including when it is set but
  // empty.
  if (title.empty() && XFetchName(p_display, window, &p_name) != 0 && p_name != nullptr) {
    title = p_name;
    XFree(p_name);
  }
  return title;
}

// The first window under parent (depth first) whose title is the one asked for; 0 if none.
::Window findTitled(Display *p_display, ::Window parent, const std::string &title) {
  ::Window root = 0, up = 0, *p_children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(p_display, parent, &root, &up, &p_children, &count) == 0)
    return 0;
  // The children are copied so the server's buffer can be freed at once, before the recursion
  // below.
  const std::vector<::Window> children(p_children, p_children + count);
  if (p_children != nullptr)
    XFree(p_children);
  // Depth first: each child is compared, then its whole subtree is searched, before the next
  // sibling.
  for (::Window child : children) {
    if (windowTitle(p_display, child) == title)
      return child;
    if (::Window found = findTitled(p_display, child, title))
      return found;
  }
  return 0;
}

} // namespace

struct XInput::Impl {
  Display *p_display = nullptr;
  ::Window window = 0;
  std::set<KeyCode> keys_down;
  std::set<int> buttons_down;
  bool repeat_changed = false;
  unsigned int saved_delay = 0, saved_interval = 0;

  bool keyIsDown(KeyCode code) {
    // XQueryKeymap fills 32 bytes with one bit per keycode, 256 in all. For example, keycode 38 is
    // bit 6 of byte 4.
    char keys[32];
    XQueryKeymap(p_display, keys);
    return (keys[code / 8] & (1 << (code % 8))) != 0;
  }

  // Returns the button and modifier mask and fills the pointer's root coordinates; the
  // window-relative values are discarded.
  unsigned int pointerState(int *p_root_x, int *p_root_y) {
    ::Window root, child;
    int win_x, win_y;
    unsigned int mask = 0;
    XQueryPointer(p_display, DefaultRootWindow(p_display), &root, &child, p_root_x, p_root_y,
                  &win_x, &win_y, &mask);
    return mask;
  }

  bool sendKey(const std::string &keysym, bool down) {
    if (p_display == nullptr)
      return false;
    // Fails without sending anything when the name is not a keysym or no key on the current map
    // produces it.
    const KeySym sym = XStringToKeysym(keysym.c_str());
    if (sym == NoSymbol)
      return false;
    const KeyCode code = XKeysymToKeycode(p_display, sym);
    if (code == 0)
      return false;
    XTestFakeKeyEvent(p_display, code, down ? True : False, CurrentTime);
    XSync(p_display, False);
    // Held keys are tracked so the destructor can release any that a failing test left down.
    if (down)
      keys_down.insert(code);
    else
      keys_down.erase(code);
    // Succeeds only once the server's keymap shows the key in the requested state; false if that
    // does not happen within waitUntil's wait.
    return waitUntil([&] { return keyIsDown(code) == down; });
  }

  bool sendButton(int button, bool down) {
    const unsigned int mask = buttonMask(button);
    if (p_display == nullptr || mask == 0)
      return false;
    XTestFakeButtonEvent(p_display, static_cast<unsigned int>(button), down ? True : False,
                         CurrentTime);
    XSync(p_display, False);
    if (down)
      buttons_down.insert(button);
    else
      buttons_down.erase(button);
    int x, y;
    // The same confirmation through the pointer mask. For example, button 3 down is done once
    // Button3Mask appears in the state.
    return waitUntil([&] { return ((pointerState(&x, &y) & mask) != 0) == down; });
  }

  // Where the window's top-left pixel is on the screen.
  bool windowOrigin(int *p_x, int *p_y) {
    ::Window child;
    // Translating the window's (0, 0) into root coordinates gives its on-screen position, parents'
    // offsets included.
    return XTranslateCoordinates(p_display, window, DefaultRootWindow(p_display), 0, 0, p_x, p_y,
                                 &child) != 0;
  }
};

XInput::XInput(const std::string &display_name) : impl(new Impl) {
  // A server that has just lost its last client resets and refuses connections for
  // a moment; wait for it. Holding this connection also keeps it from resetting
  // while the test runs, so the engine's window can connect too.
  waitUntil([&] {
    // Retried until a connection opens. An empty name passes null, which opens $DISPLAY.
    impl->p_display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    return impl->p_display != nullptr;
  });
  if (impl->p_display == nullptr)
    return;
  int event_base, error_base, major, minor;
  // Without XTest no input can be faked, so the connection is closed and isOpen reports false.
  if (!XTestQueryExtension(impl->p_display, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(impl->p_display);
    impl->p_display = nullptr;
  }
}

XInput::~XInput() {
  if (impl->p_display == nullptr)
    return;
  // The releases are not waited for; the XSync below flushes them to the server before the
  // connection closes.
  for (KeyCode code : impl->keys_down)
    XTestFakeKeyEvent(impl->p_display, code, False, CurrentTime);
  for (int button : impl->buttons_down)
    XTestFakeButtonEvent(impl->p_display, static_cast<unsigned int>(button), False, CurrentTime);
  // Restores the rate saved by the first setAutoRepeat call.
  if (impl->repeat_changed)
    XkbSetAutoRepeatRate(impl->p_display, XkbUseCoreKbd, impl->saved_delay, impl->saved_interval);
  XSync(impl->p_display, False);
  XCloseDisplay(impl->p_display);
}

bool XInput::setAutoRepeat(unsigned int delay_ms, unsigned int interval_ms) {
  Display *p_display = impl->p_display;
  if (p_display == nullptr)
    return false;
  // The original rate is saved only on the first call, so later calls still restore the setting
  // from before any of them.
  if (!impl->repeat_changed) {
    if (!XkbGetAutoRepeatRate(p_display, XkbUseCoreKbd, &impl->saved_delay, &impl->saved_interval))
      return false;
    impl->repeat_changed = true;
  }
  XAutoRepeatOn(p_display);
  const bool done = XkbSetAutoRepeatRate(p_display, XkbUseCoreKbd, delay_ms, interval_ms);
  XSync(p_display, False);
  return done;
}

bool XInput::isOpen() const {
  return impl->p_display != nullptr;
}

#if ZN_WITH_SFML
bool XInput::focus(const sf::Window &window) {
  if (impl->p_display == nullptr)
    return false;
  // On X11 SFML's system handle is the X window id, so this connection can use it directly.
  impl->window = static_cast<::Window>(window.getSystemHandle());
  return focusCurrent();
}
#endif

bool XInput::focusNamed(const std::string &title, double seconds) {
  Display *p_display = impl->p_display;
  if (p_display == nullptr)
    return false;
  // The whole tree is searched again on each poll, since the program may not have created or named
  // its window yet.
  const bool found = waitSeconds(
      [&] {
        impl->window = findTitled(p_display, DefaultRootWindow(p_display), title);
        return impl->window != 0;
      },
      seconds);
  return found && focusCurrent();
}

bool XInput::focusCurrent() {
  Display *p_display = impl->p_display;
  // XSetInputFocus requires a viewable window, so wait until it is mapped before moving and
  // focusing it.
  const bool viewable = waitUntil([&] {
    XWindowAttributes attributes;
    return XGetWindowAttributes(p_display, impl->window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  });
  if (!viewable)
    return false;
  // Placing the window at the screen's origin makes window pixel coordinates equal screen ones.
  // The wait below confirms the server moved it.
  XMoveWindow(p_display, impl->window, 0, 0);
  XRaiseWindow(p_display, impl->window);
  XSync(p_display, False);
  const bool moved = waitUntil([&] {
    int x = -1, y = -1;
    return impl->windowOrigin(&x, &y) && x == 0 && y == 0;
  });
  if (!moved)
    return false;
  // With RevertToParent, focus passes to the parent if the window goes away.
  XSetInputFocus(p_display, impl->window, RevertToParent, CurrentTime);
  XSync(p_display, False);
  const bool focused = waitUntil([&] {
    ::Window focus_window = 0;
    int revert = 0;
    XGetInputFocus(p_display, &focus_window, &revert);
    return focus_window == impl->window;
  });
  // Ends with the pointer at pixel (1, 1) inside the window.
  return focused && movePointer(1, 1);
}

unsigned long XInput::windowId() const {
  return impl->window;
}

bool XInput::keyDown(const std::string &keysym) {
  return impl->sendKey(keysym, true);
}

bool XInput::keyUp(const std::string &keysym) {
  return impl->sendKey(keysym, false);
}

bool XInput::movePointer(int x, int y) {
  Display *p_display = impl->p_display;
  int origin_x = 0, origin_y = 0;
  if (p_display == nullptr || !impl->windowOrigin(&origin_x, &origin_y))
    return false;
  // Converts window to screen coordinates. After focus has put the window at (0, 0),
  // movePointer(10, 4) targets root (10, 4).
  const int target_x = origin_x + x, target_y = origin_y + y;
  XTestFakeMotionEvent(p_display, DefaultScreen(p_display), target_x, target_y, CurrentTime);
  XSync(p_display, False);
  // Done only once the server reports the pointer exactly on the target.
  return waitUntil([&] {
    int root_x = -1, root_y = -1;
    impl->pointerState(&root_x, &root_y);
    return root_x == target_x && root_y == target_y;
  });
}

bool XInput::buttonDown(int button) {
  return impl->sendButton(button, true);
}

bool XInput::buttonUp(int button) {
  return impl->sendButton(button, false);
}

bool XInput::requestClose() {
  Display *p_display = impl->p_display;
  if (p_display == nullptr || impl->window == 0)
    return false;
  // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, as a window manager sends for a
  // close. Format 32 because data.l holds an atom and a timestamp.
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = impl->window;
  event.xclient.message_type = XInternAtom(p_display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(p_display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. A nonzero
  // status only means it was sent, not that the window closed.
  const Status sent = XSendEvent(p_display, impl->window, False, NoEventMask, &event);
  XSync(p_display, False);
  return sent != 0;
}

bool XInput::resizeWindow(int width, int height) {
  Display *p_display = impl->p_display;
  // Zero or negative sizes are refused before the unsigned casts below, which would turn them into
  // huge values.
  if (p_display == nullptr || impl->window == 0 || width <= 0 || height <= 0)
    return false;
  XResizeWindow(p_display, impl->window, static_cast<unsigned int>(width),
                static_cast<unsigned int>(height));
  XSync(p_display, False);
  // Returns once the request is flushed; unlike the other calls, it does not wait for the new size
  // to show.
  return true;
}

} // namespace zn_test
