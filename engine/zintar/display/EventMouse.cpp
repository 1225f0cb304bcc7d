/*
 * Holds a mouse event's action, button and position in window cells; the constructor starts with
 * no action, no button, position (0, 0), and tags the event with MOUSE_EVENT.
 */
#include <zintar/display/EventMouse.h>

namespace zn {

EventMouse::EventMouse()
    : mouse_action(UNDEFINED_MOUSE_ACTION), mouse_button(UNDEFINED_MOUSE_BUTTON), mouse_xy(0, 0) {
  setType(MOUSE_EVENT);
}

EventMouse::~EventMouse() = default;

void EventMouse::setMouseAction(MouseAction new_mouse_action) {
  mouse_action = new_mouse_action;
}

MouseAction EventMouse::getMouseAction() const {
  return mouse_action;
}

void EventMouse::setMouseButton(MouseButton new_mouse_button) {
  mouse_button = new_mouse_button;
}

MouseButton EventMouse::getMouseButton() const {
  return mouse_button;
}

// Kept as given, with no check against the window's size.
void EventMouse::setMousePosition(Vector new_mouse_xy) {
  mouse_xy = new_mouse_xy;
}

Vector EventMouse::getMousePosition() const {
  return mouse_xy;
}

} // namespace zn
