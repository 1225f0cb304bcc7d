#include "actors/Fireball.h"
#include "GameSession.h"

#include <zintar/core/EventCollision.h>
#include <zintar/core/EventStep.h>
#include <zintar/effects/Particle.h>
#include <zintar/world/WorldManager.h>

namespace {

bool eitherHasType(const zn::EventCollision *p_c, const std::string &type) {
  return p_c->getObject1()->getType() == type || p_c->getObject2()->getType() == type;
}

// True when the object is wholly outside the world and its motion only takes it further away,
// so that nothing but a block (which stays in the world) could ever bring it back.
bool headingAwayOutside(const zn::Object *p_o) {
  const zn::Box boundary = zn::WorldManager::getInstance().getBoundary();
  const zn::Vector position = p_o->getPosition();
  const zn::Vector direction = p_o->getDirection();
  const float left = boundary.getCorner().getX();
  const float top = boundary.getCorner().getY();
  const float right = left + boundary.getHorizontal();
  const float bottom = top + boundary.getVertical();
  return (position.getX() < left && direction.getX() <= 0) ||
         (position.getX() > right && direction.getX() >= 0) ||
         (position.getY() < top && direction.getY() <= 0) ||
         (position.getY() > bottom && direction.getY() >= 0);
}

} // namespace

Fireball::Fireball(zn::Vector new_origin) : origin(new_origin) {
  setSprite("fireball");
  setType("Fireball");
  setSpeed(1);
  setSolidness(zn::SOFT);
  registerInterest(zn::COLLISION_EVENT);
  // Steps only serve to notice when it has flown off for good.
  registerInterest(zn::STEP_EVENT);
  setPosition(zn::Vector(origin.getX() - 5, origin.getY()));
}

Fireball::~Fireball() {
  if (!zn::WorldManager::getInstance().isStarted() || GameSession::getInstance().isClearing()) {
    return;
  }
  zn::addParticles(1, getPosition(), 1.0f, zn::YELLOW);
}

int Fireball::eventHandler(const zn::Event *p_e) {
  if (p_e->getType() == zn::STEP_EVENT) {
    // Outside the world and flying away: nothing can bring it back, so it would live for ever.
    if (headingAwayOutside(this)) {
      zn::WorldManager::getInstance().markForDelete(this);
    }
    return 1;
  }
  if (p_e->getType() != zn::COLLISION_EVENT) {
    return 0;
  }
  const auto *p_collision = dynamic_cast<const zn::EventCollision *>(p_e);
  if (!p_collision) {
    return 0;
  }
  if (eitherHasType(p_collision, "Block")) {
    aimAt(origin);
  }
  if (eitherHasType(p_collision, "Enemy")) {
    return 1;
  }
  if (eitherHasType(p_collision, "Skull")) {
    zn::WorldManager &world_manager = zn::WorldManager::getInstance();
    world_manager.markForDelete(p_collision->getObject1());
    world_manager.markForDelete(p_collision->getObject2());
  }
  return 1;
}
