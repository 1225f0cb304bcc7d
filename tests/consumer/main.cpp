// A tiny game built outside the engine's tree, against the installed package or the
// engine's sources: a walker that turns at the world's edges, for max_frames frames.
#include <zintar/Zintar.h>
#include <zintar/world/WorldManager.h>

class Walker : public zn::Object {
public:
  Walker() {
    setType("Walker");
    setPosition(zn::Vector(10, 5));
    setVelocity(zn::Vector(0.5f, 0));
  }
  // Leaving the world turns the walker round.
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::OUT_EVENT)
      return 0;
    setVelocity(zn::Vector(-getVelocity().getX(), 0));
    return 1;
  }
  int draw() override {
    return zn::DisplayManager::getInstance().drawCh(getPosition(), '*', zn::CYAN);
  }
};

int main() {
  zn::GameManager &game = zn::GameManager::getInstance();
  if (game.startUp() != 0) {
    game.shutDown();
    return 1;
  }
  zn::LogManager::getInstance().writeLog("consumer: built against Zintar %s", zn::version());
  // A game of many objects pays this per object: it is kept small on purpose.
  zn::LogManager::getInstance().writeLog("consumer: sizeof(zn::Object) is %zu bytes",
                                         sizeof(zn::Object));
  if (sizeof(zn::Object) > 512) {
    zn::LogManager::getInstance().writeLog("consumer: Error! zn::Object is over 512 bytes");
    game.shutDown();
    return 1;
  }
  // Before the first frame no key or button is down.
  const zn::InputManager &input = zn::InputManager::getInstance();
  for (int key = zn::UNDEFINED_KEY; key <= zn::BACKSPACE; key++)
    if (input.isKeyDown(static_cast<zn::Key>(key))) {
      zn::LogManager::getInstance().writeLog("consumer: Error! key %d down at start", key);
      game.shutDown();
      return 1;
    }
  if (input.isMouseButtonDown(zn::LEFT) || input.isMouseButtonDown(zn::RIGHT) ||
      input.isMouseButtonDown(zn::MIDDLE)) {
    zn::LogManager::getInstance().writeLog("consumer: Error! a mouse button down at start");
    game.shutDown();
    return 1;
  }
  new Walker();
  game.run();
  const int frames = game.getStepCount();
  game.shutDown();
  return frames > 0 ? 0 : 1;
}
