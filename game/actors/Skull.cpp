/*
 * A skull counts delivered steps down to zero, then fires a fireball toward the last player
 * position a move event reported, and restarts the count from fire_slowdown.
 */
#include "actors/Skull.h"

#include "actors/Fireball.h"
#include "events/EventMoved.h"
#include "rooms/Placement.h"
#include <zintar/core/EventStep.h>
#include <zintar/core/LogManager.h>

Skull::Skull() : fire_countdown(150), fire_slowdown(150), player_pos(0, 0) {
  setSprite("skull");
  setType("Skull");
  setHp(1);
  // Registered a second time on top of the base's: every step and move arrives twice.
  registerInterest(zn::STEP_EVENT);
  registerInterest(MOVE_EVENT);
  placeObject(this, spawnColumn());
}

int Skull::eventHandler(const zn::Event *p_e) {
  const std::string type = p_e->getType();
  if (type == zn::STEP_EVENT) {
    fire_countdown--;
    if (fire_countdown < 0) {
      fire_countdown = 0;
    }
    if (fire_countdown > 0) {
      return 1;
    }
    fire();
    return 1;
  }
  if (type == MOVE_EVENT) {
    const auto *p_moved = dynamic_cast<const EventMoved *>(p_e);
    if (p_moved) {
      // Until the first move event player_pos is (0, 0), so early shots aim at that point.
      player_pos = p_moved->getPosition();
    }
    return 1;
  }
  return 0;
}

void Skull::fire() {
  // The aim runs from the skull to the player and is normalized to unit length before it becomes
  // the fireball's velocity.
  zn::Vector aim(player_pos.getX() - getPosition().getX(),
                 player_pos.getY() - getPosition().getY());
  zn::LogManager::getInstance().writeLog("player pos x : %d y : %d\n",
                                         static_cast<int>(player_pos.getX()),
                                         static_cast<int>(player_pos.getY()));
  aim.normalize();
  Fireball *p_fireball = new Fireball(getPosition());
  p_fireball->setVelocity(aim);
  fire_countdown = fire_slowdown;
}
