#pragma once

#include "items/Weapon.h"
#include <zintar/core/Event.h>

#include <string>

inline const std::string WEAPON_EVENT = "weapon";

// The player's weapon changed; carries the record (not owned by the event).
class EventWeapon : public zn::Event {
private:
  Weapon *p_weapon = nullptr;

public:
  EventWeapon();
  explicit EventWeapon(Weapon *p_new_weapon);
  void setWeapon(Weapon *p_new_weapon);
  Weapon *getWeapon() const;
};
