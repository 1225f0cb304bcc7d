// gems: a walled room, gems to pick up, goblins that find their way to you, a tone for a
// sound, a head-up display and a pause key. Written from the getting-started guide and the
// architecture page alone, as a first game would be.
//
// Hold the arrow keys (or W, A, S, D) to walk: the player asks
// InputManager::isKeyDown every step instead of counting key events. Each gem plays a
// tone made in memory (no sound file) and counts in the display; three goblins chase you
// along paths round the pillars and send you back to the middle when they catch you.
// P pauses until any key is pressed; Q quits.

#include <cstdlib>

#include <zintar/Zintar.h>

namespace {

const char *const GEMS_LABEL = "Gems";
const char *const CAUGHT_LABEL = "Caught";
// The room's walls. The framed displays take rows 0 to 2, so the room starts below them.
constexpr int ROOM_LEFT = 1, ROOM_RIGHT = 78, ROOM_TOP = 3, ROOM_BOTTOM = 23;
// The two pillars inside stand in these columns.
constexpr int PILLAR_X[] = {20, 60};
// The player takes a step at most this often (in frames) while a key is held.
constexpr int STEP_FRAMES = 3;
// A goblin asks for a new path this often (in frames), as the player keeps moving.
constexpr int REPLAN_FRAMES = 25;

const zn::Vector START(40, 13);

// A cell inside the room, off the walls and the pillars.
zn::Vector randomFreeCell() {
  int x = ROOM_LEFT + 2 + std::rand() % (ROOM_RIGHT - ROOM_LEFT - 3);
  const int y = ROOM_TOP + 2 + std::rand() % (ROOM_BOTTOM - ROOM_TOP - 3);
  for (int pillar : PILLAR_X)
    if (x == pillar)
      x++;
  return zn::Vector(static_cast<float>(x), static_cast<float>(y));
}

} // namespace

// A block of wall or a pillar: HARD, so nobody walks through it and paths go round it.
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

// SOFT: the player walks onto it, which is how it is picked up.
class Gem : public zn::Object {
public:
  Gem() {
    setType("Gem");
    setSolidness(zn::SOFT);
    setPosition(randomFreeCell());
  }
  int draw() override {
    return zn::DisplayManager::getInstance().drawCh(getPosition(), '*', zn::CYAN);
  }
};

class Player : public zn::Object {
public:
  Player() {
    setType("Player");
    setSolidness(zn::HARD);
    setPosition(START);
    registerInterest(zn::STEP_EVENT);
    registerInterest(zn::KEYBOARD_EVENT);
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() == zn::STEP_EVENT)
      return walk();
    if (p_e->getType() == zn::KEYBOARD_EVENT) {
      const auto *p_key = dynamic_cast<const zn::EventKeyboard *>(p_e);
      if (p_key->getKey() == zn::Q && p_key->getKeyboardAction() == zn::KEY_PRESSED) {
        zn::GameManager::getInstance().setGameOver();
        return 1;
      }
      return 0;
    }
    if (p_e->getType() == zn::COLLISION_EVENT) {
      const auto *p_collision = dynamic_cast<const zn::EventCollision *>(p_e);
      zn::Object *p_other = p_collision->getOther(this);
      if (p_other != nullptr && p_other->getType() == "Gem")
        return pickUp(p_other);
      return 0;
    }
    return zn::Object::eventHandler(p_e);
  }

  int draw() override {
    return zn::DisplayManager::getInstance().drawCh(getPosition(), '@', zn::WHITE);
  }

private:
  // One step while a direction key is held, at most every STEP_FRAMES frames.
  int walk() {
    if (frames_to_step > 0) {
      frames_to_step--;
      return 1;
    }
    const zn::InputManager &input = zn::InputManager::getInstance();
    zn::Vector to = getPosition();
    if (input.isKeyDown(zn::LEFT_ARROW) || input.isKeyDown(zn::A))
      to.setX(to.getX() - 1);
    if (input.isKeyDown(zn::RIGHT_ARROW) || input.isKeyDown(zn::D))
      to.setX(to.getX() + 1);
    if (input.isKeyDown(zn::UP_ARROW) || input.isKeyDown(zn::W))
      to.setY(to.getY() - 1);
    if (input.isKeyDown(zn::DOWN_ARROW) || input.isKeyDown(zn::S))
      to.setY(to.getY() + 1);
    if (to == getPosition())
      return 1;
    zn::WorldManager::getInstance().moveObject(this, to);
    frames_to_step = STEP_FRAMES;
    return 1;
  }

  int pickUp(zn::Object *p_gem) {
    zn::WorldManager &world = zn::WorldManager::getInstance();
    if (world.isMarkedForDelete(p_gem))
      return 1;
    world.markForDelete(p_gem);
    new Gem();
    if (zn::Sound *p_sound = zn::ResourceManager::getInstance().getSound("pickup"))
      p_sound->play();
    const zn::EventView found(GEMS_LABEL, 1, true);
    world.onEvent(&found);
    return 1;
  }

  int frames_to_step = 0;
};

// SOFT, so it can step onto the player, which is how it catches him.
class Goblin : public zn::Object {
public:
  Goblin(zn::Vector where, zn::Object *p_new_player) : p_player(p_new_player) {
    setType("Goblin");
    setSolidness(zn::SOFT);
    setPosition(where);
    setSpeed(0.25f); // cells per frame along its path
    registerInterest(zn::STEP_EVENT);
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() == zn::STEP_EVENT) {
      if (frames_to_replan-- <= 0) {
        zn::PathManager::getInstance().moveTo(this, p_player);
        frames_to_replan = REPLAN_FRAMES;
      }
      return 1;
    }
    if (p_e->getType() == zn::COLLISION_EVENT) {
      const auto *p_collision = dynamic_cast<const zn::EventCollision *>(p_e);
      if (p_collision->getOther(this) == p_player)
        return catchPlayer();
      return 0;
    }
    // Everything else, the path event above all, goes to the engine: that is where the
    // goblin takes its path and starts along it.
    return zn::Object::eventHandler(p_e);
  }

  int draw() override {
    return zn::DisplayManager::getInstance().drawCh(getPosition(), 'g', zn::GREEN);
  }

private:
  int catchPlayer() {
    zn::LogManager::getInstance().writeLog("gems: a goblin caught the player at %.0f,%.0f.",
                                           getPosition().getX(), getPosition().getY());
    p_player->setPosition(START);
    setPosition(randomFreeCell());
    const zn::EventView caught(CAUGHT_LABEL, 1, true);
    zn::WorldManager::getInstance().onEvent(&caught);
    return 1;
  }

  zn::Object *p_player; // alive for the whole run
  int frames_to_replan = 0;
};

int main() {
  // ---- Set-up --------------------------------------------------------------------------
  zn::GameManager &game_manager = zn::GameManager::getInstance();
  if (game_manager.startUp() != 0) {
    zn::LogManager::getInstance().writeLog("gems: Error! The engine did not start.");
    game_manager.shutDown();
    return 1;
  }
  // A short high tone for picking up a gem: no sound file needed.
  if (zn::ResourceManager::getInstance().loadTone("pickup", 1320, 120) != 0)
    zn::LogManager::getInstance().writeLog("gems: Error! No pickup sound.");

  // ---- Objects -------------------------------------------------------------------------
  for (int x = ROOM_LEFT; x <= ROOM_RIGHT; x++) {
    new Wall(zn::Vector(static_cast<float>(x), ROOM_TOP));
    new Wall(zn::Vector(static_cast<float>(x), ROOM_BOTTOM));
  }
  for (int y = ROOM_TOP + 1; y < ROOM_BOTTOM; y++) {
    new Wall(zn::Vector(ROOM_LEFT, static_cast<float>(y)));
    new Wall(zn::Vector(ROOM_RIGHT, static_cast<float>(y)));
  }
  for (int pillar : PILLAR_X)
    for (int y = 8; y <= 18; y++)
      new Wall(zn::Vector(static_cast<float>(pillar), static_cast<float>(y)));
  auto *p_player = new Player();
  new Goblin(zn::Vector(4, 5), p_player);
  new Goblin(zn::Vector(75, 5), p_player);
  new Goblin(zn::Vector(40, 21), p_player);
  for (int i = 0; i < 5; i++)
    new Gem();

  // Two framed displays: each is 3 rows tall at the top of the screen (rows 0 to 2).
  auto *p_gems = new zn::ViewObject();
  p_gems->setViewString(GEMS_LABEL);
  p_gems->setLocation(zn::TOP_LEFT);
  auto *p_caught = new zn::ViewObject();
  p_caught->setViewString(CAUGHT_LABEL);
  p_caught->setLocation(zn::TOP_RIGHT);
  p_caught->setColor(zn::RED);
  // Holds the whole game, inside its keyboard handler, until the next key press.
  new zn::Pause(zn::P);

  // ---- The loop ------------------------------------------------------------------------
  game_manager.run();

  // ---- Shut-down -----------------------------------------------------------------------
  game_manager.shutDown();
  return 0;
}
