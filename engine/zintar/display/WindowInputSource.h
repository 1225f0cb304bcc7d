#pragma once

#include <SFML/Window/Event.hpp>

#include <zintar/display/EventKeyboard.h>
#include <zintar/display/InputSource.h>

namespace zn {

/// Input from the display manager's window through SFML: its event queue, the
/// keyboard and the mouse. It looks the window up on every call, so it follows the
/// display manager as the window comes and goes.
class WindowInputSource : public InputSource {
public:
  /// Ready while the display manager has an open window.
  bool isReady() const override;

  /// The window's next queued event, translated; false when none is waiting or
  /// there is no window.
  bool pollInput(InputReport &report) override;

  /// Asks SFML about the key; keys outside the table are never down.
  bool isKeyDown(Key key) const override;
  bool isButtonDown(MouseButton button) const override;
  /// The pointer relative to the window, converted to cells through the grid's
  /// placement in the window.
  Vector pointerPosition() const override;

  /// The engine key an SFML key code becomes: its table value, or code + 97.
  static int keyFromSFML(int sfml_code);
};

/// A keyboard event (action unset) for an SFML key event.
EventKeyboard toEventKeyboard(const sf::Event::KeyEvent &key_event);

} // namespace zn
