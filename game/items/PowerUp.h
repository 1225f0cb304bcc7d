#pragma once

#include "items/Pickup.h"

// Raises or lowers the attack or the durability of the player's sword by 1 to 5. Bursts into
// green (raising) or red (lowering) particles when it goes.
class PowerUp : public Pickup {
public:
  PowerUp();

  bool isUp() const { return is_up; }
  bool affectsAttack() const { return affects_attack; }
  int getAmount() const { return amount; }

private:
  void onTaken() override;

  bool is_up;
  bool affects_attack;
  int amount;
};
