#pragma once

#include "actors/Enemy.h"
#include <zintar/core/Vector.h>

// A still enemy that fires a fireball at the player's last known position every 75 frames.
// Only its own fireball, sent back by a block, destroys it.
class Skull : public Enemy {
public:
  Skull();

  int eventHandler(const zn::Event *p_e) override;
  void fire();

  int getFireCountdown() const { return fire_countdown; }
  zn::Vector getPlayerPos() const { return player_pos; }

private:
  int fire_countdown;
  int fire_slowdown;
  zn::Vector player_pos;
};
