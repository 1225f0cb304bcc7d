#pragma once

#include <SFML/Window/Event.hpp>
#include <string>

#include <zintar/core/Manager.h>
#include <zintar/display/EventKeyboard.h>

namespace zn {

// Turns the window's keyboard and mouse activity into "zn-keyboard" and
// "zn-mouse" events once per frame.
class InputManager : public Manager {
public:
  static InputManager &getInstance();

  InputManager(const InputManager &) = delete;
  InputManager &operator=(const InputManager &) = delete;

  // Only keyboard and mouse events are dispatched here.
  bool isValid(std::string event_name) const override;

  // Turns key repeat off on the window; needs the display manager started
  // (unless headless). 0 or -1.
  int startUp() override;
  // Turns key repeat back on.
  void shutDown() override;

  // Delivers the window's queued input, then held buttons and held keys.
  // Called once per frame by the game loop.
  void getInput();

  // A keyboard event (action unset) for an SFML key event.
  EventKeyboard toEventKeyboard(const sf::Event::KeyEvent &key_event) const;

  // The engine key an SFML key code becomes: its table value, or code + 97.
  static int keyFromSFML(int sfml_code);

private:
  InputManager();

  // Handles one queued window event; false when the window was closed.
  bool handleWindowEvent(const sf::Event &event);
  void deliverHeldButtons(const sf::Window &window);
  void deliverHeldKeys();
};

} // namespace zn
