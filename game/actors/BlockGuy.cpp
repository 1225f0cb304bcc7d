#include "actors/BlockGuy.h"
#include "GameSession.h"

#include "actors/SwordGuy.h"
#include "events/EventLife.h"
#include <zintar/display/EventKeyboard.h>
#include <zintar/world/WorldManager.h>

#include <utility>

BlockGuy::BlockGuy(const zn::Object *p_player, std::unique_ptr<Weapon> p_weapon, int new_lives)
    : weapon(std::move(p_weapon)), lives(new_lives) {
  setSprite("block");
  setType("Block");
  if (p_player != nullptr)
    setPosition(p_player->getPosition());
  registerInterest(zn::KEYBOARD_EVENT);
  // A life gained during the block belongs to the knight that comes after it.
  registerInterest(LIFE_EVENT);
}

BlockGuy::~BlockGuy() {
  // The world's shut-down deletes every object; no new knight is made then, and the
  // weapon, which no knight will take over, goes with this object.
  if (zn::WorldManager::getInstance().isStarted() && !GameSession::getInstance().isClearing())
    new SwordGuy(getPosition(), std::move(weapon), lives);
}

int BlockGuy::eventHandler(const zn::Event *p_event) {
  const std::string type = p_event->getType();
  if (type == zn::KEYBOARD_EVENT) {
    const zn::EventKeyboard *p_keyboard = dynamic_cast<const zn::EventKeyboard *>(p_event);
    if (p_keyboard != nullptr && p_keyboard->getKey() == zn::Key::B &&
        p_keyboard->getKeyboardAction() == zn::KeyboardAction::KEY_RELEASED)
      zn::WorldManager::getInstance().markForDelete(this);
    return 1;
  }
  if (type == LIFE_EVENT) {
    lives++;
    return 1;
  }
  return 0;
}

Weapon *BlockGuy::getWeapon() const {
  return weapon.get();
}

int BlockGuy::getLives() const {
  return lives;
}
