/*
 * Base of the splash objects: it keeps the sprite its animation draws, counts steps down and
 * passes each new count to the subclass's onStep, and ends the splash on any key press. The step
 * and keyboard interests registered in the constructor are dropped in the destructor.
 */
#include <zintar/effects/SplashPart.h>

#include <string>
#include <utility>

#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/objects/Animation.h>
#include <zintar/world/WorldManager.h>

namespace zn {

SplashPart::SplashPart(std::unique_ptr<Sprite> sprite, bool frozen, int new_countdown,
                       int new_key_press_result)
    : countdown(new_countdown), p_sprite(std::move(sprite)),
      key_press_result(new_key_press_result) {
  Animation animation;
  animation.setSprite(p_sprite.get());
  // A slowdown count of -1 keeps the animation from advancing, so a frozen part stays on its first
  // frame.
  if (frozen)
    animation.setSlowdownCount(-1);
  setAnimation(animation, true);
  setSolidness(SPECTRAL);
  registerInterest(STEP_EVENT);
  registerInterest(KEYBOARD_EVENT);
}

SplashPart::~SplashPart() {
  unregisterInterest(STEP_EVENT);
  unregisterInterest(KEYBOARD_EVENT);
}

void SplashPart::replaceSprite(std::unique_ptr<Sprite> sprite) {
  Animation animation;
  animation.setSprite(sprite.get());
  setAnimation(animation, true);
  p_sprite = std::move(sprite); // the old sprite is no longer shown
}

int SplashPart::eventHandler(const Event *p_e) {
  GameManager &game = GameManager::getInstance();
  WorldManager &world = WorldManager::getInstance();
  if (game.getGameOver()) {
    world.markForDelete(this);
    return 0;
  }
  const std::string type = p_e->getType();
  if (type == KEYBOARD_EVENT) {
    game.setGameOver(true);
    world.markForDelete(this);
    return key_press_result;
  }
  if (type != STEP_EVENT)
    return 0;
  // Lowered before onStep, so a countdown that starts at 15 reaches 0 on the fifteenth step.
  countdown--;
  onStep(countdown);
  return 1;
}

} // namespace zn
