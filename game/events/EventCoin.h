#pragma once

#include <zintar/core/Event.h>

#include <string>

inline const std::string COIN_EVENT = "coin";

// A coin was picked up by the player.
class EventCoin : public zn::Event {
public:
  EventCoin();
};
