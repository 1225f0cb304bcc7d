// chase: monsters that find their way to the player, a pause key and particles.
//
// The "@" walks with the arrow keys between pillars. Monsters ("M") ask the path manager
// for a way to the player and follow it, asking again now and then as the player moves.
// A monster that reaches the player bursts into particles and a new one appears in a
// corner; the display at the top counts the catches. P pauses the game until any key is
// pressed; Q quits.

#include <zintar/Zintar.h>

namespace {

const char *const CAUGHT_LABEL = "Caught";
// A monster asks for a new path this often (in frames), as its target keeps moving.
constexpr int REPLAN_FRAMES = 30;
// Where new monsters appear.
const zn::Vector CORNERS[] = {zn::Vector(2, 2), zn::Vector(77, 2), zn::Vector(2, 21),
                              zn::Vector(77, 21)};

} // namespace

// ---- Objects ---------------------------------------------------------------------------

// An obstacle the path search has to go round: HARD objects block paths.
class Pillar : public zn::Object {
public:
  explicit Pillar(zn::Vector where) {
    setType("Pillar");
    setSolidness(zn::HARD);
    setPosition(where);
  }
  int draw() override {
    return zn::DisplayManager::getInstance().drawCh(getPosition(), '#', zn::BLUE);
  }
};

class Player : public zn::Object {
public:
  Player() {
    setType("Player");
    setSolidness(zn::HARD);
    setPosition(zn::Vector(40, 12));
    registerInterest(zn::KEYBOARD_EVENT);
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::KEYBOARD_EVENT)
      return 0;
    const auto *p_key = dynamic_cast<const zn::EventKeyboard *>(p_e);
    if (p_key->getKeyboardAction() != zn::KEY_PRESSED)
      return 0;
    zn::Vector to = getPosition();
    switch (p_key->getKey()) {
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
    zn::WorldManager::getInstance().moveObject(this, to);
    return 1;
  }

  int draw() override {
    return zn::DisplayManager::getInstance().drawCh(getPosition(), '@', zn::WHITE);
  }
};

// A monster: SOFT, so it can step onto the player, which is how it catches him.
class Monster : public zn::Object {
public:
  Monster(zn::Vector where, zn::Object *p_new_target) : p_target(p_new_target) {
    setType("Monster");
    setSolidness(zn::SOFT);
    setPosition(where);
    setSpeed(0.3f); // cells per frame along the path, once one is found
    registerInterest(zn::STEP_EVENT);
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() == zn::STEP_EVENT) {
      // The search runs a little in every frame; a PATH_EVENT reports its end.
      if (frames_to_replan-- <= 0) {
        zn::PathManager::getInstance().moveTo(this, p_target);
        frames_to_replan = REPLAN_FRAMES;
      }
      return 1;
    }
    if (p_e->getType() == zn::PATH_EVENT) {
      const auto *p_path = dynamic_cast<const zn::EventPath *>(p_e);
      if (p_path->getStatus() == zn::PATH_NOT_FOUND)
        zn::LogManager::getInstance().writeLog("chase: no way to the player from %.0f,%.0f.",
                                               getPosition().getX(), getPosition().getY());
      return zn::Object::eventHandler(p_e); // the base class starts following the path
    }
    if (p_e->getType() == zn::COLLISION_EVENT)
      return onCollision(*dynamic_cast<const zn::EventCollision *>(p_e));
    return 0;
  }

  int draw() override {
    return zn::DisplayManager::getInstance().drawCh(getPosition(), 'M', zn::RED);
  }

private:
  int onCollision(const zn::EventCollision &collision) {
    const zn::Object *p_other =
        collision.getObject1() == this ? collision.getObject2() : collision.getObject1();
    zn::WorldManager &world = zn::WorldManager::getInstance();
    if (p_other != p_target || world.isMarkedForDelete(this))
      return 0;
    zn::LogManager::getInstance().writeLog("chase: caught at %.0f,%.0f.", getPosition().getX(),
                                           getPosition().getY());
    zn::addParticles(1, getPosition(), 1.0f, zn::RED); // effect 1: a burst
    const zn::EventView caught(CAUGHT_LABEL, 1, true);
    world.onEvent(&caught);
    new Monster(CORNERS[std::rand() % 4], p_target);
    world.markForDelete(this);
    return 1;
  }

  zn::Object *p_target; // the player, alive for the whole run
  int frames_to_replan = 0;
};

int main() {
  // ---- Set-up --------------------------------------------------------------------------
  zn::GameManager &game_manager = zn::GameManager::getInstance();
  if (game_manager.startUp() != 0) {
    zn::LogManager::getInstance().writeLog("chase: Error! The engine did not start.");
    game_manager.shutDown();
    return 1;
  }

  // ---- Objects -------------------------------------------------------------------------
  for (int y = 6; y <= 17; y++) {
    new Pillar(zn::Vector(25, static_cast<float>(y)));
    new Pillar(zn::Vector(55, static_cast<float>(y)));
  }
  auto *p_player = new Player();
  new Monster(CORNERS[0], p_player);
  new Monster(CORNERS[3], p_player);
  auto *p_caught = new zn::ViewObject();
  p_caught->setViewString(CAUGHT_LABEL);
  p_caught->setLocation(zn::TOP_CENTER);
  // Holds the whole game, inside its keyboard handler, until the next key press.
  new zn::Pause(zn::P);

  // ---- The loop ------------------------------------------------------------------------
  game_manager.run();

  // ---- Shut-down -----------------------------------------------------------------------
  game_manager.shutDown();
  return 0;
}
