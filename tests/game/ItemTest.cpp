// Chests, coins and power-ups in a headless 100 x 30 world, driven by events and steps.

#include "GameTestObjects.h"
#include "actors/SwordGuy.h"
#include "events/EventCoin.h"
#include "events/EventLoot.h"
#include "events/EventMap.h"
#include "events/EventPowerUp.h"
#include "events/EventWeapon.h"
#include "hud/Points.h"
#include "items/Chest.h"
#include "items/Coin.h"
#include "items/PowerUp.h"
#include "items/Weapon.h"
#include "rooms/RoomRegistry.h"
#include "support/BlockSprite.h"
#include "support/CoreTestSupport.h"
#include "support/GameHarness.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/EventOut.h>
#include <zintar/core/LogManager.h>
#include <zintar/effects/Particle.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

using zn_test::GameHarness;

namespace {

// Every test here builds this harness, which also sets the log manager's flush flag before the
// test body runs.
struct Game : GameHarness {
  Game() { zn::LogManager::getInstance().setFlush(true); }
};

// The toucher walking onto the item, as the world reports it to the item.
void touch(zn::Object *p_item, zn::Object *p_toucher) {
  // The collision is built with the toucher first and the item second, at the item's position. It
  // goes straight to the item's handler, bypassing the world's collision detection, so a test can
  // touch the same item twice in one frame.
  zn::EventCollision collision(p_toucher, p_item, p_item->getPosition());
  p_item->eventHandler(&collision);
}

// Chests are looked for among the objects the harness lists under "(Undefined)", and dynamic_cast
// keeps only those that are Chest.
std::vector<Chest *> chests(const GameHarness &game) {
  std::vector<Chest *> found;
  for (zn::Object *p_o : game.objects("(Undefined)")) {
    if (Chest *p_chest = dynamic_cast<Chest *>(p_o)) {
      found.push_back(p_chest);
    }
  }
  return found;
}

// The names a chest may hold on a floor, and the ranges of each sword.
struct SwordCase {
  // The floor number passed to Chest::rollSword.
  int floor;
  // The exact set of sword names expected over the minute of rolls: each roll must be one of them,
  // and each must come up at least once.
  std::set<std::string> names;
};

// Two swords count as the same only when name, attack and durability all match.
bool sameSword(const Weapon &a, const Weapon &b) {
  return a.name == b.name && a.attack == b.attack && a.durability == b.durability;
}

// Bounds are inclusive and looked up by name; for example, an "Avg Swrd" passes with attack 2 to 5
// and durability 6 to 7. A name not in the table adds a failure instead of passing silently.
void expectSwordRanges(const Weapon &w) {
  struct Range {
    const char *name;
    int attack_min, attack_max, durability_min, durability_max;
  };
  const Range ranges[] = {{"Rsty Swrd", 2, 3, 2, 3},  {"Dull Swrd", 2, 3, 3, 4},
                          {"Avg Swrd", 2, 5, 6, 7},   {"Shrpnd Swrd", 2, 3, 7, 8},
                          {"Blssd Swrd", 4, 5, 7, 8}, {"Dvne Swrd", 6, 7, 9, 11}};
  for (const Range &r : ranges) {
    if (w.name == r.name) {
      EXPECT_GE(w.attack, r.attack_min) << w.name;
      EXPECT_LE(w.attack, r.attack_max) << w.name;
      EXPECT_GE(w.durability, r.durability_min) << w.name;
      EXPECT_LE(w.durability, r.durability_max) << w.name;
      return;
    }
  }
  ADD_FAILURE() << "unknown sword " << w.name;
}

} // namespace

class ItemSword : public ::testing::TestWithParam<SwordCase> {};

// A minute of rolls, one a second under a fake clock (every roll re-seeds from the time of
// day): only the floor's swords come up, and each of them does.
TEST_P(ItemSword, RollsTheSwordsOfTheFloor) {
  const SwordCase c = GetParam();
  // Rolls read their seed from this clock, so stepping it 1000 ms per loop gives each of the 60
  // rolls its own second.
  zn_test::FakeTimeSource clock;
  std::set<std::string> rolled;
  for (int second = 0; second < 60; second++) {
    const std::unique_ptr<Weapon> p_sword = Chest::rollSword(c.floor);
    ASSERT_NE(p_sword, nullptr);
    EXPECT_EQ(c.names.count(p_sword->name), 1u) << p_sword->name << " on floor " << c.floor;
    expectSwordRanges(*p_sword);
    rolled.insert(p_sword->name);
    clock.advanceMilliseconds(1000);
  }
  // Set equality checks both rules at once: no name outside the floor's set, and none of the
  // floor's names missing.
  EXPECT_EQ(rolled, c.names) << "on floor " << c.floor;
}

// The cases mark the floor ranges: floor 0 gives only the rusty sword; 1 and 9 give rusty or dull;
// 10 gives dull or average; 29 gives average or sharpened; 30 gives sharpened or blessed; 40 and
// 400 give blessed or divine.
INSTANTIATE_TEST_SUITE_P(Floors, ItemSword,
                         ::testing::Values(SwordCase{0, {"Rsty Swrd"}},
                                           SwordCase{1, {"Rsty Swrd", "Dull Swrd"}},
                                           SwordCase{9, {"Rsty Swrd", "Dull Swrd"}},
                                           SwordCase{10, {"Dull Swrd", "Avg Swrd"}},
                                           SwordCase{29, {"Avg Swrd", "Shrpnd Swrd"}},
                                           SwordCase{30, {"Shrpnd Swrd", "Blssd Swrd"}},
                                           SwordCase{40, {"Blssd Swrd", "Dvne Swrd"}},
                                           SwordCase{400, {"Blssd Swrd", "Dvne Swrd"}}));

// The chest of the room that floor ten begins with is made before the floor count rises,
// so its sword is rolled for floor nine. A roll depends only on the floor and the second
// (it re-seeds from the time of day), so under a fake clock the chest must hold exactly
// what a roll for floor nine gives in that second, in a second where floor ten's differs.
TEST(Item, ChestFoundOnFloorTenIsRolledWithFloorNine) {
  Game game;
  ASSERT_TRUE(game.started());
  zn_test::FakeTimeSource clock;
  RoomRegistry &registry = RoomRegistry::getInstance();
  for (int second = 0; second < 50; second++) {
    // The clock moves before the rolls and not again until the chest is made, so both rolls and
    // the chest fall in the same second.
    clock.advanceMilliseconds(1000);
    const std::unique_ptr<Weapon> p_nine = Chest::rollSword(9);
    const std::unique_ptr<Weapon> p_ten = Chest::rollSword(10);
    if (sameSword(*p_nine, *p_ten))
      continue; // this second cannot tell the floors apart
    // Each try starts the registry from scratch and builds rooms until the floor count reads 9.
    registry.reset();
    while (registry.getFloor() < 9)
      registry.genNewRoom();
    // Chests from earlier rooms are marked and removed by the step, so the only chest counted
    // afterwards is the one the floor-ten room makes.
    for (Chest *p_chest : chests(game))
      zn::WorldManager::getInstance().markForDelete(p_chest);
    game.step();
    registry.genNewRoom();
    // One more room must take the count to exactly 10; the chest made in that room is the one
    // compared.
    ASSERT_EQ(registry.getFloor(), 10);
    const std::vector<Chest *> made = chests(game);
    if (made.empty())
      continue; // no chest in this room
    ASSERT_EQ(made.size(), 1u);
    const Weapon &found = *made.front()->getWeapon();
    EXPECT_TRUE(sameSword(found, *p_nine))
        << found.name << " " << found.attack << "/" << found.durability << ", floor nine rolls "
        << p_nine->name << " " << p_nine->attack << "/" << p_nine->durability;
    // The first second that can tell the floors apart and has a chest settles the test.
    return;
  }
  FAIL() << "no second made a chest that tells floor nine from floor ten";
}

// A chest made with no rooms built yet must hold the rusty sword, within its ranges.
TEST(Item, FirstChestHoldsARustySwordAndIsPlacedOnAFreeSpot) {
  Game game;
  ASSERT_TRUE(game.started());
  Chest *p_chest = new Chest;
  EXPECT_EQ(p_chest->getWeapon()->name, "Rsty Swrd");
  expectSwordRanges(*p_chest->getWeapon());
  EXPECT_EQ(p_chest->getAltitude(), 1);
  EXPECT_EQ(p_chest->getSolidness(), zn::SOFT);
  // In an empty world the chest lands on row 30.
  EXPECT_FLOAT_EQ(p_chest->getPosition().getY(), 30) << "the bottom row is free";
}

// Touching twice gives one loot event and one weapon event. The player then holds the very pointer
// the chest held, the chest holds nothing, and after the step the chest is gone while the sword
// can still be read through the player.
TEST(Item, ChestHandsItsSwordOverOnceAndTheOldRecordIsReleased) {
  Game game;
  ASSERT_TRUE(game.started());
  EventRecorder *p_recorder = new EventRecorder({LOOT_EVENT, WEAPON_EVENT});
  SwordGuy *p_player = new SwordGuy(20, 10);
  Chest *p_chest = new Chest;
  Weapon *p_sword = p_chest->getWeapon();
  touch(p_chest, p_player);
  touch(p_chest, p_player); // again in the same frame: nothing more to take
  EXPECT_EQ(p_recorder->count(LOOT_EVENT), 1);
  EXPECT_EQ(p_recorder->count(WEAPON_EVENT), 1);
  EXPECT_EQ(p_player->getWeapon(), p_sword);
  EXPECT_TRUE(p_player->hasWeapon());
  EXPECT_EQ(p_chest->getWeapon(), nullptr);
  game.step();
  EXPECT_TRUE(chests(game).empty()) << "the player marks the chest";
  EXPECT_EQ(p_player->getWeapon()->name, p_sword->name) << "still alive after the chest is gone";
}

// Touchers of type "Attack", "Block" and "Enemy" take nothing: no event is sent, and chest, coin
// and power-up all survive the step.
TEST(Item, OnlyThePlayerInItsNormalStanceTakesItems) {
  Game game;
  ASSERT_TRUE(game.started());
  EventRecorder *p_recorder = new EventRecorder({LOOT_EVENT, COIN_EVENT, POWER_EVENT});
  Chest *p_chest = new Chest;
  Coin *p_coin = new Coin(zn::Vector(40, 10));
  PowerUp *p_power = new PowerUp;
  for (const char *type : {"Attack", "Block", "Enemy"}) {
    Dummy other(type, zn::Vector(1, 1));
    touch(p_chest, &other);
    touch(p_coin, &other);
    touch(p_power, &other);
  }
  game.step();
  EXPECT_TRUE(p_recorder->received.empty());
  EXPECT_EQ(chests(game).size(), 1u);
  EXPECT_EQ(game.objects("Coin").size(), 1u);
  EXPECT_EQ(game.objects("PowerUp").size(), 1u);
}

// A map event sent to the world makes both chests go at the next step.
TEST(Item, ChestsGoWithTheRoomChange) {
  Game game;
  ASSERT_TRUE(game.started());
  new Chest;
  new Chest;
  EventMap map_event;
  zn::WorldManager::getInstance().onEvent(&map_event);
  game.step();
  EXPECT_TRUE(chests(game).empty());
}

// The second touch comes before the coin's deletion takes effect and must not pay again, so points
// stay at 5. After the step the coin is gone and every burst particle is yellow (255, 255, 0).
TEST(Item, CoinGivesFivePointsPlaysOnceAndBurstsYellow) {
  Game game;
  ASSERT_TRUE(game.started());
  Points *p_points = new Points;
  Dummy player("Player", zn::Vector(40, 10));
  Coin *p_coin = new Coin(zn::Vector(40, 10));
  EXPECT_TRUE(game.objects("Particle").empty());
  touch(p_coin, &player);
  touch(p_coin, &player); // touched twice before its deletion: it pays once
  EXPECT_EQ(p_points->getValue(), 5);
  game.step();
  EXPECT_TRUE(game.objects("Coin").empty());
  const auto burst = game.objects("Particle");
  // 50 x 0.75 is 37.5, and the test expects 37 particles.
  ASSERT_EQ(burst.size(), 37u); // 50 x 0.75
  for (zn::Object *p_o : burst) {
    unsigned char r = 0, g = 0, b = 0;
    p_o->getShape().getRGB(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 0);
  }
}

// A coin made without a position goes to row 30, with x from 0 up to but not including 100. An out
// event handled by the coin removes it at the next step.
TEST(Item, RoomCoinIsPlacedAndRemovedWhenItLeavesTheWorld) {
  Game game;
  ASSERT_TRUE(game.started());
  Coin *p_coin = new Coin;
  EXPECT_FLOAT_EQ(p_coin->getPosition().getY(), 30);
  EXPECT_GE(p_coin->getPosition().getX(), 0);
  EXPECT_LT(p_coin->getPosition().getX(), 100);
  zn::EventOut out;
  p_coin->eventHandler(&out);
  game.step();
  EXPECT_TRUE(game.objects("Coin").empty());
}

// The 100 x 1 wall sprite is placed at x = 50 on rows 30, 25 and 20, and the test expects the coin
// on row 15. Once rows 15 to 0 are walled too, a power-up and a chest made then are gone after one
// step, while the coin placed earlier stays.
TEST(Item, PlacementClimbsOverWallsAndGivesUpAboveRowZero) {
  Game game;
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(zn_test::loadBlockSprite(game.dir(), "floor-wall", 100, 1));
  for (float row = 30; row >= 20; row -= 5) {
    Dummy *p_wall = new Dummy("Collidable", zn::Vector(50, row), zn::Solidness::HARD);
    p_wall->setSprite("floor-wall");
  }
  Coin *p_coin = new Coin;
  EXPECT_FLOAT_EQ(p_coin->getPosition().getY(), 15);
  for (float row = 15; row >= 0; row -= 5) {
    Dummy *p_wall = new Dummy("Collidable", zn::Vector(50, row), zn::Solidness::HARD);
    p_wall->setSprite("floor-wall");
  }
  new PowerUp;
  new Chest;
  game.step();
  EXPECT_EQ(game.objects("Coin").size(), 1u);
  EXPECT_TRUE(game.objects("PowerUp").empty());
  EXPECT_TRUE(chests(game).empty());
}

TEST(Item, PowerUpChangesTheWeaponOfAnArmedPlayer) {
  Game game;
  ASSERT_TRUE(game.started());
  EventRecorder *p_recorder = new EventRecorder({WEAPON_EVENT, POWER_EVENT});
  SwordGuy *p_player = new SwordGuy(20, 10);
  touch(new Chest, p_player);
  ASSERT_TRUE(p_player->hasWeapon());
  const Weapon before = *p_player->getWeapon();

  // The amount is never 0, at most 5 either way, and its sign agrees with isUp.
  PowerUp *p_power = new PowerUp;
  EXPECT_NE(p_power->getAmount(), 0);
  EXPECT_LE(std::abs(p_power->getAmount()), 5);
  EXPECT_EQ(p_power->getAmount() > 0, p_power->isUp());
  touch(p_power, p_player);
  const Weapon &after = *p_player->getWeapon();
  // A power-up changes only one of the two values, attack or durability, by its amount.
  if (p_power->affectsAttack()) {
    EXPECT_EQ(after.attack, before.attack + p_power->getAmount());
    EXPECT_EQ(after.durability, before.durability);
  } else {
    EXPECT_EQ(after.durability, before.durability + p_power->getAmount());
    EXPECT_EQ(after.attack, before.attack);
  }
  EXPECT_EQ(p_recorder->count(POWER_EVENT), 1);
  // The chest's loot sends the first weapon event, and the power-up sends the second.
  EXPECT_EQ(p_recorder->count(WEAPON_EVENT), 2) << "the loot, then the power-up";
  const bool raising = p_power->isUp();
  game.step(); // deletes the power-up
  EXPECT_TRUE(game.objects("PowerUp").empty());
  const auto burst = game.objects("Particle");
  ASSERT_EQ(burst.size(), 37u);
  unsigned char r = 0, g = 0, b = 0;
  burst.front()->getShape().getRGB(r, g, b);
  // A raising power-up bursts green (0, 255) and a lowering one red (255, 0); blue is not checked.
  EXPECT_EQ(r, raising ? 0 : 255);
  EXPECT_EQ(g, raising ? 255 : 0);
}

// With no weapon the player keeps the fists' 1 attack and 0 durability, yet the power-up is still
// used up and gone after the step.
TEST(Item, PowerUpWithoutAWeaponIsUsedUpWithoutEffect) {
  Game game;
  ASSERT_TRUE(game.started());
  SwordGuy *p_player = new SwordGuy(20, 10);
  ASSERT_FALSE(p_player->hasWeapon());
  PowerUp *p_power = new PowerUp;
  touch(p_power, p_player);
  EXPECT_EQ(p_player->getWeapon()->attack, 1);
  EXPECT_EQ(p_player->getWeapon()->durability, 0);
  game.step();
  EXPECT_TRUE(game.objects("PowerUp").empty());
}

// Swords and power-ups re-seed the generator with the time in seconds: under a fake clock,
// two made in the same second carry the same values, and over twenty seconds they vary.
TEST(Item, ItemsMadeInOneSecondCarryTheSameValues) {
  Game game;
  ASSERT_TRUE(game.started());
  zn_test::FakeTimeSource clock;
  std::set<std::string> swords;
  std::set<int> amounts;
  // Each second, two swords rolled for floor 25 and two power-ups are compared; across the 20
  // seconds the sets must hold more than one sword and more than one amount.
  for (int second = 0; second < 20; second++) {
    const std::unique_ptr<Weapon> p_one = Chest::rollSword(25);
    const std::unique_ptr<Weapon> p_two = Chest::rollSword(25);
    PowerUp *p_a = new PowerUp;
    PowerUp *p_b = new PowerUp;
    EXPECT_TRUE(sameSword(*p_one, *p_two)) << "second " << second;
    EXPECT_EQ(p_a->getAmount(), p_b->getAmount()) << "second " << second;
    EXPECT_EQ(p_a->affectsAttack(), p_b->affectsAttack()) << "second " << second;
    // A sword's key joins name, attack and durability, so the same name with different numbers
    // counts as a different roll.
    swords.insert(p_one->name + " " + std::to_string(p_one->attack) + "/" +
                  std::to_string(p_one->durability));
    amounts.insert(p_a->getAmount());
    clock.advanceMilliseconds(1000);
  }
  EXPECT_GT(swords.size(), 1u) << "every second rolled the same sword";
  EXPECT_GT(amounts.size(), 1u) << "every second made the same power-up";
}
