#include "actors/AttackGuy.h"
#include "GameSession.h"

#include "actors/SwordGuy.h"
#include "events/EventLife.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/EventStep.h>
#include <zintar/world/WorldManager.h>

#include <utility>

AttackGuy::AttackGuy(const zn::Object *p_player, std::unique_ptr<Weapon> p_weapon, int new_lives)
    : time_to_live(10), counting(true), weapon(std::move(p_weapon)), attack(0), lives(new_lives) {
  setSprite("attack");
  setType("Attack");
  if (p_player != nullptr)
    setPosition(p_player->getPosition());
  registerInterest(zn::STEP_EVENT);
  registerInterest(zn::COLLISION_EVENT);
  // A life gained during the stroke belongs to the knight that comes after it.
  registerInterest(LIFE_EVENT);
  attack = weapon != nullptr ? weapon->attack : 0;
}

AttackGuy::~AttackGuy() {
  // The world's shut-down deletes every object; no new knight is made then, and the
  // weapon, which no knight will take over, goes with this object.
  if (zn::WorldManager::getInstance().isStarted() && !GameSession::getInstance().isClearing())
    new SwordGuy(getPosition(), std::move(weapon), lives);
}

int AttackGuy::eventHandler(const zn::Event *p_event) {
  const std::string type = p_event->getType();
  if (type == zn::STEP_EVENT) {
    if (counting) {
      time_to_live--;
      if (time_to_live <= 0)
        zn::WorldManager::getInstance().markForDelete(this);
    }
    return 1;
  }
  if (type == zn::COLLISION_EVENT)
    return 1; // The enemy applies the hit.
  if (type == LIFE_EVENT) {
    lives++;
    return 1;
  }
  return 0;
}

Weapon *AttackGuy::getWeapon() const {
  return weapon.get();
}

int AttackGuy::getAttack() const {
  return attack;
}

int AttackGuy::getLives() const {
  return lives;
}

int AttackGuy::getTimeToLive() const {
  return time_to_live;
}
