/*
 * Builds hard wall pieces of type Collidable at the given cell, and sets the sprite
 * "collidable-<id>" only for ids in the list of twenty.
 */
#include "rooms/Collidable.h"

#include <array>

namespace {
// The wall pieces that have a sprite ("collidable-<id>").
const std::array<const char *, 20> WALL_IDS = {"0A", "0B", "2A", "2B", "2C", "2D", "2E",
                                               "3A", "3B", "3C", "4A", "4B", "4C", "4D",
                                               "5A", "5B", "6A", "6B", "6C", "9A"};

// A linear search by string comparison against each listed id.
bool isKnownWall(const std::string &wall_id) {
  for (const char *known : WALL_IDS)
    if (wall_id == known)
      return true;
  return false;
}
} // namespace

Collidable::Collidable(const std::string &wall_id, int new_x, int new_y)
    : x(new_x), y(new_y), id(wall_id) {
  setSolidness(zn::Solidness::HARD);
  setType("Collidable");
  setPosition(zn::Vector(static_cast<float>(x), static_cast<float>(y)));
  // An unlisted id skips setSprite, so the piece stays hard and positioned but gets no sprite
  // here.
  if (isKnownWall(id))
    setSprite("collidable-" + id);
}

// Returns a copy of the id as given at construction.
std::string Collidable::getWallId() const {
  return id;
}
