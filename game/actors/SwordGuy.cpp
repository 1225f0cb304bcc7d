/*
 * The knight's walking stance reacts to keys, steps, collisions and game events, and owns the
 * weapon record and the life count. Movement keys move it at most once per move_slowdown steps and
 * broadcast a move event that enemies chase. Space or B passes weapon and lives to a new AttackGuy
 * or BlockGuy and marks this object for deletion; the emptied weapon pointer then marks it as
 * handed over. Loot and power events change the weapon and announce it with a weapon event, and
 * leaving the world at the exit column builds the next room.
 */
#include "actors/SwordGuy.h"

#include "GameSession.h"
#include "actors/AttackGuy.h"
#include "actors/BlockGuy.h"
#include "actors/GenEnemies.h"
#include "events/EventLife.h"
#include "events/EventLifeLost.h"
#include "events/EventLoot.h"
#include "events/EventMap.h"
#include "events/EventMoved.h"
#include "events/EventPowerUp.h"
#include "events/EventWeapon.h"
#include "items/Chest.h"
#include "items/PowerUp.h"
#include "rooms/Collidable.h"
#include "rooms/MapPiece.h"
#include "rooms/RoomRegistry.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/EventOut.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/resources/Music.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/Sound.h>
#include <zintar/world/WorldManager.h>

#include <algorithm>
#include <utility>

namespace {
// The column at or beyond which leaving the world moves on to the next room.
const float EXIT_COLUMN = 100.0f;

// The sound plays without looping and is skipped when the label has no loaded sound.
void playSound(const std::string &label) {
  zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound(label);
  if (p_sound != nullptr)
    p_sound->play(false);
}

// The object of the collision with the type, or null.
const zn::Object *objectOfType(const zn::EventCollision *p_collision, const std::string &type) {
  // Object1 is checked first, so when both match it is the one returned.
  for (const zn::Object *p_object : {p_collision->getObject1(), p_collision->getObject2()})
    if (p_object != nullptr && p_object->getType() == type)
      return p_object;
  return nullptr;
}
} // namespace

SwordGuy::SwordGuy(int x, int y)
    : move_slowdown(2), move_countdown(2), has_weapon(false), lives(1) {
  // The music plays looping, and only when the label resolves.
  zn::Music *p_music = zn::ResourceManager::getInstance().getMusic("game_music");
  if (p_music != nullptr)
    p_music->play(true);
  setSprite("player");
  setType("Player");
  setPosition(zn::Vector(static_cast<float>(x), static_cast<float>(y)));
  registerInterest(zn::KEYBOARD_EVENT);
  registerInterest(zn::STEP_EVENT);
  registerInterest(POWER_EVENT);
  registerInterest(LOOT_EVENT);
  registerInterest(zn::OUT_EVENT);
  registerInterest(LIFE_EVENT);
  weapon = std::make_unique<Weapon>(Weapon{"DEFAULT", 1, 0});
}

SwordGuy::SwordGuy(const zn::Vector &position, std::unique_ptr<Weapon> p_weapon, int new_lives)
    : move_slowdown(2), move_countdown(2), has_weapon(false), weapon(std::move(p_weapon)),
      lives(new_lives) {
  if (weapon == nullptr)
    weapon = std::make_unique<Weapon>(Weapon{"DEFAULT", 1, 0});
  setSprite("player");
  setType("Player");
  setPosition(position);
  registerInterest(LOOT_EVENT);
  registerInterest(LIFE_EVENT);
  registerInterest(zn::OUT_EVENT);
  registerInterest(zn::KEYBOARD_EVENT);
  registerInterest(zn::STEP_EVENT);
  registerInterest(zn::COLLISION_EVENT);
  registerInterest(POWER_EVENT);
}

// The keyboard and collision handlers check the hand-over themselves, and step handling still runs
// after it.
int SwordGuy::eventHandler(const zn::Event *p_event) {
  const std::string type = p_event->getType();
  if (type == zn::KEYBOARD_EVENT) {
    keyboard(dynamic_cast<const zn::EventKeyboard *>(p_event));
    return 1;
  }
  if (type == zn::STEP_EVENT) {
    handleStep();
    return 1;
  }
  if (type == zn::COLLISION_EVENT) {
    collide(dynamic_cast<const zn::EventCollision *>(p_event));
    return 1;
  }
  // After the hand-over the stance object holds the weapon and the lives: a loot, a
  // power-up or a life reaching this object would be lost with it.
  if (handedOver())
    return 0;
  if (type == LOOT_EVENT)
    handleLoot(p_event);
  else if (type == zn::OUT_EVENT)
    changeRoom();
  else if (type == LIFE_EVENT)
    lives++;
  else if (type == POWER_EVENT)
    handlePowerUp(p_event);
  // Loot, out, life and power events are acted on but still return 0.
  return 0;
}

void SwordGuy::handleStep() {
  // Clearing first lets each enemy cost a life again in the new step.
  enemies_met_this_step.clear();
  // With move_slowdown 2 a move sets the countdown to 2, and two steps bring it back to 0 before
  // the next move is allowed.
  move_countdown = std::max(0, move_countdown - 1);
  // Ending the run is checked every step, so a loss that leaves 0 lives ends it on the next step.
  if (lives <= 0)
    GameSession::getInstance().endRun();
  if (weapon == nullptr)
    return;
  // has_weapon follows durability: 0 clears it, a positive value sets it, and a negative one
  // leaves it as it was.
  if (weapon->durability == 0)
    has_weapon = false;
  else if (weapon->durability > 0)
    has_weapon = true;
}

void SwordGuy::handleLoot(const zn::Event *p_event) {
  const EventLoot *p_loot = dynamic_cast<const EventLoot *>(p_event);
  if (p_loot == nullptr || p_loot->getChest() == nullptr)
    return;
  Chest *p_chest = p_loot->getChest();
  zn::WorldManager::getInstance().markForDelete(p_chest);
  // The chest hands its sword over once; a second touch in the same frame gives nothing.
  std::unique_ptr<Weapon> p_new_weapon = p_chest->takeWeapon();
  if (p_new_weapon == nullptr)
    return;
  has_weapon = true;
  weapon = std::move(p_new_weapon);
  EventWeapon weapon_event(weapon.get());
  zn::WorldManager::getInstance().onEvent(&weapon_event);
}

void SwordGuy::handlePowerUp(const zn::Event *p_event) {
  const EventPowerUp *p_power = dynamic_cast<const EventPowerUp *>(p_event);
  // has_weapon is only updated at a step, so while it is false the power-up is not applied and
  // stays in the world.
  if (!has_weapon || p_power == nullptr || p_power->getPowerUp() == nullptr || weapon == nullptr)
    return;
  PowerUp *p_power_up = p_power->getPowerUp();
  // E.g. an amount of 2 raises attack 3 to 5.
  if (p_power_up->affectsAttack())
    weapon->attack += p_power_up->getAmount();
  else
    weapon->durability += p_power_up->getAmount();
  zn::WorldManager::getInstance().markForDelete(p_power_up);
  EventWeapon weapon_event(weapon.get());
  zn::WorldManager::getInstance().onEvent(&weapon_event);
}

void SwordGuy::sendMoved() {
  EventMoved moved(getPosition());
  zn::WorldManager::getInstance().onEvent(&moved);
}

void SwordGuy::keyboard(const zn::EventKeyboard *p_keyboard_event) {
  // Once the knight has turned into a stroke or a block, this object only waits to be
  // deleted: acting on further keys would make a second stance object.
  if (p_keyboard_event == nullptr || handedOver())
    return;
  const zn::Key key = p_keyboard_event->getKey();
  const zn::KeyboardAction action = p_keyboard_event->getKeyboardAction();
  // Only KEY_DOWN counts as held; the movement keys ignore pressed and released actions for the
  // move itself.
  const bool held = action == zn::KeyboardAction::KEY_DOWN;
  switch (key) {
  case zn::Key::SPACE:
    if (action == zn::KeyboardAction::KEY_PRESSED) {
      // The weapon is moved into the call, so afterwards handedOver() is true and this object
      // stops acting on keys, collisions and item events.
      new AttackGuy(this, std::move(weapon), lives);
      zn::WorldManager::getInstance().markForDelete(this);
      playSound("sword");
    }
    break;
  case zn::Key::A:
    // The column check keeps the knight from walking left of column 0: from 1 it may step to 0,
    // then no further.
    if (held && getPosition().getX() >= 1.0f) {
      moveX(-1);
      sendMoved();
    }
    break;
  case zn::Key::D:
    if (held)
      moveX(+1);
    // The position is sent for every action of D, W and S, even when no move happened.
    sendMoved();
    break;
  case zn::Key::W:
    if (held)
      moveY(-1);
    sendMoved();
    break;
  case zn::Key::S:
    if (held)
      moveY(+1);
    sendMoved();
    break;
  case zn::Key::B:
    if (held) {
      // B acts while held, unlike Space, which acts on the press.
      new BlockGuy(this, std::move(weapon), lives);
      zn::WorldManager::getInstance().markForDelete(this);
    }
    break;
  case zn::Key::Q:
    zn::GameManager::getInstance().setGameOver(true);
    break;
  default:
    break;
  }
}

void SwordGuy::moveX(int dx) {
  if (move_countdown > 0)
    return;
  move_countdown = move_slowdown;
  zn::Vector target = getPosition();
  target.setX(target.getX() + static_cast<float>(dx));
  zn::WorldManager::getInstance().moveObject(this, target);
}

void SwordGuy::moveY(int dy) {
  if (move_countdown > 0)
    return;
  move_countdown = move_slowdown;
  zn::Vector target = getPosition();
  target.setY(target.getY() + static_cast<float>(dy));
  zn::WorldManager::getInstance().moveObject(this, target);
}

void SwordGuy::loseLife(bool write_log) {
  EventLifeLost life_lost;
  // With 2 lives the knight drops to 1 and restarts at the room's start; at 0 it stays put and the
  // next step ends the run.
  lives--;
  zn::WorldManager::getInstance().onEvent(&life_lost);
  if (lives > 0) {
    const MapPiece *p_room = RoomRegistry::getInstance().currentRoom();
    if (p_room != nullptr)
      setPosition(zn::Vector(static_cast<float>(p_room->getStartX()),
                             static_cast<float>(p_room->getStartY())));
  }
  if (write_log)
    zn::LogManager::getInstance().writeLog("lives : %d\n", lives);
}

void SwordGuy::collide(const zn::EventCollision *p_collision_event) {
  // A knight already in its stroke or block stance is not hurt.
  if (p_collision_event == nullptr || handedOver())
    return;
  // The world may report one enemy's touch more than once in a frame (each side's
  // move); it costs one life. A fireball is a contact of its own.
  const zn::Object *p_enemy = objectOfType(p_collision_event, "Enemy");
  if (p_enemy != nullptr && std::find(enemies_met_this_step.begin(), enemies_met_this_step.end(),
                                      p_enemy->getId()) == enemies_met_this_step.end()) {
    enemies_met_this_step.push_back(p_enemy->getId());
    loseLife(true);
  }
  // Fireball reports skip the id check, so each one costs a life, and one event holding both an
  // enemy and a fireball costs two.
  if (objectOfType(p_collision_event, "Fireball") != nullptr)
    loseLife(false);
}

void SwordGuy::changeRoom() {
  // Only leaving at column 100 or beyond changes room; leaving by any other side does nothing
  // here.
  if (getPosition().getX() < EXIT_COLUMN)
    return;
  RoomRegistry &registry = RoomRegistry::getInstance();
  zn::WorldManager &world = zn::WorldManager::getInstance();
  MapPiece *p_old_room = registry.currentRoom();
  if (p_old_room != nullptr) {
    // Each wall of the old room is marked for deletion along with the room itself.
    for (Collidable *p_wall : p_old_room->getWalls())
      world.markForDelete(p_wall);
    world.markForDelete(p_old_room);
  }
  EventMap map_event;
  // The map event goes out before the new room is made, and genEnemies comes after genNewRoom so
  // it reads the advanced floor.
  world.onEvent(&map_event);
  registry.genNewRoom();
  genEnemies();
  zn::LogManager::getInstance().writeLog("floor count %d\n", registry.getFloor());
  const MapPiece *p_room = registry.currentRoom();
  if (p_room != nullptr)
    setPosition(zn::Vector(static_cast<float>(p_room->getStartX()),
                           static_cast<float>(p_room->getStartY())));
}

int SwordGuy::getLives() const {
  return lives;
}

Weapon *SwordGuy::getWeapon() const {
  return weapon.get();
}

bool SwordGuy::handedOver() const {
  // Both constructors ensure a weapon and loot only assigns a non-null one, so the pointer is null
  // only after Space or B moved it out.
  return weapon == nullptr;
}

bool SwordGuy::hasWeapon() const {
  return has_weapon;
}

int SwordGuy::getMoveCountdown() const {
  return move_countdown;
}
