// The knight: walking, its three stances, lives, loot and power-ups, driven frame by frame
// in a headless engine.

#include "GameTestObjects.h"
#include "actors/AttackGuy.h"
#include "actors/BlockGuy.h"
#include "actors/SwordGuy.h"
#include "events/EventLife.h"
#include "events/EventLifeLost.h"
#include "events/EventLoot.h"
#include "events/EventPowerUp.h"
#include "items/Chest.h"
#include "items/PowerUp.h"
#include "rooms/Collidable.h"
#include "rooms/MapPiece.h"
#include "rooms/RoomRegistry.h"
#include "screens/GameStart.h"
#include "support/CoreTestSupport.h"
#include "support/GameHarness.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

#include <set>

using zn::Key;
using zn::KeyboardAction;
using zn_test::GameHarness;

namespace {

// The fixture never calls loadResources, so the first knight's music lookup finds nothing and logs
// this once; tests count it to show that knights made later by strokes or blocks do not repeat the
// lookup.
const char *const MUSIC_WARNING = "Music 'game_music' not found";

// A started engine with the first room and the first knight at its entry point (50, 15).
class PlayerTest : public ::testing::Test {
protected:
  GameHarness game;
  // Registered in SetUp, and its start point (50, 15) is where a knight that loses a life, but not
  // its last, is put back.
  MapPiece *p_room = nullptr;

  // The knight is made last, at the room's start coordinates, after the harness has started and
  // the room is registered.
  void SetUp() override {
    ASSERT_TRUE(game.started());
    game.stopAtEnd();
    p_room = new MapPiece();
    RoomRegistry::getInstance().addRoom(p_room);
    // Not kept in a field: a stroke or block takes the knight out of the world and a new SwordGuy
    // comes back afterwards, so tests look the knight up again through player().
    new SwordGuy(p_room->getStartX(), p_room->getStartY());
  }

  // The dynamic_cast gives null when only() returns null or an object of another class, so tests
  // ASSERT_NE on it wherever the knight may be absent, as during a stroke.
  SwordGuy *player() const { return dynamic_cast<SwordGuy *>(game.only("Player")); }

  // Lets the move countdown run out, so the next movement key moves at once.
  void settle() { game.steps(2); }

  // Goes through WorldManager::onEvent rather than to the knight directly, so the same call also
  // reaches whatever stands in for the knight, as the stroke test with a life event shows.
  void sendWorldEvent(const zn::Event &event) { zn::WorldManager::getInstance().onEvent(&event); }

  // Moves an object of the given type onto the knight with the world's collision handling.
  void touchPlayerWith(const std::string &type) {
    // The dummy starts one cell right of the knight, so moveObject makes a real move onto the
    // knight's cell and the world's collision handling runs between the two.
    zn::Vector beside = player()->getPosition();
    beside.setX(beside.getX() + 1);
    Dummy *p_dummy = new Dummy(type, beside);
    zn::WorldManager::getInstance().moveObject(p_dummy, player()->getPosition());
    // Marked for deletion at once, so the dummy is gone after the next step and cannot touch the
    // knight again in a later frame.
    zn::WorldManager::getInstance().markForDelete(p_dummy);
  }
};

// Exact float comparison: positions here are whole cells, so no tolerance is needed.
bool samePosition(zn::Vector a, zn::Vector b) {
  return a.getX() == b.getX() && a.getY() == b.getY();
}

} // namespace

TEST_F(PlayerTest, HeldKeyMovesOneCellEveryOtherFrameAndReportsEachPosition) {
  EventRecorder *p_recorder = new EventRecorder({MOVE_EVENT});
  // With D held every frame, x goes 50, 50, 51, 51 and so on: the first frame does not move, then
  // one cell every second frame. A move event is recorded every frame, even when x has not
  // changed, so eight frames give eight events.
  const float expected_x[] = {50, 50, 51, 51, 52, 52, 53, 53};
  for (float x : expected_x) {
    game.frame(Key::D, KeyboardAction::KEY_DOWN);
    EXPECT_FLOAT_EQ(player()->getPosition().getX(), x);
  }
  ASSERT_EQ(p_recorder->moves.size(), 8u);
  for (std::size_t i = 0; i < 8; i++)
    EXPECT_FLOAT_EQ(p_recorder->moves[i].getX(), expected_x[i]) << "move event " << i;
}

// One row of the key table: the knight is placed at (start_x, 15), dx and dy are the expected
// change after one key event, and sends_move says whether exactly one MOVE_EVENT is recorded.
struct KeyCase {
  const char *name;
  Key key;
  KeyboardAction action;
  float start_x;
  bool sends_move;
  float dx;
  float dy;
};

TEST_F(PlayerTest, MovementKeysMoveAndReportAsTabled) {
  // Only KEY_DOWN moves. D, W and S report a move even on a press or release, A and E report none,
  // and A held at x 0.5 is refused without an event while at x 1 it still steps to 0.
  const KeyCase cases[] = {
      {"D held", Key::D, KeyboardAction::KEY_DOWN, 50, true, 1, 0},
      {"D pressed", Key::D, KeyboardAction::KEY_PRESSED, 50, true, 0, 0},
      {"D released", Key::D, KeyboardAction::KEY_RELEASED, 50, true, 0, 0},
      {"W held", Key::W, KeyboardAction::KEY_DOWN, 50, true, 0, -1},
      {"W pressed", Key::W, KeyboardAction::KEY_PRESSED, 50, true, 0, 0},
      {"S held", Key::S, KeyboardAction::KEY_DOWN, 50, true, 0, 1},
      {"S released", Key::S, KeyboardAction::KEY_RELEASED, 50, true, 0, 0},
      {"A held", Key::A, KeyboardAction::KEY_DOWN, 50, true, -1, 0},
      {"A held at x 1", Key::A, KeyboardAction::KEY_DOWN, 1, true, -1, 0},
      {"A held below x 1", Key::A, KeyboardAction::KEY_DOWN, 0.5f, false, 0, 0},
      {"A pressed", Key::A, KeyboardAction::KEY_PRESSED, 50, false, 0, 0},
      {"A released", Key::A, KeyboardAction::KEY_RELEASED, 50, false, 0, 0},
      {"E held", Key::E, KeyboardAction::KEY_DOWN, 50, false, 0, 0},
  };
  EventRecorder *p_recorder = new EventRecorder({MOVE_EVENT});
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Y is reset to 15 on every row, so dy is always measured from the same row, whatever the
    // previous row did.
    player()->setPosition(zn::Vector(c.start_x, 15));
    // The countdown left by the previous row is run out, so this row's key can move at once.
    settle();
    // Cleared after settle, so only the event caused by this row's key is counted.
    p_recorder->moves.clear();
    game.key(c.key, c.action);
    const zn::Vector now = player()->getPosition();
    EXPECT_FLOAT_EQ(now.getX(), c.start_x + c.dx);
    EXPECT_FLOAT_EQ(now.getY(), 15 + c.dy);
    // ASSERT, so front() below is never reached on an empty vector.
    ASSERT_EQ(p_recorder->moves.size(), c.sends_move ? 1u : 0u);
    if (c.sends_move) {
      EXPECT_TRUE(samePosition(p_recorder->moves.front(), now));
    }
  }
}

// A collidable at (51, 15) stands in the knight's way from (50, 15). The knight stays, yet the
// countdown is reset to 2 and one move event is still sent, carrying the unchanged x 50.
TEST_F(PlayerTest, WallRefusesTheMoveButTheCountdownRestarts) {
  new Collidable("0A", 51, 15);
  EventRecorder *p_recorder = new EventRecorder({MOVE_EVENT});
  settle();
  ASSERT_EQ(player()->getMoveCountdown(), 0);
  game.key(Key::D, KeyboardAction::KEY_DOWN);
  EXPECT_FLOAT_EQ(player()->getPosition().getX(), 50);
  EXPECT_EQ(player()->getMoveCountdown(), 2);
  ASSERT_EQ(p_recorder->moves.size(), 1u);
  EXPECT_FLOAT_EQ(p_recorder->moves.front().getX(), 50);
}

// After one EventLife the knight has 2 lives. The stroke object takes the knight's weapon, lives
// and place. For nine steps it stays and no Player exists; on the tenth step it goes and a knight
// returns with the same three.
TEST_F(PlayerTest, StrokeLastsExactlyTenStepsAndKeepsWeaponAndLives) {
  sendWorldEvent(EventLife());
  SwordGuy *p_before = player();
  Weapon *p_weapon = p_before->getWeapon();
  const zn::Vector place(40, 12);
  p_before->setPosition(place);
  game.key(Key::SPACE, KeyboardAction::KEY_PRESSED);
  AttackGuy *p_attack = dynamic_cast<AttackGuy *>(game.only("Attack"));
  ASSERT_NE(p_attack, nullptr);
  EXPECT_EQ(p_attack->getWeapon(), p_weapon);
  EXPECT_EQ(p_attack->getAttack(), 1);
  EXPECT_EQ(p_attack->getLives(), 2);
  EXPECT_TRUE(samePosition(p_attack->getPosition(), place));

  for (int step = 1; step <= 9; step++) {
    game.step();
    ASSERT_NE(game.only("Attack"), nullptr) << "step " << step;
    EXPECT_EQ(game.objects("Player").size(), 0u) << "step " << step;
  }
  game.step();
  EXPECT_EQ(game.objects("Attack").size(), 0u);
  SwordGuy *p_after = player();
  ASSERT_NE(p_after, nullptr);
  EXPECT_EQ(p_after->getWeapon(), p_weapon);
  EXPECT_EQ(p_after->getLives(), 2);
  EXPECT_TRUE(samePosition(p_after->getPosition(), place));
  // Only the first knight looks the music up (and here finds none).
  EXPECT_EQ(game.countLog(MUSIC_WARNING), 1);
  // One stroke was made, so the sword sound is looked up exactly once.
  EXPECT_EQ(game.countLog("Sound 'sword' not found"), 1);
}

// Only KEY_PRESSED makes a stroke: a held or released space leaves the knight as it is.
TEST_F(PlayerTest, SpaceActsOnThePressOnly) {
  game.frame(Key::SPACE, KeyboardAction::KEY_DOWN);
  game.frame(Key::SPACE, KeyboardAction::KEY_RELEASED);
  EXPECT_EQ(game.objects("Attack").size(), 0u);
  EXPECT_NE(player(), nullptr);
}

// A press alone does nothing, and the first KEY_DOWN makes the block. The same BlockGuy stays
// through 40 held frames, and the release brings back a knight with the same weapon, 1 life and x
// 50.
TEST_F(PlayerTest, BlockHoldsWhileBIsHeldAndEndsOnRelease) {
  Weapon *p_weapon = player()->getWeapon();
  game.frame(Key::B, KeyboardAction::KEY_PRESSED);
  EXPECT_EQ(game.objects("Block").size(), 0u) << "a press alone does not block";
  game.frame(Key::B, KeyboardAction::KEY_DOWN);
  BlockGuy *p_block = dynamic_cast<BlockGuy *>(game.only("Block"));
  ASSERT_NE(p_block, nullptr);
  EXPECT_EQ(p_block->getWeapon(), p_weapon);
  for (int frame = 0; frame < 40; frame++)
    game.frame(Key::B, KeyboardAction::KEY_DOWN);
  EXPECT_EQ(game.only("Block"), p_block);
  EXPECT_EQ(game.objects("Player").size(), 0u);

  game.frame(Key::B, KeyboardAction::KEY_RELEASED);
  EXPECT_EQ(game.objects("Block").size(), 0u);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->getWeapon(), p_weapon);
  EXPECT_EQ(player()->getLives(), 1);
  EXPECT_FLOAT_EQ(player()->getPosition().getX(), 50);
  // The knight made when the block ends does not look the music up again.
  EXPECT_EQ(game.countLog(MUSIC_WARNING), 1);
}

// Q is ignored during a stroke (as a press) and during a block (as a release). steps(10) ends the
// stroke before the block begins, and only in the normal stance does the Q release end the game.
TEST_F(PlayerTest, QuitWorksOnlyInTheNormalStance) {
  game.frame(Key::SPACE, KeyboardAction::KEY_PRESSED);
  game.frame(Key::Q, KeyboardAction::KEY_PRESSED);
  EXPECT_FALSE(zn::GameManager::getInstance().getGameOver()) << "during a stroke";
  game.steps(10);
  game.frame(Key::B, KeyboardAction::KEY_DOWN);
  ASSERT_NE(game.only("Block"), nullptr);
  game.frame(Key::Q, KeyboardAction::KEY_RELEASED);
  EXPECT_FALSE(zn::GameManager::getInstance().getGameOver()) << "during a block";
  game.frame(Key::B, KeyboardAction::KEY_RELEASED);
  ASSERT_NE(player(), nullptr);
  game.key(Key::Q, KeyboardAction::KEY_RELEASED);
  EXPECT_TRUE(zn::GameManager::getInstance().getGameOver());
}

// All three keys are sent before the single step: the stroke wins, no block is made, the D is not
// acted on, and ten steps later exactly one knight is back.
TEST_F(PlayerTest, StrokeAndBlockInOneFrameMakeOnlyOneStance) {
  game.key(Key::SPACE, KeyboardAction::KEY_PRESSED);
  game.key(Key::B, KeyboardAction::KEY_DOWN);
  game.key(Key::D, KeyboardAction::KEY_DOWN);
  game.step();
  EXPECT_EQ(game.objects("Attack").size(), 1u);
  EXPECT_EQ(game.objects("Block").size(), 0u);
  game.steps(10);
  EXPECT_EQ(game.objects("Attack").size(), 0u);
  EXPECT_EQ(game.objects("Player").size(), 1u);
}

// The first contact takes lives from 2 to 1, logs one lives line and puts the knight back at (50,
// 15). The last contact leaves it where it is, and game over is set only on the step that follows.
TEST_F(PlayerTest, EnemyContactCostsALifeAndTheLastOneEndsTheGame) {
  EventRecorder *p_recorder = new EventRecorder({LIFE_LOST_EVENT});
  sendWorldEvent(EventLife());
  ASSERT_EQ(player()->getLives(), 2);
  player()->setPosition(zn::Vector(70, 10));
  touchPlayerWith("Enemy");
  EXPECT_EQ(player()->getLives(), 1);
  EXPECT_EQ(p_recorder->count(LIFE_LOST_EVENT), 1);
  EXPECT_TRUE(samePosition(player()->getPosition(), zn::Vector(50, 15)))
      << "sent back to the entry point";
  EXPECT_EQ(game.countLog("lives : 1"), 1);
  // A new frame, so the second contact is counted on its own.
  game.step();

  player()->setPosition(zn::Vector(70, 10));
  touchPlayerWith("Enemy");
  EXPECT_EQ(player()->getLives(), 0);
  EXPECT_EQ(p_recorder->count(LIFE_LOST_EVENT), 2);
  EXPECT_TRUE(samePosition(player()->getPosition(), zn::Vector(70, 10))) << "stays put";
  EXPECT_EQ(game.countLog("lives : 0"), 1);
  EXPECT_FALSE(zn::GameManager::getInstance().getGameOver());
  game.step();
  EXPECT_TRUE(zn::GameManager::getInstance().getGameOver());
}

// The knight has 5 lives. Three reports between the same bat and the knight in one frame cost one
// life; a different enemy in that frame costs another, so 5 becomes 3 with two events and two log
// lines.
TEST_F(PlayerTest, OneEnemyContactCostsOneLifePerFrame) {
  EventRecorder *p_recorder = new EventRecorder({LIFE_LOST_EVENT});
  for (int i = 0; i < 4; i++)
    sendWorldEvent(EventLife());
  ASSERT_EQ(player()->getLives(), 5);
  Dummy *p_bat = new Dummy("Enemy", zn::Vector(70, 10));
  Dummy *p_other = new Dummy("Enemy", zn::Vector(70, 12));
  // The world reports the touch once for the bat's move and once for the knight's.
  const zn::EventCollision bat_moved(p_bat, player(), player()->getPosition());
  const zn::EventCollision knight_moved(player(), p_bat, player()->getPosition());
  const zn::EventCollision other(p_other, player(), player()->getPosition());
  player()->eventHandler(&bat_moved);
  player()->eventHandler(&knight_moved);
  player()->eventHandler(&bat_moved);
  EXPECT_EQ(player()->getLives(), 4) << "one bat, one frame: one life";
  // Another enemy in the same frame is a contact of its own.
  player()->eventHandler(&other);
  EXPECT_EQ(player()->getLives(), 3);
  EXPECT_EQ(p_recorder->count(LIFE_LOST_EVENT), 2);
  EXPECT_EQ(game.countLog("lives : "), 2);

  // The next frame the same bat costs a life again.
  game.step();
  // Both reports for the same bat again, now in a new frame: one more life, 3 becomes 2.
  player()->eventHandler(&knight_moved);
  player()->eventHandler(&bat_moved);
  EXPECT_EQ(player()->getLives(), 2);
}

// Starting from 3 lives, a skull costs nothing and an enemy and a fireball cost one each, leaving
// 1. Only the enemy writes a "lives : " line.
TEST_F(PlayerTest, EnemyAndFireballInOneFrameCostTwoLivesSkullNone) {
  EventRecorder *p_recorder = new EventRecorder({LIFE_LOST_EVENT});
  sendWorldEvent(EventLife());
  sendWorldEvent(EventLife());
  ASSERT_EQ(player()->getLives(), 3);
  touchPlayerWith("Skull");
  EXPECT_EQ(player()->getLives(), 3);
  touchPlayerWith("Enemy");
  touchPlayerWith("Fireball");
  EXPECT_EQ(player()->getLives(), 1);
  EXPECT_EQ(p_recorder->count(LIFE_LOST_EVENT), 2);
  EXPECT_EQ(game.countLog("lives : "), 1) << "a fireball writes no lives line";
}

TEST_F(PlayerTest, StrokeAndBlockStancesAreNotHurt) {
  EventRecorder *p_recorder = new EventRecorder({LIFE_LOST_EVENT});
  SwordGuy *p_old = player();
  game.key(Key::SPACE, KeyboardAction::KEY_PRESSED);
  // The old knight stays in the world until the end of the frame; an enemy reaching it
  // then must not cost the knight (now striking) a life.
  zn::EventCollision on_old(new Dummy("Enemy", zn::Vector(5, 5)), p_old, p_old->getPosition());
  // The knight has already handed over to the stroke when this contact arrives, so it keeps its
  // single life and sends no LIFE_LOST_EVENT.
  p_old->eventHandler(&on_old);
  EXPECT_EQ(p_old->getLives(), 1);
  game.step();
  AttackGuy *p_attack = dynamic_cast<AttackGuy *>(game.only("Attack"));
  ASSERT_NE(p_attack, nullptr);
  zn::Vector beside = p_attack->getPosition();
  beside.setX(beside.getX() + 1);
  Dummy *p_enemy = new Dummy("Enemy", beside);
  // An enemy moved onto the stroke itself costs nothing either, and the game goes on.
  zn::WorldManager::getInstance().moveObject(p_enemy, p_attack->getPosition());
  EXPECT_EQ(p_recorder->count(LIFE_LOST_EVENT), 0);
  EXPECT_EQ(p_attack->getLives(), 1);
  EXPECT_FALSE(zn::GameManager::getInstance().getGameOver());
}

TEST_F(PlayerTest, LifeEventRaisesLivesAlsoDuringAStroke) {
  sendWorldEvent(EventLife());
  EXPECT_EQ(player()->getLives(), 2);
  game.key(Key::SPACE, KeyboardAction::KEY_PRESSED);
  // A life awarded while the knight strikes is kept by the knight that follows.
  sendWorldEvent(EventLife());
  // Ten steps end the stroke, so player() finds the new knight.
  game.steps(10);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->getLives(), 3);
}

// Two loot events for one chest in the same frame give the sword once: one weapon event, and the
// chest is gone after the next step.
TEST_F(PlayerTest, LootTakesTheChestsSwordOnce) {
  EventRecorder *p_recorder = new EventRecorder({WEAPON_EVENT});
  Chest *p_chest = new Chest();
  Weapon *p_sword = p_chest->getWeapon();
  ASSERT_NE(p_sword, nullptr);
  const int chest_id = p_chest->getId();
  sendWorldEvent(EventLoot(p_chest));
  // A second loot of the same chest must not send a second weapon event.
  sendWorldEvent(EventLoot(p_chest)); // touched twice in one frame
  EXPECT_EQ(player()->getWeapon(), p_sword);
  EXPECT_TRUE(player()->hasWeapon());
  ASSERT_EQ(p_recorder->weapons.size(), 1u);
  EXPECT_EQ(p_recorder->weapons.front(), p_sword);
  game.step();
  for (zn::Object *p_object : objectsOfClass<Chest>(game))
    EXPECT_NE(p_object->getId(), chest_id) << "the looted chest is removed";
  EXPECT_EQ(player()->getWeapon(), p_sword);
  EXPECT_EQ(player()->getWeapon()->name, p_sword->name);
}

// The knight that struck has given its weapon away, so the loot is refused and the sword stays in
// the chest. The stroke keeps the old weapon and hands it on to the next knight.
TEST_F(PlayerTest, LootReachingAKnightThatHasStruckStaysInTheChest) {
  Weapon *p_weapon = player()->getWeapon();
  Chest *p_chest = new Chest();
  Weapon *p_sword = p_chest->getWeapon();
  game.key(Key::SPACE, KeyboardAction::KEY_PRESSED);
  // The old knight has handed its weapon to the stroke and only waits for its deletion.
  sendWorldEvent(EventLoot(p_chest));
  EXPECT_EQ(p_chest->getWeapon(), p_sword);
  auto *p_attack = dynamic_cast<AttackGuy *>(game.only("Attack"));
  ASSERT_NE(p_attack, nullptr);
  EXPECT_EQ(p_attack->getWeapon(), p_weapon);
  game.steps(10);
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(player()->getWeapon(), p_weapon);
}

TEST_F(PlayerTest, KnightHandedNoWeaponFightsWithFists) {
  const zn::Vector where = player()->getPosition();
  // The old knight is deleted first, so only() finds just the new one.
  zn::WorldManager::getInstance().markForDelete(player());
  game.step();
  // Made with a null weapon: the knight still gets a DEFAULT weapon with attack 1 and durability
  // 0.
  new SwordGuy(where, nullptr, 1);
  ASSERT_NE(player(), nullptr);
  ASSERT_NE(player()->getWeapon(), nullptr);
  EXPECT_EQ(player()->getWeapon()->name, "DEFAULT");
  EXPECT_EQ(player()->getWeapon()->attack, 1);
  EXPECT_EQ(player()->getWeapon()->durability, 0);
  game.key(Key::SPACE, KeyboardAction::KEY_PRESSED);
  EXPECT_EQ(game.objects("Attack").size(), 1u) << "a knight without a weapon still strikes";
}

// With durability 0 a power-up changes nothing and sends no weapon event. Once durability is 3 and
// a step has run, each power-up changes attack or durability by its own amount and sends one
// weapon event.
TEST_F(PlayerTest, PowerUpActsOnlyOnAHeldWeapon) {
  EventRecorder *p_recorder = new EventRecorder({WEAPON_EVENT});
  Weapon *p_weapon = player()->getWeapon();
  PowerUp *p_power = new PowerUp();
  sendWorldEvent(EventPowerUp(p_power));
  EXPECT_EQ(p_weapon->attack, 1);
  EXPECT_EQ(p_weapon->durability, 0);
  EXPECT_EQ(p_recorder->weapons.size(), 0u);

  p_weapon->durability = 3; // as a looted sword would have
  // The step is needed because hasWeapon follows durability only after a frame, as the next test
  // shows.
  game.step();
  ASSERT_TRUE(player()->hasWeapon());
  // A power-up draws what it changes from the time of day: a fake clock moves on a second
  // between power-ups until both an attack and a durability one have acted.
  zn_test::FakeTimeSource clock;
  int attack = 1;
  int durability = 3;
  std::set<bool> kinds;
  std::size_t used = 0;
  // Stops as soon as both kinds have acted, with at most 20 tries; used counts the power-ups
  // actually sent.
  for (int second = 0; second < 20 && kinds.size() < 2; second++) {
    PowerUp *p_next = new PowerUp();
    used++;
    (p_next->affectsAttack() ? attack : durability) += p_next->getAmount();
    kinds.insert(p_next->affectsAttack());
    sendWorldEvent(EventPowerUp(p_next));
    EXPECT_EQ(p_weapon->attack, attack) << "second " << second;
    EXPECT_EQ(p_weapon->durability, durability) << "second " << second;
    clock.advanceMilliseconds(1000);
  }
  EXPECT_EQ(kinds.size(), 2u) << "twenty seconds of power-ups changed only one value";
  ASSERT_EQ(p_recorder->weapons.size(), used) << "one weapon event per power-up";
  for (const Weapon *p_sent : p_recorder->weapons)
    EXPECT_EQ(p_sent, p_weapon);
}

// Each change of durability shows in hasWeapon only after a step: 2 gives true, -1 keeps the
// previous true, and 0 gives false.
TEST_F(PlayerTest, WeaponDurabilityDecidesWhetherPowerUpsApply) {
  Weapon *p_weapon = player()->getWeapon();
  p_weapon->durability = 2;
  game.step();
  EXPECT_TRUE(player()->hasWeapon());
  p_weapon->durability = -1; // a lowered sword keeps its state
  game.step();
  EXPECT_TRUE(player()->hasWeapon());
  p_weapon->durability = 0;
  game.step();
  EXPECT_FALSE(player()->hasWeapon());
}

// Object ids come one after another: if ending the stroke during shutDown had made a knight, the
// marker made afterwards would not get last_id + 1.
TEST_F(PlayerTest, WorldShutDownMakesNoNewKnight) {
  game.key(Key::SPACE, KeyboardAction::KEY_PRESSED);
  game.step();
  ASSERT_NE(game.only("Attack"), nullptr);
  const int last_id = (new Dummy("Marker", zn::Vector(1, 1)))->getId();
  zn::WorldManager::getInstance().shutDown();
  // Made on the stack after shutdown, only to read the next id.
  Dummy after("Marker", zn::Vector(1, 1));
  EXPECT_EQ(after.getId(), last_id + 1) << "no knight was made while the world shut down";
}

// With resources loaded and log level 5, the music plays once with the first knight. The knights
// that follow a stroke and a block do not start it again, and the one stroke plays its sound once.
TEST(PlayerMusic, StartsWithTheFirstKnightOnly) {
  GameHarness game(true);
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  loadResources();
  zn::LogManager::getInstance().setLogLevel(5); // shows the audio traces
  MapPiece *p_room = new MapPiece();
  RoomRegistry::getInstance().addRoom(p_room);
  new SwordGuy(p_room->getStartX(), p_room->getStartY());
  EXPECT_EQ(game.countLog("Music::play(): Playing music."), 1);
  game.steps(2);
  game.frame(Key::SPACE, KeyboardAction::KEY_PRESSED);
  game.steps(10);
  game.frame(Key::B, KeyboardAction::KEY_DOWN);
  game.frame(Key::B, KeyboardAction::KEY_RELEASED);
  ASSERT_NE(game.only("Player"), nullptr);
  EXPECT_EQ(game.objects("Attack").size() + game.objects("Block").size(), 0u);
  EXPECT_EQ(game.countLog("Music::play(): Playing music."), 1) << "the music is not restarted";
  EXPECT_EQ(game.countLog("Sound::play(): Playing sound."), 1) << "the sword stroke's sound";
}
