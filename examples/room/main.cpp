// room: walls, coins, collisions, leaving the world, a head-up display and a sound.
//
// The "@" walks with the arrow keys inside a walled room. Walls are HARD: the world refuses
// a move into them. Coins are SOFT: the hero walks over them, and the collision picks them
// up, plays a sound and counts them in the display at the top. A gap in the right wall
// leads out of the world, which brings the hero back to the start. Q quits.
//
// Files read from the working folder (the build copies them next to the program):
//   zn-font.ttf        the font
//   coin-spr.txt       the coin's sprite: four frames, 3 x 1, animated (see docs/sprite-format.md)
//   pickup-sound.wav   the pick-up sound

#include <zintar/Zintar.h>

namespace {

const zn::Vector HERO_START(12, 10);
const char *const COINS_LABEL = "Coins";

} // namespace

// ---- Objects ---------------------------------------------------------------------------

// One cell of wall. HARD objects block each other's moves.
class Wall : public zn::Object {
public:
  explicit Wall(zn::Vector where) {
    setType("Wall");
    setSolidness(zn::HARD);
    setPosition(where);
  }
  int draw() override {
    return zn::DisplayManager::getInstance().drawCh(getPosition(), '#', zn::BLUE);
  }
};

// A coin: SOFT, drawn by its sprite (the world animates it), picked up on contact.
class Coin : public zn::Object {
public:
  explicit Coin(zn::Vector where) {
    setType("Coin");
    setSolidness(zn::SOFT);
    setSprite("coin"); // the label given to loadSprite; also sets the box to 3 x 1
    setPosition(where);
  }

  // Collision events come straight from the world, without registering for them.
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::COLLISION_EVENT)
      return 0;
    const auto *p_c = dynamic_cast<const zn::EventCollision *>(p_e);
    const zn::Object *p_other = p_c->getObject1() == this ? p_c->getObject2() : p_c->getObject1();
    if (p_other->getType() != "Hero" || zn::WorldManager::getInstance().isMarkedForDelete(this))
      return 0;
    if (zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound("pickup"))
      p_sound->play();
    // "zn-view" events go through the world to every view object with this label.
    const zn::EventView count(COINS_LABEL, 1, true);
    zn::WorldManager::getInstance().onEvent(&count);
    // Never delete an object: mark it, and the world deletes it at the end of the frame.
    zn::WorldManager::getInstance().markForDelete(this);
    return 1;
  }
};

// The hero: moves with the arrow keys; out of the world it starts again.
class Hero : public zn::Object {
public:
  Hero() {
    setType("Hero");
    setSolidness(zn::HARD);
    setPosition(HERO_START);
    registerInterest(zn::KEYBOARD_EVENT);
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() == zn::OUT_EVENT) {
      zn::LogManager::getInstance().writeLog("room: the hero left the world; back to the start.");
      setPosition(HERO_START);
      return 1;
    }
    if (p_e->getType() == zn::KEYBOARD_EVENT)
      return onKey(*dynamic_cast<const zn::EventKeyboard *>(p_e));
    return 0;
  }

  int draw() override {
    return zn::DisplayManager::getInstance().drawCh(getPosition(), '@', zn::WHITE);
  }

private:
  int onKey(const zn::EventKeyboard &key) {
    if (key.getKeyboardAction() != zn::KEY_PRESSED)
      return 0;
    zn::Vector to = getPosition();
    switch (key.getKey()) {
    case zn::LEFT_ARROW:
      to.setX(to.getX() - 1);
      break;
    case zn::RIGHT_ARROW:
      to.setX(to.getX() + 1);
      break;
    case zn::UP_ARROW:
      to.setY(to.getY() - 1);
      break;
    case zn::DOWN_ARROW:
      to.setY(to.getY() + 1);
      break;
    case zn::Q:
      zn::GameManager::getInstance().setGameOver();
      return 1;
    default:
      return 0;
    }
    // Refused (-1) when a wall is in the way; collisions are sent either way.
    zn::WorldManager::getInstance().moveObject(this, to);
    return 1;
  }
};

// The room: a rectangle of walls from (left, top) to (right, bottom) with a door in the
// right wall. The world boundary is the window (80 x 24 cells by default), so the door
// leads to the open floor and then out of the world at column 80.
void buildRoom(int left, int top, int right, int bottom, int door_y) {
  for (int x = left; x <= right; x++) {
    new Wall(zn::Vector(static_cast<float>(x), static_cast<float>(top)));
    new Wall(zn::Vector(static_cast<float>(x), static_cast<float>(bottom)));
  }
  for (int y = top + 1; y < bottom; y++) {
    new Wall(zn::Vector(static_cast<float>(left), static_cast<float>(y)));
    if (y != door_y)
      new Wall(zn::Vector(static_cast<float>(right), static_cast<float>(y)));
  }
}

int main() {
  // ---- Set-up --------------------------------------------------------------------------
  zn::GameManager &game_manager = zn::GameManager::getInstance();
  if (game_manager.startUp() != 0) {
    zn::LogManager::getInstance().writeLog("room: Error! The engine did not start.");
    game_manager.shutDown();
    return 1;
  }
  // Assets are loaded once, after start-up, and found again by label. A failed load
  // writes the reason to the log and returns -1.
  zn::ResourceManager &resources = zn::ResourceManager::getInstance();
  if (resources.loadSprite("coin-spr.txt", "coin") != 0 ||
      resources.loadSound("pickup-sound.wav", "pickup") != 0) {
    zn::LogManager::getInstance().writeLog("room: Error! Assets missing; see the lines above.");
    game_manager.shutDown();
    return 1;
  }

  // ---- Objects -------------------------------------------------------------------------
  buildRoom(5, 3, 60, 18, 10);
  new Coin(zn::Vector(20, 6));
  new Coin(zn::Vector(30, 14));
  new Coin(zn::Vector(45, 8));
  new Coin(zn::Vector(52, 16));
  new Hero();
  // A head-up display: a label and a number at a fixed place on the screen.
  auto *p_coins = new zn::ViewObject();
  p_coins->setViewString(COINS_LABEL);
  p_coins->setLocation(zn::TOP_LEFT);
  p_coins->setColor(zn::YELLOW);

  // ---- The loop ------------------------------------------------------------------------
  game_manager.run();

  // ---- Shut-down -----------------------------------------------------------------------
  game_manager.shutDown();
  return 0;
}
