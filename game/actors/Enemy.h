#pragma once

#include <zintar/core/Vector.h>
#include <zintar/objects/Object.h>

class AttackGuy;

// The base of every enemy: hit points, the immunity that follows a hit, and the target it
// chases (the player's last "move" position). Destroying an enemy bursts it into particles,
// plays "dead" and sometimes drops a coin.
class Enemy : public zn::Object {
public:
  Enemy();
  ~Enemy() override;

  int eventHandler(const zn::Event *p_e) override;

  // Heads for the target while inside the world.
  void chase();
  // Applies a counting hit of the stroke: hit points, weapon wear, immunity.
  void takeHit(const AttackGuy *p_attacker);

  int getHp() const { return hp; }
  bool canBeHit() const { return can_be_hit; }
  int getHitCooldown() const { return hit_cooldown; }
  zn::Vector getTarget() const { return target; }

protected:
  void setHp(int new_hp) { hp = new_hp; }

private:
  int hp;
  bool can_be_hit;
  int hit_cooldown;
  zn::Vector target;
};
