#pragma once

#include "actors/Enemy.h"

// A slow enemy with 2 hit points.
class Bat : public Enemy {
public:
  Bat();
};
