/*
 * Both constructors tag WEAPON_EVENT; SwordGuy and Enemy send it with the weapon record they just
 * changed.
 */
#include "events/EventWeapon.h"

EventWeapon::EventWeapon() {
  setType(WEAPON_EVENT);
}

EventWeapon::EventWeapon(Weapon *p_new_weapon) : p_weapon(p_new_weapon) {
  setType(WEAPON_EVENT);
}

void EventWeapon::setWeapon(Weapon *p_new_weapon) {
  p_weapon = p_new_weapon;
}

Weapon *EventWeapon::getWeapon() const {
  return p_weapon;
}
