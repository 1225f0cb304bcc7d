#pragma once

#include <zintar/objects/Object.h>

struct Weapon;

// A chest holding one sword, rolled by the floor on which the chest is made. Touching it in
// the normal stance sends a "loot" event; the player then takes the sword with takeWeapon.
class Chest : public zn::Object {
public:
  Chest();
  ~Chest() override;
  int eventHandler(const zn::Event *p_e) override;

  // The sword still held by the chest; null once it has been handed over.
  Weapon *getWeapon() const;

  // Hands the sword over: the caller owns it from now on and the chest forgets it. Returns
  // null when it was already taken, so a chest touched twice in one frame gives it once.
  Weapon *takeWeapon();

  // A new sword record rolled for the given floor (re-seeds the generator with the time).
  static Weapon *rollSword(int floor);

private:
  Weapon *weapon;
};
