#pragma once

#include <zintar/core/Vector.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/EventMouse.h>

namespace zn {

/// What a piece of queued input is.
enum class InputKind : int {
  KEY_PRESS,   ///< a key went down
  KEY_RELEASE, ///< a key came up
  MOUSE_MOVE,  ///< the pointer moved
  MOUSE_CLICK, ///< a mouse button went down
  CLOSE,       ///< the user asked to close the game's window
  OTHER,       ///< anything else the producer reports (resize, focus, wheel...)
};

/// The slot of a mouse button (LEFT 0, RIGHT 1, MIDDLE 2), or -1 for any other value.
inline int mouseButtonIndex(MouseButton button) {
  return button == LEFT ? 0 : button == RIGHT ? 1 : button == MIDDLE ? 2 : -1;
}

/// One piece of queued input in the engine's own terms, whatever produced it.
struct InputReport {
  /// What the report is.
  InputKind kind = InputKind::OTHER;
  /// The engine key (Key, or a value outside it for unlisted keys); key kinds only.
  int key = UNDEFINED_KEY;
  /// The producer's own code for that key (SFML's key code for a window), for the log.
  int source_code = -1;
  /// The button of a click.
  MouseButton button = UNDEFINED_MOUSE_BUTTON;
  /// Where the pointer was, in window cells; mouse kinds only.
  Vector position;
};

/// Where the input manager takes its input from: a queue of reports plus the
/// state of keys and buttons at this moment. The window is the source in a
/// normal run; others (a recording being replayed, a terminal) plug in behind
/// the same interface with InputManager::setInputSource.
class InputSource {
public:
  virtual ~InputSource() = default;

  /// Whether input can come from here now (a window source without a window
  /// cannot deliver any).
  virtual bool isReady() const = 0;

  /// Takes the oldest queued report into `report`; false when the queue is empty.
  virtual bool pollInput(InputReport &report) = 0;

  /// Whether a key of the engine's table is down at this moment.
  virtual bool isKeyDown(Key key) const = 0;

  /// Whether a mouse button is down at this moment.
  virtual bool isButtonDown(MouseButton button) const = 0;

  /// The pointer's position at this moment, in window cells.
  virtual Vector pointerPosition() const = 0;

  /// Whether a close from here ends the game even while it waits for a key (a
  /// terminal's Ctrl+C); a window's close during such a wait is dropped.
  virtual bool closeEndsAWait() const { return false; }
};

} // namespace zn
