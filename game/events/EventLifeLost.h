#pragma once

#include <zintar/core/Event.h>

#include <string>

inline const std::string LIFE_LOST_EVENT = "life_lost";

// The player has lost a life.
class EventLifeLost : public zn::Event {
public:
  EventLifeLost();
};
