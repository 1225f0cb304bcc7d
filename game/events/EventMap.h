#pragma once

#include <zintar/core/Event.h>

#include <string>

inline const std::string MAP_EVENT = "map";

// Announces that the current room has been replaced by a new one.
class EventMap : public zn::Event {
public:
  EventMap();
};
