/*
 * Gives taken items their shared behaviour. The player's first touch runs the subclass's onTaken
 * and marks the item for deletion, and leaving the world marks it too. The destructor adds
 * particles at the item's position in its burst colour.
 */
#include "items/Pickup.h"
#include "GameSession.h"

#include "items/PlayerTouch.h"
#include <zintar/core/EventOut.h>
#include <zintar/effects/Particle.h>
#include <zintar/world/WorldManager.h>

Pickup::Pickup(const std::string &sprite, const std::string &type) {
  setSprite(sprite);
  setType(type);
  setSolidness(zn::SOFT);
}

Pickup::~Pickup() {
  // No particles while the world shuts down: they would outlive it.
  if (zn::WorldManager::getInstance().isStarted() && !GameSession::getInstance().isClearing()) {
    zn::addParticles(1, getPosition(), 0.75f, burst_color);
  }
}

int Pickup::eventHandler(const zn::Event *p_e) {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  // The first player touch sets taken, so two touches in one frame run onTaken only once.
  const Touch touch = takeOnce(p_e, taken);
  if (touch == Touch::PLAYER) {
    onTaken();
    world_manager.markForDelete(this);
  }
  if (touch != Touch::NONE) {
    return 1;
  }
  if (p_e->getType() == zn::OUT_EVENT) {
    world_manager.markForDelete(this);
    return 1;
  }
  return 0;
}
