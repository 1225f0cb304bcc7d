/*
 * The winged figure that the lettering creates when it stops. It starts below the view straight
 * under its target, rises to it over FLIGHT_STEPS steps, then swaps to a perched sprite and
 * finally sets game over for the whole splash. The countdown starts at FLIGHT_STEPS, so it reaches
 * 0 as the flight ends and goes negative for the later stages.
 */
#include <zintar/effects/SplashZintar.h>

#include <string>
#include <vector>

#include <zintar/core/GameManager.h>
#include <zintar/effects/Splash.h>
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

std::unique_ptr<Sprite> makeSplashZintarSprite() {
  return makeTextSprite({WINGS_RAISED, WINGS_LEVEL}, FLYING_WIDTH, FLYING_HEIGHT, BLUE, 2,
                        "splash-zintar");
}

std::unique_ptr<Sprite> makeSplashPerchSprite() {
  return makeTextSprite({PERCHED}, PERCHED_WIDTH, PERCHED_HEIGHT, GREEN, 1,
                        "splash-zintar-perched");
}

SplashZintar::SplashZintar(Vector new_target)
    : SplashPart(makeSplashZintarSprite(), false, FLIGHT_STEPS, 1), target(new_target) {
  setType("SplashZintar");

  const Box view = WorldManager::getInstance().getView();
  const float start_y = view.getCorner().getY() + view.getVertical() + START_BELOW_VIEW;
  setPosition(Vector(target.getX(), start_y));
  // Distance over steps: with the view's top at 0, a height of 24 and a target at y 13, start_y is
  // 30 and the figure moves 17 / 30, about 0.57, toward the target each step.
  setVelocity(Vector(0, -(start_y - target.getY()) / FLIGHT_STEPS));
}

Vector SplashZintar::getTarget() const {
  return target;
}

void SplashZintar::perch() {
  replaceSprite(makeSplashPerchSprite());
  const Vector here = getPosition();
  setPosition(Vector(here.getX() - 1, here.getY()));
}

void SplashZintar::onStep(int countdown) {
  // Stops only once the flight time is up and the figure has reached or passed the target's row; a
  // position left short of it by rounding keeps moving.
  if (countdown < 1 && getPosition().getY() <= target.getY())
    setVelocity(Vector(0, 0));
  if (countdown == PERCH_AT)
    perch();
  // After 30 + 45 = 75 steps of the figure's life, the same count as the lettering's LETTERING_END
  // of -75; game over makes every SplashPart mark itself for deletion on its next event.
  if (countdown == END_AT) {
    GameManager::getInstance().setGameOver(true);
    WorldManager::getInstance().markForDelete(this);
  }
}

} // namespace zn
