#pragma once

#include "hud/WeaponStatDisplay.h"

// Shows the durability of the last weapon announced by a "weapon" event.
class DrbltyDisplay : public WeaponStatDisplay {
public:
  DrbltyDisplay() : WeaponStatDisplay(&Weapon::durability) {}
};
