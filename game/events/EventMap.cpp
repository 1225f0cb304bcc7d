/*
 * Tags the event MAP_EVENT; changeRoom sends it before generating the next room.
 */
#include "events/EventMap.h"

EventMap::EventMap() {
  setType(MAP_EVENT);
}
