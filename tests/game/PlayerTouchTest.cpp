/*
 * Checks how collisions are read for an item: touchOf sorts an event into a player touch, another
 * object's touch, or no touch, and takeOnce builds on it so that only the player's first touch
 * takes the item. The first test runs a table of events against touchOf with the item available or
 * already taken. The second test calls takeOnce three times in a row on one shared flag, so each
 * expectation depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "items/PlayerTouch.h"
#include "support/WorldTestSupport.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/EventStep.h>
#include <zintar/objects/Object.h>

namespace {

// How items read their collisions: only the player's touch counts, and only while the
// item still has something to give.
TEST(PlayerTouch, OnlyThePlayersTouchOfAnAvailableItemCounts) {
  zn_test::WorldEnv env;
  zn::Object *p_item = new zn::Object;
  zn::Object *p_player = new zn::Object;
  // Only the player gets the type Player; the item keeps whatever type a new object has.
  p_player->setType("Player");
  zn::Object *p_bat = new zn::Object;
  p_bat->setType("Bat");
  // The same pair in both orders, because the player may be either object of the collision.
  const zn::EventCollision player_first(p_player, p_item, zn::Vector());
  const zn::EventCollision player_second(p_item, p_player, zn::Vector());
  const zn::EventCollision bat(p_bat, p_item, zn::Vector());
  const zn::EventStep step;
  // A plain Event whose type says collision but which is not an EventCollision; the last case
  // expects it to give NONE.
  zn::Event collision_in_name_only;
  collision_in_name_only.setType(zn::COLLISION_EVENT);

  const struct {
    const char *name;
    const zn::Event *p_event;
    bool available;
    Touch touch;
  } cases[] = {
      {"player as first object", &player_first, true, Touch::PLAYER},
      {"player as second object", &player_second, true, Touch::PLAYER},
      {"player, item already taken", &player_first, false, Touch::OTHER},
      {"another object", &bat, true, Touch::OTHER},
      {"a step", &step, true, Touch::NONE},
      {"collision name on a plain event", &collision_in_name_only, true, Touch::NONE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // SCOPED_TRACE puts the case's name into any failure message, since one loop checks all six
    // cases.
    EXPECT_EQ(c.touch, touchOf(c.p_event, c.available));
  }
}

TEST(PlayerTouch, ItemTakenOnceCountsOnlyThePlayersFirstTouch) {
  zn_test::WorldEnv env;
  zn::Object *p_item = new zn::Object;
  zn::Object *p_player = new zn::Object;
  p_player->setType("Player");
  // The bat is given no type at all; any type other than Player reads as another object.
  zn::Object *p_bat = new zn::Object;
  const zn::EventCollision by_bat(p_bat, p_item, zn::Vector());
  const zn::EventCollision by_player(p_player, p_item, zn::Vector());
  bool taken = false;
  // Another object's touch leaves the flag false, so the item stays there for the player.
  EXPECT_EQ(Touch::OTHER, takeOnce(&by_bat, taken));
  EXPECT_FALSE(taken);
  EXPECT_EQ(Touch::PLAYER, takeOnce(&by_player, taken));
  EXPECT_TRUE(taken);
  // Once the item is taken, even the player's touch reads as OTHER and the flag stays set.
  EXPECT_EQ(Touch::OTHER, takeOnce(&by_player, taken));
  EXPECT_TRUE(taken);
}

} // namespace
