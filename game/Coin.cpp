/*
 * A collectible coin: a player touch raises a coin event, plays the "coin" sound when it is loaded
 * and deletes the coin, and leaving the world deletes it too. The default constructor picks its
 * own free spot and listens for leaving the world; the positioned one does neither. While the
 * world runs, a destroyed coin leaves a yellow particle burst.
 */
#include "Coin.h"

#include "EventCoin.h"
#include "Placement.h"
#include <zintar/core/EventCollision.h>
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
  if (zn::WorldManager::getInstance().isStarted()) {
    zn::addParticles(1, getPosition(), 0.75f, zn::YELLOW);
  }
}

int Coin::eventHandler(const zn::Event *p_e) {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  // Every collision is claimed by returning 1, whoever the other side is; only a player touch
  // pays.
  if (p_e->getType() == zn::COLLISION_EVENT) {
    const auto *p_collision = dynamic_cast<const zn::EventCollision *>(p_e);
    if (!p_collision) {
      return 0;
    }
    const bool by_player = isPlayerCollision(*p_collision);
    // A coin pays once, even when touched again before the end of the frame.
    if (by_player && !picked_up) {
      picked_up = true;
      EventCoin coin_event;
      world_manager.onEvent(&coin_event);
      if (zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound("coin")) {
        p_sound->play();
      }
      // Deletion happens at the end of the frame, which is why the picked_up flag above is needed.
      world_manager.markForDelete(this);
    }
    return 1;
  }
  if (p_e->getType() == zn::OUT_EVENT) {
    world_manager.markForDelete(this);
    return 1;
  }
  return 0;
}
