#pragma once

#include <deque>
#include <memory>

#include <zintar/display/DomInputState.h>
#include <zintar/display/InputSource.h>

namespace zn {

/// Input from the web page (the build for the browser only): the page queues its
/// keyboard, mouse and focus events and this source turns them into the engine's
/// reports through a DomInputState. The full-screen toggle key goes to the display.
class BrowserInputSource : public InputSource {
public:
  /// Ready while the display draws on the page's canvas.
  bool isReady() const override;
  /// Takes the oldest report, reading the page's queue as needed.
  bool pollInput(InputReport &report) override;
  /// Whether a key is held (pressed in the page and not yet released).
  bool isKeyDown(Key key) const override;
  /// Whether a mouse button is held.
  bool isButtonDown(MouseButton button) const override;
  /// Where the pointer was last seen over the game, in cells.
  Vector pointerPosition() const override;

private:
  bool takePageEvent();
  DomInputState &state() const;

  mutable std::unique_ptr<DomInputState> p_state;
  std::deque<InputReport> waiting;
};

} // namespace zn
