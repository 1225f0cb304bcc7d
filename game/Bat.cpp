/*
 * Sets up a slow, two-hit-point bat and places it in the right half.
 */
#include "Bat.h"

#include "Placement.h"

Bat::Bat() {
  setSprite("bat");
  setHp(2);
  setSpeed(0.2f);
  placeObject(this, spawnColumn());
}
