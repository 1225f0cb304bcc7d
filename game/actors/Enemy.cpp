/*
 * Enemies appear at a random spot in the upper half of the world and steer toward the player's
 * last reported position. Step events wear off the immunity that follows a hit and call chase,
 * move events replace the target, an out event deletes the enemy, and a collision with an "Attack"
 * object goes to takeHit, which lowers hp and wears the attacker's weapon. The destructor adds the
 * death effects only while the world runs and the session is not clearing.
 */
#include "actors/Enemy.h"
#include "GameSession.h"

#include "actors/AttackGuy.h"
#include "events/EventMoved.h"
#include "events/EventWeapon.h"
#include "items/Coin.h"
#include "items/Weapon.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/EventOut.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/LogManager.h>
#include <zintar/effects/Particle.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

#include <cstdlib>

namespace {

// rand() % range, with an empty range (a tiny world) giving 0; the number is drawn either way.
int randomBelow(int range) {
  const int value = rand();
  return range > 0 ? value % range : 0;
}

} // namespace

// The first immunity lasts 4 steps; each later one lasts 8, because the step handler resets the
// cooldown to 8 when an immunity ends.
Enemy::Enemy() : hp(1), can_be_hit(true), hit_cooldown(4) {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  zn::LogManager::getInstance().writeLog("new enemy spawned\n");
  setType("Enemy");
  const zn::Box boundary = world_manager.getBoundary();
  const float width = boundary.getHorizontal();
  const float height = boundary.getVertical();
  // Until a move event arrives the target is the world's centre, e.g. (40, 12) in an 80 by 24
  // world.
  target = zn::Vector(width * 0.5f, height * 0.5f);
  registerInterest(zn::STEP_EVENT);
  registerInterest(zn::OUT_EVENT);
  registerInterest(MOVE_EVENT);
  const int x = randomBelow(static_cast<int>(width));
  // Rows run from 4 to just below half the height: a height of 24 gives randomBelow(8) + 4, so 4
  // to 11, and a height under 12 leaves only row 4.
  const int y = randomBelow(static_cast<int>(height * 0.5f - 4)) + 4;
  setPosition(zn::Vector(static_cast<float>(x), static_cast<float>(y)));
}

Enemy::~Enemy() {
  // While the world shuts down nothing new may be made: it would never be deleted.
  if (!zn::WorldManager::getInstance().isStarted() || GameSession::getInstance().isClearing()) {
    return;
  }
  const zn::Vector position = getPosition();
  zn::addParticles(1, position, 1.0f, zn::RED);
  // Draws 0 to 31 of the 100 drop a coin, a 32 in 100 chance.
  if (rand() % 100 < 32) {
    // Truncation puts the coin on a whole cell, e.g. (12.7, 5.3) becomes (12, 5).
    new Coin(zn::Vector(static_cast<float>(static_cast<int>(position.getX())),
                        static_cast<float>(static_cast<int>(position.getY()))));
  }
  if (zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound("dead")) {
    p_sound->play();
  }
}

int Enemy::eventHandler(const zn::Event *p_e) {
  const std::string type = p_e->getType();
  if (type == zn::STEP_EVENT) {
    zn::LogManager::getInstance().writeLog(10, "Step event");
    // Example: from 4 the steps count 3, 2, 1, 0; on the fourth step the enemy can be hit again
    // and the next immunity is 8 steps.
    if (!can_be_hit) {
      hit_cooldown--;
      if (hit_cooldown <= 0) {
        can_be_hit = true;
        hit_cooldown = 8;
      }
    }
    chase();
    return 1;
  }
  if (type == zn::COLLISION_EVENT) {
    const auto *p_collision = dynamic_cast<const zn::EventCollision *>(p_e);
    if (!p_collision) {
      return 0;
    }
    // Either side of the collision may be the stroke; the break makes one event count as at most
    // one hit.
    for (zn::Object *p_other : {p_collision->getObject1(), p_collision->getObject2()}) {
      if (p_other->getType() == "Attack") {
        takeHit(dynamic_cast<const AttackGuy *>(p_other));
        break;
      }
    }
    return 1;
  }
  if (type == MOVE_EVENT) {
    const auto *p_moved = dynamic_cast<const EventMoved *>(p_e);
    if (p_moved) {
      target = p_moved->getPosition();
    }
    return 1;
  }
  if (type == zn::OUT_EVENT) {
    zn::WorldManager::getInstance().markForDelete(this);
    return 1;
  }
  return 0;
}

void Enemy::chase() {
  zn::LogManager::getInstance().writeLog(10, "Chase called");
  const zn::Box boundary = zn::WorldManager::getInstance().getBoundary();
  const zn::Vector position = getPosition();
  const bool inside = position.getX() >= 0 && position.getX() <= boundary.getHorizontal() &&
                      position.getY() >= 0 && position.getY() <= boundary.getVertical();
  if (inside) {
    aimAt(target);
  }
}

void Enemy::takeHit(const AttackGuy *p_attacker) {
  if (!can_be_hit || !p_attacker) {
    return;
  }
  Weapon *p_weapon = p_attacker->getWeapon();
  // Durability is read before the hit and only a nonzero value wears: 3 becomes 2, and reaching 0
  // turns the weapon into fists of attack 1, announced with a weapon event.
  const int durability = p_weapon ? p_weapon->durability : 0;
  hp -= p_attacker->getAttack();
  if (hp <= 0) {
    zn::WorldManager::getInstance().markForDelete(this);
  }
  if (p_weapon && durability != 0) {
    p_weapon->durability = durability - 1;
    if (p_weapon->durability == 0) {
      p_weapon->attack = 1;
      p_weapon->name = "Fists";
      EventWeapon weapon_event(p_weapon);
      zn::WorldManager::getInstance().onEvent(&weapon_event);
    }
  }
  can_be_hit = false;
}
