#pragma once

#include <string>

#include <zintar/core/Event.h>
#include <zintar/core/Vector.h>

namespace zn {

/// Type of EventMouse.
inline const std::string MOUSE_EVENT = "zn-mouse";

/// What the mouse did.
enum MouseAction : int {
  UNDEFINED_MOUSE_ACTION = -1, ///< not set
  CLICKED = 0,                 ///< a button went down (from the window's queue)
  PRESSED,                     ///< a button is held (polled once per frame)
  MOVED,                       ///< the pointer moved
};

/// The same numbers as SFML's buttons.
enum MouseButton : int {
  UNDEFINED_MOUSE_BUTTON = -1, ///< not set
  LEFT = 0,                    ///< the left button
  RIGHT,                       ///< the right button
  MIDDLE,                      ///< the middle button (the wheel)
};

/// A click, a held button or a move of the pointer, at a position in window cells.
class EventMouse : public Event {
public:
  /// An event of no action and no button at (0, 0).
  EventMouse();
  ~EventMouse() override;

  ///@{
  /// A click, a held button or a move.
  void setMouseAction(MouseAction new_mouse_action);
  MouseAction getMouseAction() const;
  ///@}
  ///@{
  /// The button concerned (for clicks and held buttons).
  void setMouseButton(MouseButton new_mouse_button);
  MouseButton getMouseButton() const;
  ///@}
  ///@{
  /// Where the pointer was, in window cells.
  void setMousePosition(Vector new_mouse_xy);
  Vector getMousePosition() const;
  ///@}

private:
  MouseAction mouse_action;
  MouseButton mouse_button;
  Vector mouse_xy;
};

} // namespace zn
