#pragma once

#include "items/Weapon.h"
#include <zintar/objects/Object.h>

#include <memory>

// A chest holding one sword, rolled by the floor on which the chest is made. Touching it in
// the normal stance sends a "loot" event; the player then takes the sword with takeWeapon.
class Chest : public zn::Object {
public:
  // A chest of a new room, placed by the usual climb from a random column (and deleted at the
  // end of the frame when that finds no free place).
  Chest();
  // The first room's chest: placed from a random column where the given walker (the knight,
  // already in the room) can reach it, so the first sword is never lost.
  explicit Chest(const zn::Object &reacher);
  int eventHandler(const zn::Event *p_e) override;

  // The sword still held by the chest; null once it has been handed over.
  Weapon *getWeapon() const;

  // Hands the sword over: the caller owns it from now on and the chest forgets it. Returns
  // null when it was already taken, so a chest touched twice in one frame gives it once.
  std::unique_ptr<Weapon> takeWeapon();

  // A new sword record rolled for the given floor (re-seeds the generator with the time).
  static std::unique_ptr<Weapon> rollSword(int floor);

private:
  // The sword until it is taken; one never taken goes with the chest.
  std::unique_ptr<Weapon> weapon;

  // The settings made before placement, and the sword and interests made after it.
  void setLooks();
  void fill();
};
