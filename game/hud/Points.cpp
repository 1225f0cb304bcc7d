/*
 * Keeps the score. Each coin event adds 5 and records the coin with the game session. Each step
 * checks the score so that one life event goes out per multiple of 25 reached.
 */
#include "hud/Points.h"
#include "GameSession.h"

#include "events/EventCoin.h"
#include "events/EventLife.h"
#include <zintar/core/EventStep.h>
#include <zintar/world/WorldManager.h>

Points::Points() : life_armed(true) {
  setLocation(zn::TOP_LEFT);
  setViewString("points");
  setColor(zn::BLUE);
  setValue(0);
  registerInterest(COIN_EVENT);
  registerInterest(zn::STEP_EVENT);
}

int Points::eventHandler(const zn::Event *p_e) {
  if (zn::ViewObject::eventHandler(p_e)) {
    return 1;
  }
  if (p_e->getType() == zn::STEP_EVENT) {
    const int score = getValue();
    // Any score off a multiple of 25 arms a life, and 0 disarms it. So the start gives none, and
    // going from 20 to 25 gives one life on the next step and then none while the score stays at
    // 25.
    if (score % 25 != 0) {
      life_armed = true;
    }
    if (score == 0) {
      life_armed = false;
    }
    // One life the first step the score stands on a multiple of 25, then none until it moves.
    if (score % 25 == 0 && life_armed) {
      EventLife life;
      zn::WorldManager::getInstance().onEvent(&life);
      life_armed = false;
    }
    return 1;
  }
  if (p_e->getType() == COIN_EVENT) {
    setValue(getValue() + 5);
    GameSession::getInstance().noteCoin();
    return 1;
  }
  return 0;
}
