#pragma once

#include "items/Weapon.h"
#include <zintar/objects/Object.h>

#include <memory>

// The knight's block: held until B is released, then turns back into a SwordGuy.
class BlockGuy : public zn::Object {
private:
  // Held while this stance lasts, then handed on to the next SwordGuy.
  std::unique_ptr<Weapon> weapon;
  int lives;

public:
  // Takes only the position of the player object.
  BlockGuy(const zn::Object *p_player, std::unique_ptr<Weapon> p_weapon, int new_lives);
  // Makes the next SwordGuy and hands it the weapon, unless the world is shutting down.
  ~BlockGuy() override;

  int eventHandler(const zn::Event *p_event) override;

  Weapon *getWeapon() const;
  int getLives() const;
};
