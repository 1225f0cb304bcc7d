/*
 * A room coin takes a random item column, is placed, and listens for leaving the world. A dropped
 * coin only takes the given position. Taking either raises a coin event and plays the coin sound
 * if it is loaded.
 */
#include "items/Coin.h"

#include "events/EventCoin.h"
#include "rooms/Placement.h"
#include <zintar/core/EventOut.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

Coin::Coin() : Pickup("coin", "Coin") {
  setBurstColor(zn::YELLOW);
  registerInterest(zn::OUT_EVENT);
  placeObject(this, itemColumn());
}

Coin::Coin(zn::Vector position) : Pickup("coin", "Coin") {
  setBurstColor(zn::YELLOW);
  setPosition(position);
}

void Coin::onTaken() {
  EventCoin coin_event;
  zn::WorldManager::getInstance().onEvent(&coin_event);
  if (zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound("coin")) {
    p_sound->play();
  }
}
