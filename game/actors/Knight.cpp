/*
 * A knight is an enemy with 10 hit points and speed 0.6, placed in the spawn column.
 */
#include "actors/Knight.h"

#include "rooms/Placement.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/LogManager.h>

Knight::Knight() {
  setSprite("knight");
  setHp(10);
  setSpeed(0.6f);
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  log_manager.writeLog("%s", getType().c_str());
  // The cast truncates, so 0.6 is logged as 0.
  log_manager.writeLog("Knight speed %d\n", static_cast<int>(getSpeed()));
  registerInterest(zn::COLLISION_EVENT);
  placeObject(this, spawnColumn());
}
