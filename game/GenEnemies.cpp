#include "GenEnemies.h"

#include <zintar/core/EventCollision.h>

#include "Bat.h"
#include "Knight.h"
#include "RoomRegistry.h"
#include "Skull.h"
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

#include <cstdlib>

namespace {

// Which kinds a floor brings, given the three draws a, b and c (each 0 to 99).
struct Spawn {
  bool bat, skull, knight;
};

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

zn::Box worldBoundary() {
  return zn::WorldManager::getInstance().getBoundary();
}

} // namespace

void genEnemies() {
  zn::LogManager::getInstance().writeLog("gen Enemies called\n");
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

namespace {

// Whether a solid object that stays in the world overlaps the object placed there. Objects
// already marked for deletion (the walls of the room being left) are gone by the end of the
// frame and do not take up room.
bool placeTaken(const zn::Object *p_object, zn::Vector place) {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  const zn::ObjectList overlapping = world_manager.getCollisions(p_object, place);
  zn::ObjectListIterator it(&overlapping);
  for (it.first(); !it.isDone(); it.next()) {
    if (!world_manager.isMarkedForDelete(it.currentObject())) {
      return true;
    }
  }
  return false;
}

} // namespace

void placeObject(zn::Object *p_object, int first_column) {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  const float height = worldBoundary().getVertical();
  zn::Vector place(static_cast<float>(first_column), height);
  // The climb always ends: once above everything in the world nothing overlaps; the lower
  // bound only guards against an object stretching ever upwards.
  const float lowest_row = -2 * height - 10;
  while (placeTaken(p_object, place) && place.getY() >= lowest_row) {
    place.setY(place.getY() - 5);
    if (place.getY() < 0) {
      world_manager.markForDelete(p_object);
    }
  }
  p_object->setPosition(place);
}

int spawnColumn() {
  const int half = static_cast<int>(worldBoundary().getHorizontal() * 0.5f);
  const int value = rand();
  return half + (half > 0 ? value % half : 0);
}

int itemColumn() {
  const int width = static_cast<int>(worldBoundary().getHorizontal());
  const int value = rand();
  return width > 0 ? value % width : 0;
}

bool isPlayerCollision(const zn::EventCollision &collision) {
  return collision.getObject1()->getType() == "Player" ||
         collision.getObject2()->getType() == "Player";
}
