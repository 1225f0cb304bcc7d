// hello: the smallest complete Zintar program.
//
// A window, a line of text and an "@" that the arrow keys move one cell at a time.
// Q quits. The program runs from a folder holding the font zn-font.ttf (the build
// copies it next to the program):
//
//     cd build/examples/hello && ./hello
//
// The engine writes what it does to zintar.log in that folder.

#include <zintar/Zintar.h>

// ---- Objects ---------------------------------------------------------------------------

// The hero: an object that draws itself as one character and asks the world to move it
// when an arrow key is pressed. Objects are made with `new`; the world owns them.
class Hero : public zn::Object {
public:
  Hero() {
    setType("Hero");
    setPosition(zn::Vector(40, 12));
    // Events arrive only for the names an object registers for.
    registerInterest(zn::KEYBOARD_EVENT);
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::KEYBOARD_EVENT)
      return 0; // not handled
    const auto *p_key = dynamic_cast<const zn::EventKeyboard *>(p_e);
    if (p_key->getKeyboardAction() != zn::KEY_PRESSED)
      return 0;
    switch (p_key->getKey()) {
    case zn::LEFT_ARROW:
      return step(-1, 0);
    case zn::RIGHT_ARROW:
      return step(1, 0);
    case zn::UP_ARROW:
      return step(0, -1);
    case zn::DOWN_ARROW:
      return step(0, 1);
    case zn::Q:
      zn::GameManager::getInstance().setGameOver(); // the loop ends after this frame
      return 1;
    default:
      return 0;
    }
  }

  // Called by the world every frame while the object is visible.
  int draw() override {
    return zn::DisplayManager::getInstance().drawCh(getPosition(), '@', zn::YELLOW);
  }

private:
  // moveObject checks collisions and the world's edges; setPosition would not.
  int step(float dx, float dy) {
    const zn::Vector to(getPosition().getX() + dx, getPosition().getY() + dy);
    zn::WorldManager::getInstance().moveObject(this, to);
    return 1;
  }
};

// A line of text: an object may draw anything, here a centred string.
class Greeting : public zn::Object {
public:
  Greeting() {
    setType("Greeting");
    setSolidness(zn::SPECTRAL); // takes no part in collisions
    setPosition(zn::Vector(40, 5));
  }

  int draw() override {
    return zn::DisplayManager::getInstance().drawString(
        getPosition(), "Hello from Zintar! Arrow keys move the @, Q quits.", zn::CENTER_JUSTIFIED,
        zn::GREEN);
  }
};

int main() {
  // ---- Set-up --------------------------------------------------------------------------
  // Starts every manager (log, display, input, resources, world, paths) after reading
  // zn-config.txt, when there is one (or the file named by ZINTAR_CONFIG).
  zn::GameManager &game_manager = zn::GameManager::getInstance();
  if (game_manager.startUp() != 0) {
    zn::LogManager::getInstance().writeLog("hello: Error! The engine did not start.");
    game_manager.shutDown();
    return 1;
  }
  zn::LogManager::getInstance().writeLog("hello: Zintar %s started.", zn::version());

  // ---- Objects -------------------------------------------------------------------------
  // Each inserts itself into the world on construction.
  new Greeting();
  new Hero();

  // ---- The loop ------------------------------------------------------------------------
  // One frame every frame_time milliseconds (33 by default) until game over: input, step
  // events, movement and collisions, drawing. The setting max_frames ends it sooner.
  game_manager.run();

  // ---- Shut-down -----------------------------------------------------------------------
  // Deletes every object left in the world and stops the managers in reverse order.
  game_manager.shutDown();
  return 0;
}
