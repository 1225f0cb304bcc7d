#pragma once

namespace zn {
class EventCollision;
class Object;
} // namespace zn

// Spawns the enemies of a new floor (the floor count of the room registry, already advanced).
void genEnemies();

// The free-place search shared by spawned enemies and room items: starting on the bottom row
// at the given column, climb 5 rows at a time until the object overlaps no solid object. An
// object that had to climb above row 0 is marked for deletion. Sets the object's position.
void placeObject(zn::Object *p_object, int first_column);

// A random first column in the right half of the world, where enemies appear.
int spawnColumn();

// A random first column anywhere across the world, where items appear.
int itemColumn();

// Whether the player, in its normal stance, is one of the two sides of a collision: only
// then are items taken.
bool isPlayerCollision(const zn::EventCollision &collision);
