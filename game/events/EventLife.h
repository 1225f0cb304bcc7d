#pragma once

#include <zintar/core/Event.h>

#include <string>

inline const std::string LIFE_EVENT = "life";

// The player gains a life.
class EventLife : public zn::Event {
public:
  EventLife();
};
