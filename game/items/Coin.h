#pragma once

#include "items/Pickup.h"

#include <zintar/core/Vector.h>

// A coin worth 5 points. A room coin is placed in the room and removed when it leaves the
// world; a dropped coin lies where an enemy died until the player picks it up. Bursts into
// yellow particles when it goes.
class Coin : public Pickup {
public:
  // A room coin, placed on a free spot of the current room.
  Coin();
  // A coin dropped at the given position (no placement search, no interests).
  explicit Coin(zn::Vector position);

private:
  void onTaken() override;
};
