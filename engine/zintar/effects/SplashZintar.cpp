#include <zintar/effects/SplashZintar.h>

#include <string>
#include <vector>

#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/effects/Splash.h>
#include <zintar/objects/Animation.h>
#include <zintar/resources/Sprite.h>
#include <zintar/world/WorldManager.h>

namespace zn {

namespace {

constexpr int FLYING_WIDTH = 11;
constexpr int FLYING_HEIGHT = 7;
constexpr int PERCHED_WIDTH = 9;
constexpr int PERCHED_HEIGHT = 6;
// Rows below the view's bottom edge where the figure starts.
constexpr float START_BELOW_VIEW = 6;
// Steps the flight up to the target takes.
constexpr int FLIGHT_STEPS = 30;
// Countdowns at which the figure perches and at which it ends the splash.
constexpr int PERCH_AT = -15;
constexpr int END_AT = -45;

const std::vector<std::string> WINGS_RAISED = {
    "\\         /",  //
    " \\\\     // ", //
    "  \\\\ O //  ", //
    "   \\\\|//   ", //
    "     |     ",   //
    "     |     ",   //
    "    / \\    ",  //
};

const std::vector<std::string> WINGS_LEVEL = {
    "           ",  //
    "           ",  //
    "____\\O/____", //
    "    \\|/    ", //
    "     |     ",  //
    "     |     ",  //
    "    / \\    ", //
};

const std::vector<std::string> PERCHED = {
    "    O    ",   //
    "   /|\\   ",  //
    "  //|\\\\  ", //
    "  \\\\|//  ", //
    "   / \\   ",  //
    " _______ ",   //
};

} // namespace

Sprite *makeSplashZintarSprite() {
  return makeTextSprite({WINGS_RAISED, WINGS_LEVEL}, FLYING_WIDTH, FLYING_HEIGHT, BLUE, 2,
                        "splash-zintar");
}

Sprite *makeSplashPerchSprite() {
  return makeTextSprite({PERCHED}, PERCHED_WIDTH, PERCHED_HEIGHT, GREEN, 1,
                        "splash-zintar-perched");
}

SplashZintar::SplashZintar(Vector new_target)
    : target(new_target), countdown(FLIGHT_STEPS), p_sprite(makeSplashZintarSprite()) {
  Animation animation;
  animation.setSprite(p_sprite);
  setAnimation(animation, true);
  setType("SplashZintar");
  setSolidness(SPECTRAL);

  const Box view = WorldManager::getInstance().getView();
  const float start_y = view.getCorner().getY() + view.getVertical() + START_BELOW_VIEW;
  setPosition(Vector(target.getX(), start_y));
  setVelocity(Vector(0, -(start_y - target.getY()) / FLIGHT_STEPS));

  registerInterest(STEP_EVENT);
  registerInterest(KEYBOARD_EVENT);
}

SplashZintar::~SplashZintar() {
  unregisterInterest(STEP_EVENT);
  unregisterInterest(KEYBOARD_EVENT);
  delete p_sprite;
}

Vector SplashZintar::getTarget() const {
  return target;
}

void SplashZintar::perch() {
  Sprite *p_perched = makeSplashPerchSprite();
  Animation animation;
  animation.setSprite(p_perched);
  setAnimation(animation, true);
  delete p_sprite;
  p_sprite = p_perched;
  const Vector here = getPosition();
  setPosition(Vector(here.getX() - 1, here.getY()));
}

int SplashZintar::eventHandler(const Event *p_e) {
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
    return 1;
  }
  if (type != STEP_EVENT)
    return 0;

  countdown--;
  if (countdown < 1 && getPosition().getY() <= target.getY())
    setVelocity(Vector(0, 0));
  if (countdown == PERCH_AT)
    perch();
  if (countdown == END_AT) {
    game.setGameOver(true);
    world.markForDelete(this);
  }
  return 1;
}

} // namespace zn
