#pragma once

#include "items/Weapon.h"
#include <zintar/objects/Object.h>

#include <memory>

// The knight's sword stroke: lasts 10 steps, then turns back into a SwordGuy.
class AttackGuy : public zn::Object {
private:
  int time_to_live;
  bool counting;
  // Held while this stance lasts, then handed on to the next SwordGuy.
  std::unique_ptr<Weapon> weapon;
  int attack;
  int lives;

public:
  // Takes only the position of the player object.
  AttackGuy(const zn::Object *p_player, std::unique_ptr<Weapon> p_weapon, int new_lives);
  // Makes the next SwordGuy and hands it the weapon, unless the world is shutting down.
  ~AttackGuy() override;

  int eventHandler(const zn::Event *p_event) override;

  Weapon *getWeapon() const;
  // The weapon's attack when the stroke began.
  int getAttack() const;
  int getLives() const;
  int getTimeToLive() const;
};
