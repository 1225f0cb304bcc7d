/*
 * Creates at most one bat, one skull and one knight for a new floor, choosing the kinds from the
 * floor number and three random draws.
 */
#include "actors/GenEnemies.h"

#include "actors/Bat.h"
#include "actors/Knight.h"
#include "actors/Skull.h"
#include "rooms/RoomRegistry.h"
#include <zintar/core/LogManager.h>

#include <cstdlib>

namespace {

// Which kinds a floor brings, given the three draws a, b and c (each 0 to 99).
struct Spawn {
  bool bat, skull, knight;
};

// Floor 15 with b = 45 and c = 30 gives a bat and a skull but no knight.
Spawn spawnForFloor(int floor, int a, int b, int c) {
  if (floor < 1) {
    return {false, false, false};
  }
  if (floor < 10) {
    return {a < 80, false, false};
  }
  if (floor < 20) {
    return {true, b < 60, c < 20};
  }
  if (floor < 30) {
    return {true, b < 80, c < 50};
  }
  if (floor < 40) {
    return {true, b < 80, c < 80};
  }
  return {true, true, true};
}

} // namespace

void genEnemies() {
  zn::LogManager::getInstance().writeLog("gen Enemies called\n");
  // All three draws are made on every call, whatever the floor uses.
  const int a = rand() % 100;
  const int b = rand() % 100;
  const int c = rand() % 100;
  const Spawn spawn = spawnForFloor(RoomRegistry::getInstance().getFloor(), a, b, c);
  if (spawn.bat) {
    new Bat;
  }
  if (spawn.skull) {
    new Skull;
  }
  if (spawn.knight) {
    new Knight;
  }
}
