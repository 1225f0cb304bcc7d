// The start screen and the game's set-up: P starts play once, Q quits, and missing assets
// leave the game running.

#include "screens/GameStart.h"
#include "GameTestObjects.h"
#include "actors/SwordGuy.h"
#include "items/Chest.h"
#include "rooms/MapPiece.h"
#include "rooms/RoomRegistry.h"
#include "support/GameHarness.h"
#include <zintar/BuildOptions.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/resources/ResourceManager.h>

#include <gtest/gtest.h>

using zn::Key;
using zn::KeyboardAction;
using zn_test::GameHarness;

namespace {

// Checks the start screen and the loading of the game's assets through a started engine driven by
// GameHarness. StartScreenTest's SetUp fills the world before each test, and each test sends keys
// or frames and then counts what play has made with expectPlayObjects. The GameAssets tests load
// every resource and count the log's errors and warnings, first with the assets present and then
// with every load failing while play still goes on.
const char *const SPRITE_LABELS[] = {
    "corridor-0",    "corridor-1",    "corridor-2",    "corridor-3",    "corridor-4",
    "corridor-5",    "corridor-6",    "corridor-7",    "corridor-8",    "corridor-9",
    "corridor-10",   "collidable-0A", "collidable-0B", "collidable-2A", "collidable-2B",
    "collidable-2C", "collidable-2D", "collidable-2E", "collidable-3A", "collidable-3B",
    "collidable-3C", "collidable-4A", "collidable-4B", "collidable-4C", "collidable-4D",
    "collidable-5A", "collidable-5B", "collidable-6A", "collidable-6B", "collidable-6C",
    "collidable-9A", "chest",         "attack",        "block",         "bat",
    "skull",         "fireball",      "knight",        "coin",          "player",
    "life",          "powerup",       "gamestart"};
const char *const SOUND_LABELS[] = {"dead", "sword", "coin", "pUp", "pDown"};

// The start screen in a started engine.
class StartScreenTest : public ::testing::Test {
protected:
  GameHarness game;

  // A fatal failure here keeps the test body from running, so the tests can assume a started
  // engine whose world already holds the start screen and its Pause object.
  void SetUp() override {
    ASSERT_TRUE(game.started());
    game.stopAtEnd();
    populateWorld();
  }

  // The dynamic_cast gives null when the object found is not a GameStart.
  GameStart *startScreen() const { return dynamic_cast<GameStart *>(game.only("GameStart")); }

  // Counts of what play creates: rooms, knights, walls, chests, head-up-display objects.
  void expectPlayObjects(std::size_t count) {
    // Each room that play makes brings one corridor, one knight, three walls, one chest and four
    // head-up-display objects, so a count of 0 means that nothing of play exists yet.
    EXPECT_EQ(game.objects("Corridor").size(), count);
    EXPECT_EQ(game.objects("Player").size(), count);
    EXPECT_EQ(game.objects("Collidable").size(), 3 * count);
    EXPECT_EQ(objectsOfClass<Chest>(game).size(), count);
    EXPECT_EQ(game.objects("ViewObject").size(), 4 * count);
    // The registry counts rooms as int, so the size_t count is cast before the comparison.
    EXPECT_EQ(RoomRegistry::getInstance().getRoomCount(), static_cast<int>(count));
  }
};

} // namespace

TEST_F(StartScreenTest, WaitsAtTheCentreOfTheView) {
  GameStart *p_start = startScreen();
  ASSERT_NE(p_start, nullptr);
  EXPECT_TRUE(p_start->isActive());
  EXPECT_FLOAT_EQ(p_start->getPosition().getX(), 50);
  EXPECT_FLOAT_EQ(p_start->getPosition().getY(), 15);
  EXPECT_EQ(game.objects("Pause").size(), 1u);
  game.steps(5);
  expectPlayObjects(0);
  EXPECT_FALSE(zn::GameManager::getInstance().getGameOver());
}

// A second start would double every count; after P has gone down, held and come up, a fresh P two
// steps later must still leave one of each, with the first floor and an empty first room.
TEST_F(StartScreenTest, PStartsPlayExactlyOnce) {
  game.key(Key::P, KeyboardAction::KEY_PRESSED);
  expectPlayObjects(1);
  EXPECT_FALSE(startScreen()->isActive());
  game.key(Key::P, KeyboardAction::KEY_DOWN);
  game.key(Key::P, KeyboardAction::KEY_RELEASED);
  game.steps(2);
  game.frame(Key::P, KeyboardAction::KEY_PRESSED);
  expectPlayObjects(1);
  EXPECT_EQ(RoomRegistry::getInstance().getFloor(), 0);
  zn::Object *p_player = game.only("Player");
  ASSERT_NE(p_player, nullptr);
  EXPECT_FLOAT_EQ(p_player->getPosition().getX(), 50);
  EXPECT_FLOAT_EQ(p_player->getPosition().getY(), 15);
  EXPECT_EQ(game.objects("Enemy").size(), 0u);
  EXPECT_EQ(game.objects("Coin").size(), 0u);
  EXPECT_EQ(game.objects("PowerUp").size(), 0u);
}

// A P seen only as held down starts play too, without a pressed event first.
TEST_F(StartScreenTest, AHeldPStartsPlay) {
  game.frame(Key::P, KeyboardAction::KEY_DOWN);
  expectPlayObjects(1);
}

TEST_F(StartScreenTest, QQuitsWithoutMakingAnything) {
  game.key(Key::Q, KeyboardAction::KEY_RELEASED);
  EXPECT_TRUE(zn::GameManager::getInstance().getGameOver());
  expectPlayObjects(0);
}

// The handler returns 1 for a keyboard event even when its key does nothing, and 0 for a step
// event.
TEST_F(StartScreenTest, OtherKeysAndEventsAreIgnored) {
  GameStart *p_start = startScreen();
  zn::EventKeyboard other;
  other.setKey(Key::SPACE);
  other.setKeyboardAction(KeyboardAction::KEY_PRESSED);
  EXPECT_EQ(p_start->eventHandler(&other), 1);
  zn::EventStep step(1);
  EXPECT_EQ(p_start->eventHandler(&step), 0);
  game.frame(Key::W, KeyboardAction::KEY_DOWN);
  expectPlayObjects(0);
  EXPECT_TRUE(p_start->isActive());
  EXPECT_FALSE(zn::GameManager::getInstance().getGameOver());
}

TEST_F(StartScreenTest, QDuringPlayEndsTheGame) {
  game.frame(Key::P, KeyboardAction::KEY_PRESSED);
  game.frame(Key::Q, KeyboardAction::KEY_PRESSED);
  EXPECT_TRUE(zn::GameManager::getInstance().getGameOver());
}

// Every label the game uses must resolve to a loaded resource, with no error logged.
TEST(GameAssets, EveryLabelLoadsFromTheAssetFolders) {
  GameHarness game(true);
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  loadResources();
  zn::ResourceManager &resources = zn::ResourceManager::getInstance();
  for (const char *label : SPRITE_LABELS)
    EXPECT_NE(resources.getSprite(label), nullptr) << label;
  for (const char *label : SOUND_LABELS)
    EXPECT_NE(resources.getSound(label), nullptr) << label;
  EXPECT_NE(resources.getMusic("game_music"), nullptr);
  EXPECT_EQ(game.countLog("Error"), 0) << game.log();
  // Without SFML the one warning is that nothing plays.
  EXPECT_EQ(game.countLog("Warning"), ZN_WITH_SFML ? 0 : 1) << game.log();
}

// With the harness built with false every load fails: all 43 sprite labels log "not loaded", so
// that count follows the length of SPRITE_LABELS.
TEST(GameAssets, MissingAssetsLeaveTheGameRunning) {
  GameHarness game(false);
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  loadResources();
  EXPECT_EQ(game.countLog("not loaded"), 43);
  EXPECT_EQ(game.countLog("Cannot load sound"), 6);
  EXPECT_EQ(game.countLog("Cannot load music"), 1);
  populateWorld();
  game.frame(Key::P, KeyboardAction::KEY_PRESSED);
  ASSERT_NE(game.only("Player"), nullptr);
  // Six held D frames and an attack must still move the knight, from x 50 to 53, even though he
  // has no sprite.
  for (int frame = 0; frame < 6; frame++)
    game.frame(Key::D, KeyboardAction::KEY_DOWN);
  game.frame(Key::SPACE, KeyboardAction::KEY_PRESSED);
  game.steps(10);
  EXPECT_FLOAT_EQ(game.only("Player")->getPosition().getX(), 53);
  EXPECT_EQ(game.countLog("Sprite 'player' not found"), 4);
  EXPECT_EQ(game.countLog("Sprite 'corridor-0' not found"), 2);
  EXPECT_EQ(game.countLog("Music 'game_music' not found"), 1);
  EXPECT_EQ(game.countLog("Sound 'sword' not found"), 1);
  // Failed lookups during play are logged each time but never end the game.
  EXPECT_FALSE(zn::GameManager::getInstance().getGameOver());
}
