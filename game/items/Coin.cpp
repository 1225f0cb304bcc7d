#include "items/Coin.h"
#include "GameSession.h"

#include "events/EventCoin.h"
#include "rooms/Placement.h"
#include "items/PlayerTouch.h"
#include <zintar/core/EventOut.h>
#include <zintar/effects/Particle.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

namespace {

void setCoinLook(zn::Object *p_coin) {
  p_coin->setSprite("coin");
  p_coin->setType("Coin");
  p_coin->setSolidness(zn::SOFT);
}

} // namespace

Coin::Coin() {
  setCoinLook(this);
  registerInterest(zn::OUT_EVENT);
  placeObject(this, itemColumn());
}

Coin::Coin(zn::Vector position) {
  setCoinLook(this);
  setPosition(position);
}

Coin::~Coin() {
  // No particles while the world shuts down: they would outlive it.
  if (zn::WorldManager::getInstance().isStarted() && !GameSession::getInstance().isClearing()) {
    zn::addParticles(1, getPosition(), 0.75f, zn::YELLOW);
  }
}

int Coin::eventHandler(const zn::Event *p_e) {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  const Touch touch = takeOnce(p_e, picked_up);
  if (touch == Touch::PLAYER) {
    EventCoin coin_event;
    world_manager.onEvent(&coin_event);
    if (zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound("coin")) {
      p_sound->play();
    }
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
