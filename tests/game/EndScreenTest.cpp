// The end of a run with game_over_screen: the end screen replaces play (nothing of it is
// left, and nothing it leaves behind on the way out), the run goes into the table, P goes
// to the start screen and a fresh press of P there starts a new game from the first room;
// Q quits.

#include "screens/EndScreen.h"
#include "GameTestObjects.h"
#include "actors/Bat.h"
#include "actors/SwordGuy.h"
#include "events/EventCoin.h"
#include "events/EventWeapon.h"
#include "hud/Points.h"
#include "items/Weapon.h"
#include "rooms/RoomRegistry.h"
#include "screens/GameStart.h"
#include "support/GameHarness.h"
#include "support/TestPaths.h"
#include "support/TorvReplay.h"
#include <zintar/core/GameManager.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using zn::KeyboardAction;

class EndScreenFlow : public ::testing::Test {
protected:
  EndScreenFlow()
      : scores_dir(zn_test::makeTempDir()),
        game(false, "game_over_screen:true,high_score_file:" + scores_dir + "/scores.txt,") {}

  void SetUp() override {
    ASSERT_TRUE(game.started());
    game.stopAtEnd();
    populateWorld();
    game.frame(zn::Key::P, KeyboardAction::KEY_PRESSED);
    game.frame(zn::Key::P, KeyboardAction::KEY_RELEASED);
    ASSERT_NE(game.only("Player"), nullptr);
  }

  SwordGuy *player() const { return dynamic_cast<SwordGuy *>(game.only("Player")); }

  // An enemy touches the knight until its last life is gone; the next step ends the run.
  void loseTheLastLife() {
    ASSERT_NE(player(), nullptr);
    while (player()->getLives() > 0) {
      zn::Vector beside = player()->getPosition();
      beside.setX(beside.getX() + 1);
      Dummy *p_enemy = new Dummy("Enemy", beside);
      zn::WorldManager::getInstance().moveObject(p_enemy, player()->getPosition());
      zn::WorldManager::getInstance().markForDelete(p_enemy);
    }
    game.step();
  }

  EndScreen *endScreen() const { return dynamic_cast<EndScreen *>(game.only("EndScreen")); }

  bool endScreenSays(const std::string &text) const {
    for (const std::string &line : endScreen()->getLines())
      if (line.find(text) != std::string::npos)
        return true;
    return false;
  }

  std::string scores_dir;
  zn_test::GameHarness game;
};

TEST_F(EndScreenFlow, TheEndScreenShowsTheRunAndTheTableHoldsIt) {
  EventCoin coin;
  zn::WorldManager::getInstance().onEvent(&coin);
  zn::WorldManager::getInstance().onEvent(&coin);
  Weapon strong{"Avg Swrd", 5, 6}, weak{"Rsty Swrd", 2, 2};
  EventWeapon strong_event(&strong), weak_event(&weak);
  zn::WorldManager::getInstance().onEvent(&strong_event);
  zn::WorldManager::getInstance().onEvent(&weak_event); // held later, but weaker
  loseTheLastLife();

  EXPECT_FALSE(zn::GameManager::getInstance().getGameOver());
  ASSERT_NE(endScreen(), nullptr);
  EXPECT_EQ("GAME OVER", endScreen()->getLines().front());
  EXPECT_TRUE(endScreenSays("points 10     floor 0"));
  EXPECT_TRUE(endScreenSays("best sword Avg Swrd (atk 5)     coins taken 2"));
  EXPECT_TRUE(endScreenSays("a new high score: number 1"));
  EXPECT_TRUE(endScreenSays(" 1.     10 points  floor   0  "));
  const std::string table = zn_test::readFile(scores_dir + "/scores.txt");
  EXPECT_EQ(0u, table.find("torv-scores 1\n10 0 ")) << table;
}

// Everything of play goes: the rooms, walls, knight, chest, enemies and HUD; an enemy's
// way out (a dropped coin, particles, a new knight after a stroke) leaves nothing either.
TEST_F(EndScreenFlow, NothingOfPlayIsLeftBehindTheEndScreen) {
  for (int i = 0; i < 20; i++)
    new Bat();
  game.frame(zn::Key::SPACE, KeyboardAction::KEY_PRESSED); // the knight mid-stroke
  ASSERT_NE(game.only("Attack"), nullptr);
  SwordGuy *p_knight = nullptr;
  // The stroke ends in a new knight; lose its lives once it is back.
  for (int i = 0; i < 20 && (p_knight = player()) == nullptr; i++)
    game.step();
  ASSERT_NE(p_knight, nullptr);
  new Bat(); // one more right before the end
  loseTheLastLife();
  game.steps(3);

  ASSERT_NE(endScreen(), nullptr);
  for (zn::Object *p_o : game.allObjects()) {
    const bool stays = p_o->getType() == "Pause" || p_o->getType() == "EndScreen" ||
                       dynamic_cast<GameStart *>(p_o) != nullptr;
    EXPECT_TRUE(stays) << "left behind: " << p_o->getType();
  }
}

TEST_F(EndScreenFlow, PGoesToTheStartScreenAndOnlyAFreshPressThereStartsANewGame) {
  EventCoin coin;
  zn::WorldManager::getInstance().onEvent(&coin);
  loseTheLastLife();
  ASSERT_NE(endScreen(), nullptr);
  // Keys held over from play do nothing.
  game.frame(zn::Key::P, KeyboardAction::KEY_DOWN);
  game.frame(zn::Key::Q, KeyboardAction::KEY_DOWN);
  ASSERT_NE(endScreen(), nullptr);
  EXPECT_FALSE(zn::GameManager::getInstance().getGameOver());

  game.frame(zn::Key::P, KeyboardAction::KEY_PRESSED);
  EXPECT_EQ(endScreen(), nullptr);
  GameStart *p_start = nullptr;
  for (zn::Object *p_o : game.allObjects())
    if (auto *p = dynamic_cast<GameStart *>(p_o))
      p_start = p;
  ASSERT_NE(p_start, nullptr);
  EXPECT_TRUE(p_start->isActive());
  // The same P, held and let go, does not start a game.
  game.frame(zn::Key::P, KeyboardAction::KEY_DOWN);
  game.frame(zn::Key::P, KeyboardAction::KEY_RELEASED);
  EXPECT_EQ(game.only("Player"), nullptr);

  game.frame(zn::Key::P, KeyboardAction::KEY_PRESSED);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(1, player()->getLives());
  EXPECT_FALSE(p_start->isActive());
  EXPECT_EQ(0, RoomRegistry::getInstance().getFloor());
  EXPECT_EQ(1, RoomRegistry::getInstance().getRoomCount());
  EXPECT_EQ(1u, game.objects("Corridor").size());
  const auto points = objectsOfClass<Points>(game);
  ASSERT_EQ(1u, points.size());
  EXPECT_EQ(0, dynamic_cast<Points *>(points.front())->getValue());

  // The second run ends too, and the table then holds both.
  loseTheLastLife();
  ASSERT_NE(endScreen(), nullptr);
  EXPECT_TRUE(endScreenSays("points 0     floor 0"));
  EXPECT_TRUE(endScreenSays("a new high score: number 2"));
  const std::string table = zn_test::readFile(scores_dir + "/scores.txt");
  EXPECT_EQ(3, zn_test::countOf(table, "\n")) << table;
}

TEST_F(EndScreenFlow, QOnTheEndScreenQuits) {
  loseTheLastLife();
  ASSERT_NE(endScreen(), nullptr);
  game.frame(zn::Key::Q, KeyboardAction::KEY_PRESSED);
  EXPECT_TRUE(zn::GameManager::getInstance().getGameOver());
}

} // namespace
