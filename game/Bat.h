#pragma once

#include "Enemy.h"

// A slow enemy with 2 hit points.
class Bat : public Enemy {
public:
  Bat();
};
