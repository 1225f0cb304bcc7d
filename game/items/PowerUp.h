#pragma once

#include <zintar/objects/Object.h>

// Raises or lowers the attack or the durability of the player's sword by 1 to 5.
class PowerUp : public zn::Object {
public:
  PowerUp();
  // Bursts into green (raising) or red (lowering) particles.
  ~PowerUp() override;
  int eventHandler(const zn::Event *p_e) override;

  bool isUp() const { return is_up; }
  bool affectsAttack() const { return affects_attack; }
  int getAmount() const { return amount; }

private:
  bool is_up;
  bool affects_attack;
  int amount;
  bool used = false;
};
