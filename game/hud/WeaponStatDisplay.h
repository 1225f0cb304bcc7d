#pragma once

#include "items/Weapon.h"
#include <zintar/objects/ViewObject.h>

// Shows one number of the last weapon announced by a "weapon" event.
class WeaponStatDisplay : public zn::ViewObject {
public:
  // Shows the weapon's field named by the member pointer (attack or durability).
  explicit WeaponStatDisplay(int Weapon::*new_stat);

  // The view object's own events first; a "weapon" event with a weapon sets the value.
  int eventHandler(const zn::Event *p_e) override;

private:
  int Weapon::*stat;
};
