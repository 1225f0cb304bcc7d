#pragma once

#include <zintar/core/Event.h>

namespace zn {

/// Type of EventOut.
inline const std::string OUT_EVENT = "zn-out";

/// Tells an object that it has just left the world's boundary.
class EventOut : public Event {
public:
  EventOut();
};

} // namespace zn
