#pragma once

#include "actors/Enemy.h"

// A faster enemy with 10 hit points.
class Knight : public Enemy {
public:
  Knight();
};
