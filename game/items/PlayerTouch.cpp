/*
 * Reads events for items taken by touch. Non-collisions are NONE. A collision is PLAYER only while
 * the item is available and either object has type Player.
 */
#include "items/PlayerTouch.h"

#include "rooms/Placement.h"
#include <zintar/core/EventCollision.h>

Touch touchOf(const zn::Event *p_e, bool available) {
  if (p_e->getType() != zn::COLLISION_EVENT) {
    return Touch::NONE;
  }
  const auto *p_collision = dynamic_cast<const zn::EventCollision *>(p_e);
  if (!p_collision) {
    return Touch::NONE;
  }
  // An item that is no longer available turns even the player's collision into OTHER.
  return available && isPlayerCollision(*p_collision) ? Touch::PLAYER : Touch::OTHER;
}

Touch takeOnce(const zn::Event *p_e, bool &taken) {
  const Touch touch = touchOf(p_e, !taken);
  if (touch == Touch::PLAYER) {
    taken = true;
  }
  return touch;
}
