/*
 * Defaults to raising attack by 1; every event is ignored.
 */
#include "PowerUp.h"

PowerUp::PowerUp() : is_up(true), affects_attack(true), amount(1) {}

PowerUp::~PowerUp() {}

int PowerUp::eventHandler(const zn::Event *) {
  return 0;
}
