/*
 * Sets up a slow, two-hit-point bat spawned in the right half.
 */
#include "actors/Bat.h"

#include "rooms/Placement.h"

Bat::Bat() {
  setSprite("bat");
  setHp(2);
  setSpeed(0.2f);
  placeObject(this, spawnColumn());
}
