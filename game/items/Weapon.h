#pragma once

#include <string>

// The player's sword (or fists): damage per counting hit and counting hits left.
// A durability of 0 means a weapon that never wears out.
struct Weapon {
  std::string name = "DEFAULT";
  int attack = 1;
  int durability = 0;
};
