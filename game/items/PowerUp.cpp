#include "items/PowerUp.h"
#include "GameSession.h"

#include "events/EventPowerUp.h"
#include "rooms/Placement.h"
#include "items/PlayerTouch.h"
#include <zintar/core/EventOut.h>
#include <zintar/core/Platform.h>
#include <zintar/effects/Particle.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

#include <cstdlib>
#include <ctime>

PowerUp::PowerUp() : is_up(false), affects_attack(false), amount(0) {
  setSprite("powerup");
  setType("PowerUp");
  setSolidness(zn::SOFT);
  srand(static_cast<unsigned int>(zn::platform::calendarTime()));
  is_up = rand() % 2 != 0;
  affects_attack = rand() % 2 != 0;
  amount = is_up ? 1 + rand() % 5 : -(1 + rand() % 5);
  placeObject(this, itemColumn());
  registerInterest(zn::OUT_EVENT);
}

PowerUp::~PowerUp() {
  // No particles while the world shuts down: they would outlive it.
  if (zn::WorldManager::getInstance().isStarted() && !GameSession::getInstance().isClearing()) {
    zn::addParticles(1, getPosition(), 0.75f, is_up ? zn::GREEN : zn::RED);
  }
}

int PowerUp::eventHandler(const zn::Event *p_e) {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  const Touch touch = takeOnce(p_e, used);
  if (touch == Touch::PLAYER) {
    EventPowerUp power_event(this);
    world_manager.onEvent(&power_event);
    const char *sound = is_up ? "pUp" : "pDown";
    if (zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound(sound)) {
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
