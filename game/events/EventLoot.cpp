/*
 * Both constructors tag the event LOOT_EVENT; the default one leaves the chest null, which
 * SwordGuy::handleLoot ignores.
 */
#include "events/EventLoot.h"

EventLoot::EventLoot() {
  setType(LOOT_EVENT);
}

EventLoot::EventLoot(Chest *p_new_chest) : p_chest(p_new_chest) {
  setType(LOOT_EVENT);
}

void EventLoot::setChest(Chest *p_new_chest) {
  p_chest = p_new_chest;
}

Chest *EventLoot::getChest() const {
  return p_chest;
}
