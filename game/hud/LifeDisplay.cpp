#include "hud/LifeDisplay.h"

#include "events/EventLife.h"
#include "events/EventLifeLost.h"
#include "hud/LifeGetSprite.h"
#include <zintar/core/EventStep.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

namespace {
const int FLASH_STEPS = 15;
}

LifeDisplay::LifeDisplay()
    : flashing(false), flash_steps(FLASH_STEPS), p_life_sprite(new LifeGetSprite) {
  // An object made while the world runs is in the world and the world's; one made before
  // start-up is in no world and stays with this display.
  if (!zn::WorldManager::getInstance().isStarted())
    unplaced_sprite.reset(p_life_sprite);
  setLocation(zn::BOTTOM_LEFT);
  setViewString("Lives");
  setValue(1);
  setColor(zn::YELLOW);
  registerInterest(LIFE_EVENT);
  registerInterest(LIFE_LOST_EVENT);
  registerInterest(zn::STEP_EVENT);
}

LifeDisplay::~LifeDisplay() {
  // A sprite in the world goes in the world's deletion pass; during the world's shut-down
  // the world deletes it with everything else. One held here goes with this display.
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  if (unplaced_sprite == nullptr && world_manager.isStarted())
    world_manager.markForDelete(p_life_sprite);
}

int LifeDisplay::eventHandler(const zn::Event *p_e) {
  const std::string type = p_e->getType();
  if (type == LIFE_EVENT) {
    setValue(getValue() + 1);
    flashing = true;
    return 1;
  }
  if (type == LIFE_LOST_EVENT) {
    setValue(getValue() - 1);
    return 1;
  }
  if (type == zn::STEP_EVENT) {
    if (flashing) {
      p_life_sprite->setVisible(true);
      if (zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound("pUp")) {
        p_sound->play();
      }
      flash_steps--;
    }
    if (flash_steps <= 0) {
      p_life_sprite->setVisible(false);
      flashing = false;
      flash_steps = FLASH_STEPS;
    }
    return 1;
  }
  return 0;
}
