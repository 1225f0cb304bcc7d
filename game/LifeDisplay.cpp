/*
 * Counts the player's lives at the bottom left and flashes a life sprite after a gain. Life events
 * add or remove one life, and each step event runs the flash countdown. The display owns the
 * sprite object, but whether it or the world deletes the sprite depends on whether the world was
 * running when the display was made.
 */
#include "LifeDisplay.h"

#include "EventLife.h"
#include "EventLifeLost.h"
#include "LifeGetSprite.h"
#include <zintar/core/EventStep.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

namespace {
const int FLASH_STEPS = 15;
}

LifeDisplay::LifeDisplay()
    : flashing(false), flash_steps(FLASH_STEPS), p_life_sprite(new LifeGetSprite),
      sprite_in_world(zn::WorldManager::getInstance().isStarted()) {
  setLocation(zn::BOTTOM_LEFT);
  setViewString("Lives");
  setValue(1);
  setColor(zn::YELLOW);
  registerInterest(LIFE_EVENT);
  registerInterest(LIFE_LOST_EVENT);
  registerInterest(zn::STEP_EVENT);
}

LifeDisplay::~LifeDisplay() {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  if (!sprite_in_world) {
    // Never in the world: nobody else will free it.
    delete p_life_sprite;
  } else if (world_manager.isStarted()) {
    // Deleted by the world in this same deletion pass.
    world_manager.markForDelete(p_life_sprite);
  }
  // Otherwise the world is shutting down and deletes the sprite itself.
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
      // The sound plays on every step of the flash, not only the first.
      if (zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound("pUp")) {
        p_sound->play();
      }
      flash_steps--;
    }
    // With 15 steps, the sprite hides on the 15th flashing step and the count resets for the next
    // gain. A gain during a flash does not restart the count.
    if (flash_steps <= 0) {
      p_life_sprite->setVisible(false);
      flashing = false;
      flash_steps = FLASH_STEPS;
    }
    return 1;
  }
  return 0;
}
