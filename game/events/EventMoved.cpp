/*
 * Both constructors tag MOVE_EVENT; without an argument the position stays a default-constructed
 * Vector.
 */
#include "events/EventMoved.h"

EventMoved::EventMoved() {
  setType(MOVE_EVENT);
}

EventMoved::EventMoved(const zn::Vector &new_position) : position(new_position) {
  setType(MOVE_EVENT);
}

void EventMoved::setPosition(const zn::Vector &new_position) {
  position = new_position;
}

zn::Vector EventMoved::getPosition() const {
  return position;
}
