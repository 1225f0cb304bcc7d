/*
 * Both constructors tag POWER_EVENT; a power-up left null is ignored by SwordGuy::handlePowerUp.
 */
#include "events/EventPowerUp.h"

EventPowerUp::EventPowerUp() {
  setType(POWER_EVENT);
}

EventPowerUp::EventPowerUp(PowerUp *p_new_power_up) : p_power_up(p_new_power_up) {
  setType(POWER_EVENT);
}

void EventPowerUp::setPowerUp(PowerUp *p_new_power_up) {
  p_power_up = p_new_power_up;
}

PowerUp *EventPowerUp::getPowerUp() const {
  return p_power_up;
}
