/*
 * Shows the chosen field of the weapon carried by each weapon event, and records that weapon with
 * the game session.
 */
#include "hud/WeaponStatDisplay.h"
#include "GameSession.h"

#include "events/EventWeapon.h"

WeaponStatDisplay::WeaponStatDisplay(int Weapon::*new_stat) : stat(new_stat) {}

int WeaponStatDisplay::eventHandler(const zn::Event *p_e) {
  if (zn::ViewObject::eventHandler(p_e)) {
    return 1;
  }
  if (p_e->getType() != WEAPON_EVENT) {
    return 0;
  }
  const auto *p_weapon_event = dynamic_cast<const EventWeapon *>(p_e);
  if (p_weapon_event && p_weapon_event->getWeapon()) {
    // The member pointer reads attack or durability, as picked at construction.
    setValue(p_weapon_event->getWeapon()->*stat);
    GameSession::getInstance().noteWeapon(*p_weapon_event->getWeapon());
  }
  return 1;
}
