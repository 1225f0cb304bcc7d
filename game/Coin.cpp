#include "Coin.h"

Coin::Coin() {}

Coin::Coin(zn::Vector position) {
  setPosition(position);
}

Coin::~Coin() {}

int Coin::eventHandler(const zn::Event *) {
  return 0;
}
