#pragma once

#include <zintar/objects/Object.h>

// The big "life" picture in the middle of the world, shown while a life is gained.
class LifeGetSprite : public zn::Object {
public:
  LifeGetSprite();
};
