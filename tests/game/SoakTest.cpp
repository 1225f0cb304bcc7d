// A long headless game with random keys: no errors, and the world does not grow without bound.

#include "GameStart.h"
#include "RoomRegistry.h"
#include "support/GameHarness.h"
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/SceneGraph.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <sstream>

namespace {

int objectCount() {
  zn::SceneGraph &scene_graph = zn::WorldManager::getInstance().getSceneGraph();
  return scene_graph.activeObjects().getCount() + scene_graph.inactiveObjects().getCount();
}

// A player pressing keys at random: a key is pressed, held for a while, then released.
// Walking right comes up most, so the knight gets through rooms; Q is never pressed.
class RandomPlayer {
public:
  explicit RandomPlayer(unsigned seed) : random(seed) {}

  void frame(zn_test::GameHarness &game) {
    if (held_frames == 0) {
      if (holding) {
        game.key(key, zn::KeyboardAction::KEY_RELEASED);
        holding = false;
      }
      key = pickKey();
      held_frames = std::uniform_int_distribution<int>(1, 40)(random);
      game.key(key, zn::KeyboardAction::KEY_PRESSED);
      holding = true;
    } else {
      game.key(key, zn::KeyboardAction::KEY_DOWN);
      held_frames--;
    }
    game.step();
  }

private:
  zn::Key pickKey() {
    // Half of the time right, then up and down to get round walls, a few strokes and blocks.
    static const zn::Key keys[] = {zn::Key::D, zn::Key::D,     zn::Key::D, zn::Key::D, zn::Key::D,
                                   zn::Key::D, zn::Key::W,     zn::Key::W, zn::Key::S, zn::Key::S,
                                   zn::Key::A, zn::Key::SPACE, zn::Key::B};
    const int count = static_cast<int>(sizeof(keys) / sizeof(keys[0]));
    return keys[std::uniform_int_distribution<int>(0, count - 1)(random)];
  }

  std::mt19937 random;
  zn::Key key = zn::Key::D;
  int held_frames = 0;
  bool holding = false;
};

int countErrorLines(const std::string &log) {
  std::istringstream lines(log);
  std::string line;
  int errors = 0;
  while (std::getline(lines, line)) {
    if (line.find("Error") != std::string::npos) {
      errors++;
      if (errors <= 5) {
        std::cout << "error line: " << line << "\n";
      }
    }
  }
  return errors;
}

} // namespace

TEST(Soak, TwentyThousandFramesOfRandomKeys) {
  zn_test::GameHarness game(true);
  ASSERT_TRUE(game.started());
  loadResources();
  populateWorld();
  game.frame(zn::Key::P, zn::KeyboardAction::KEY_PRESSED);
  ASSERT_EQ(game.objects("Player").size(), 1u);

  RandomPlayer player(20261215);
  const int frames = 20000;
  int largest = objectCount();
  for (int frame = 0; frame < frames; frame++) {
    player.frame(game);
    zn::WorldManager::getInstance().draw();
    largest = std::max(largest, objectCount());
  }
  const int floors = RoomRegistry::getInstance().getFloor();
  std::cout << "largest object count: " << largest << ", floors reached: " << floors
            << ", objects at the end: " << objectCount() << ", log " << game.logPath() << std::endl;
  RecordProperty("largest_object_count", largest);
  RecordProperty("floors_reached", floors);

  // The knight is always there in one of its three stances.
  const size_t stances =
      game.objects("Player").size() + game.objects("Attack").size() + game.objects("Block").size();
  EXPECT_EQ(stances, 1u);
  // Enemies, coins and skulls of earlier rooms stay; particles and fireballs come and go.
  EXPECT_LT(largest, 3000);
  zn::GameManager::getInstance().shutDown();
  EXPECT_EQ(objectCount(), 0);
  EXPECT_EQ(countErrorLines(game.log()), 0);
}
