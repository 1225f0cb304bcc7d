/*
 * Makes a power-up with a random direction, stat and size, placed from a random item column.
 * Taking it sends a power-up event carrying itself and plays pUp or pDown.
 */
#include "items/PowerUp.h"

#include "events/EventPowerUp.h"
#include "rooms/Placement.h"
#include <zintar/core/EventOut.h>
#include <zintar/core/Platform.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

#include <cstdlib>

PowerUp::PowerUp() : Pickup("powerup", "PowerUp"), is_up(false), affects_attack(false), amount(0) {
  srand(static_cast<unsigned int>(zn::platform::calendarTime()));
  is_up = rand() % 2 != 0;
  affects_attack = rand() % 2 != 0;
  // The amount is 1 to 5 going up and -5 to -1 going down. For example, is_up with rand() % 5 == 2
  // gives 3, and the opposite case gives -3.
  amount = is_up ? 1 + rand() % 5 : -(1 + rand() % 5);
  setBurstColor(is_up ? zn::GREEN : zn::RED);
  placeObject(this, itemColumn());
  registerInterest(zn::OUT_EVENT);
}

void PowerUp::onTaken() {
  EventPowerUp power_event(this);
  zn::WorldManager::getInstance().onEvent(&power_event);
  const char *sound = is_up ? "pUp" : "pDown";
  if (zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound(sound)) {
    p_sound->play();
  }
}
