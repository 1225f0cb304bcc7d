#pragma once

#include "Weapon.h"
#include <zintar/objects/Object.h>

// The knight's block: held until B is released, then turns back into a SwordGuy.
class BlockGuy : public zn::Object {
private:
  Weapon *weapon;
  int lives;

public:
  // Takes only the position of the player object.
  BlockGuy(const zn::Object *p_player, Weapon *p_weapon, int new_lives);
  ~BlockGuy() override;

  int eventHandler(const zn::Event *p_event) override;

  Weapon *getWeapon() const;
  int getLives() const;
};
