#pragma once

#include <string>

#include <zintar/core/Event.h>
#include <zintar/core/Vector.h>

namespace zn {

inline const std::string MOUSE_EVENT = "zn-mouse";

enum MouseAction : int {
  UNDEFINED_MOUSE_ACTION = -1,
  CLICKED = 0, ///< a button went down (from the window's queue)
  PRESSED,     ///< a button is held (polled once per frame)
  MOVED,       ///< the pointer moved
};

/// The same numbers as SFML's buttons.
enum MouseButton : int {
  UNDEFINED_MOUSE_BUTTON = -1,
  LEFT = 0,
  RIGHT,
  MIDDLE,
};

/// A click, a held button or a move of the pointer, at a position in window cells.
class EventMouse : public Event {
public:
  EventMouse();
  ~EventMouse() override;

  void setMouseAction(MouseAction new_mouse_action);
  MouseAction getMouseAction() const;
  void setMouseButton(MouseButton new_mouse_button);
  MouseButton getMouseButton() const;
  void setMousePosition(Vector new_mouse_xy);
  Vector getMousePosition() const;

private:
  MouseAction mouse_action;
  MouseButton mouse_button;
  Vector mouse_xy;
};

} // namespace zn
