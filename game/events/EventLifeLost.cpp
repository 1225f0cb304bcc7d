/*
 * Tags the event LIFE_LOST_EVENT; SwordGuy::loseLife sends one per lost life.
 */
#include "events/EventLifeLost.h"

EventLifeLost::EventLifeLost() {
  setType(LIFE_LOST_EVENT);
}
