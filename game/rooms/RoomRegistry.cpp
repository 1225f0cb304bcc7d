#include "rooms/RoomRegistry.h"

#include "items/Chest.h"
#include "items/Coin.h"
#include "items/PowerUp.h"
#include "rooms/MapPiece.h"
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>

#include <cstdlib>
#include <ctime>

RoomRegistry::RoomRegistry() : floor(0) {}

RoomRegistry &RoomRegistry::getInstance() {
  static RoomRegistry registry;
  return registry;
}

MapPiece *RoomRegistry::currentRoom() const {
  if (rooms.empty())
    return nullptr;
  const std::size_t index = floor < 1 ? 0 : static_cast<std::size_t>(floor);
  // The newest room is the current one; it sits at index floor whenever the first room
  // was made before the first room change.
  if (index >= rooms.size())
    return rooms.back();
  return rooms[index];
}

void RoomRegistry::addRoom(MapPiece *p_room) {
  rooms.push_back(p_room);
}

void RoomRegistry::reset() {
  floor = 0;
  rooms.clear();
}

int RoomRegistry::getFloor() const {
  return floor;
}

int RoomRegistry::getRoomCount() const {
  return static_cast<int>(rooms.size());
}

// One draw in 1..100; an item is made when the draw is below its limit.
static bool drawBelow(int limit) {
  return std::rand() % 100 + 1 < limit;
}

void RoomRegistry::genNewRoom() {
  zn::LogManager::getInstance().writeLog("genNewRoom called\n");
  std::srand(static_cast<unsigned>(zn::platform::calendarTime()));
  rooms.push_back(new MapPiece(RANDOM_ROOM));
  // Each draw is made whether or not the previous item was made, and each item is made
  // right after its own draw (a chest and a power-up re-seed the generator themselves).
  if (drawBelow(50))
    new Coin();
  if (drawBelow(55))
    new Chest();
  if (drawBelow(40))
    new PowerUp();
  floor++;
}
