/*
 * Holds the type name that receivers compare before downcasting; a new event starts as
 * UNDEFINED_EVENT.
 */
#include <zintar/core/Event.h>

namespace zn {

Event::Event() : event_type(UNDEFINED_EVENT) {}

Event::~Event() = default;

void Event::setType(std::string new_type) {
  event_type = std::move(new_type);
}

std::string Event::getType() const {
  return event_type;
}

} // namespace zn
