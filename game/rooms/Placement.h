#pragma once

namespace zn {
class EventCollision;
class Object;
} // namespace zn

// Where enemies and items are put when they come into a room, and which collisions take an
// item. Kept apart from the spawner so that the items and enemies that place themselves do
// not depend on the spawner, the room registry or each other.

// The free-place search shared by spawned enemies and room items: starting on the bottom row
// at the given column, climb 5 rows at a time until the object overlaps no solid object. An
// object that had to climb above row 0 is marked for deletion. Sets the object's position.
void placeObject(zn::Object *p_object, int first_column);

// The first room's placement, for an item the walker (the knight) must be able to reach: the
// search of placeObject from the given column when the walker can reach what it finds, else the
// free place the walker can reach nearest to that column (columns in order of distance, each
// from the bottom row up). Reaching means walking cell by cell across and up and down, never
// through a hard object, to where the walker touches the item. When the room holds no such
// place, placeObject places the item after all (marking it for deletion when it finds no free
// place either) and the result is false.
bool placeWithinReach(zn::Object *p_object, int first_column, const zn::Object &walker);

// A random first column in the right half of the world, where enemies appear.
int spawnColumn();

// A random first column anywhere across the world, where items appear.
int itemColumn();

// Whether the player, in its normal stance, is one of the two sides of a collision: only
// then are items taken.
bool isPlayerCollision(const zn::EventCollision &collision);
