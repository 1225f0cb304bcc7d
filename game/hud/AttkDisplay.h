#pragma once

#include "hud/WeaponStatDisplay.h"

// Shows the attack of the last weapon announced by a "weapon" event.
class AttkDisplay : public WeaponStatDisplay {
public:
  AttkDisplay() : WeaponStatDisplay(&Weapon::attack) {}
};
