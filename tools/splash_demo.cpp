// Shows the engine's splash screen in a real window, then a small screen whose
// step counter runs until the right Shift key pauses the game; any other key
// resumes it and Q quits. An optional argument ends the demo after that many
// steps of the second screen, so it can run unattended.
#include <cstdlib>

#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/effects/Pause.h>
#include <zintar/effects/Splash.h>
#include <zintar/objects/EventView.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/world/WorldManager.h>

namespace {

const char *const STEPS_LABEL = "Steps";

// Counts steps on the screen and quits on Q or after the step limit.
class Ticker : public zn::Object {
public:
  explicit Ticker(int new_step_limit) : step_limit(new_step_limit) {
    setType("Ticker");
    setSolidness(zn::SPECTRAL);
    registerInterest(zn::STEP_EVENT);
    registerInterest(zn::KEYBOARD_EVENT);
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() == zn::STEP_EVENT) {
      const zn::EventView tick(STEPS_LABEL, 1, true);
      zn::WorldManager::getInstance().onEvent(&tick);
      if (step_limit > 0 && ++steps >= step_limit)
        zn::GameManager::getInstance().setGameOver(true);
      return 1;
    }
    if (p_e->getType() == zn::KEYBOARD_EVENT) {
      const auto *p_key = dynamic_cast<const zn::EventKeyboard *>(p_e);
      if (p_key != nullptr && p_key->getKey() == zn::Q)
        zn::GameManager::getInstance().setGameOver(true);
      return 1;
    }
    return 0;
  }

private:
  int step_limit;
  int steps = 0;
};

zn::ViewObject *makeLabel(const char *text, zn::ViewObjectLocation location, zn::Color color) {
  zn::ViewObject *p_label = new zn::ViewObject;
  p_label->setViewString(text);
  p_label->setColor(color);
  p_label->setLocation(location);
  return p_label;
}

} // namespace

int main(int argc, char *argv[]) {
  const int step_limit = argc > 1 ? std::atoi(argv[1]) : 0;
  zn::GameManager &game = zn::GameManager::getInstance();
  if (game.startUp() != 0) {
    game.shutDown();
    return 1;
  }
  zn::LogManager::getInstance().setFlush(true);
  zn::splash();

  new zn::Pause(zn::RIGHT_SHIFT);
  makeLabel(STEPS_LABEL, zn::CENTER_CENTER, zn::GREEN);
  zn::ViewObject *p_hint =
      makeLabel("Right Shift pauses, any other key resumes, Q quits", zn::BOTTOM_CENTER, zn::CYAN);
  p_hint->deserialize("view_draw_value:false,");
  new Ticker(step_limit);
  game.run();
  game.shutDown();
  return 0;
}
