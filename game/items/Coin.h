#pragma once

#include <zintar/core/Vector.h>
#include <zintar/objects/Object.h>

// A coin worth 5 points. A room coin is placed in the room and removed when it leaves the
// world; a dropped coin lies where an enemy died until the player picks it up.
class Coin : public zn::Object {
public:
  // A room coin, placed on a free spot of the current room.
  Coin();
  // A coin dropped at the given position (no placement search, no interests).
  explicit Coin(zn::Vector position);
  // Bursts into yellow particles.
  ~Coin() override;
  int eventHandler(const zn::Event *p_e) override;

private:
  bool picked_up = false;
};
