/*
 * Tags the event COIN_EVENT, its only content; handlers match it by that string.
 */
#include "events/EventCoin.h"

EventCoin::EventCoin() {
  setType(COIN_EVENT);
}
