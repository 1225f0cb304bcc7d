/*
 * Holds one weapon, starting empty; takeWeapon hands ownership out once, and the destructor frees
 * a sword never taken.
 */
#include "Chest.h"

#include "Weapon.h"

Chest::Chest() : weapon(nullptr) {}

Chest::~Chest() {
  delete weapon;
}

int Chest::eventHandler(const zn::Event *) {
  return 0;
}

Weapon *Chest::getWeapon() const {
  return weapon;
}

Weapon *Chest::takeWeapon() {
  Weapon *p_taken = weapon;
  weapon = nullptr;
  return p_taken;
}

Weapon *Chest::rollSword(int) {
  return new Weapon;
}
