#pragma once

#include "items/Weapon.h"
#include <zintar/core/Vector.h>
#include <zintar/objects/Object.h>

#include <memory>
#include <vector>

namespace zn {
class EventKeyboard;
class EventCollision;
} // namespace zn

// The knight in its normal stance: walks, picks things up, can be hurt, and hands
// over to an AttackGuy (Space) or a BlockGuy (B).
class SwordGuy : public zn::Object {
private:
  int move_slowdown;
  int move_countdown;
  bool has_weapon;
  // The knight's weapon while this object is the knight; null once it has moved on to
  // the stroke or block stance that took over.
  std::unique_ptr<Weapon> weapon;
  int lives;
  // Enemies that have cost a life since the last step: one contact, one life.
  std::vector<int> enemies_met_this_step;

  void sendMoved();
  void handleStep();
  void handleLoot(const zn::Event *p_event);
  void handlePowerUp(const zn::Event *p_event);
  void loseLife(bool write_log);
  // Whether a stroke or block stance has taken over the knight (and its weapon); this
  // object then only waits for its deletion and ignores further input.
  bool handedOver() const;

public:
  // The first player object, at (x, y); starts the background music.
  SwordGuy(int x, int y);
  // Every later player object, taking over weapon and lives from a stance object. A
  // knight always holds a weapon: without one it gets the default fists.
  SwordGuy(const zn::Vector &position, std::unique_ptr<Weapon> p_weapon, int new_lives);

  int eventHandler(const zn::Event *p_event) override;

  void keyboard(const zn::EventKeyboard *p_keyboard_event);
  void collide(const zn::EventCollision *p_collision_event);
  void moveX(int dx);
  void moveY(int dy);
  void changeRoom();

  int getLives() const;
  Weapon *getWeapon() const;
  bool hasWeapon() const;
  int getMoveCountdown() const;
};
