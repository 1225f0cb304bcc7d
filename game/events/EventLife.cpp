/*
 * Tags the event LIFE_EVENT; a walking knight adds one life per event.
 */
#include "events/EventLife.h"

EventLife::EventLife() {
  setType(LIFE_EVENT);
}
