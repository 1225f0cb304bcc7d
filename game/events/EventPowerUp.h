#pragma once

#include <zintar/core/Event.h>

#include <string>

class PowerUp;

inline const std::string POWER_EVENT = "power";

// A power-up was touched by the player; carries the power-up to apply.
class EventPowerUp : public zn::Event {
private:
  PowerUp *p_power_up = nullptr;

public:
  EventPowerUp();
  explicit EventPowerUp(PowerUp *p_new_power_up);
  void setPowerUp(PowerUp *p_new_power_up);
  PowerUp *getPowerUp() const;
};
