/*
 * Checks that an Object is filed in the scene graph's active, solid, per-altitude visible and
 * per-type lists, and that the activity, altitude, solidness, visibility and type setters move it
 * between them. Each test first builds a WorldEnv, then creates objects that are left for the
 * world's shut-down to delete. Tests that take an object out of the lists put it back at the end.
 * Expectations compare whole membership strings, so one string checks every list at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/WorldTestSupport.h"
#include <zintar/core/GameManager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/SceneGraph.h>
#include <zintar/world/WorldManager.h>

using zn::Object;
using zn::SceneGraph;
using zn_test::toVector;
using zn_test::WorldEnv;

namespace {

// Fetched anew on each call, so every test reads the graph of the world its WorldEnv set up.
SceneGraph &graph() {
  return zn::WorldManager::getInstance().getSceneGraph();
}

// Which of the scene graph's lists hold the object, as a readable string.
std::string memberships(Object *p_o, const std::string &type) {
  // Lists are checked in a fixed order, each name followed by a space; a fresh coin gives "active
  // solid visible2 type:Coin ".
  auto has = [p_o](const zn::ObjectList &list) { return list.contains(p_o); };
  std::string out;
  if (has(graph().activeObjects()))
    out += "active ";
  if (has(graph().inactiveObjects()))
    out += "inactive ";
  if (has(graph().solidObjects()))
    out += "solid ";
  // Only altitudes 0 to 4 are checked, the range updateAltitude accepts.
  for (int altitude = 0; altitude <= 4; altitude++)
    if (has(graph().visibleObjects(altitude)))
      out += "visible" + std::to_string(altitude) + " ";
  if (has(graph().objectsOfType(type)))
    out += "type:" + type + " ";
  return out;
}

// The world keeps and deletes the object; tests never delete it.
Object *makeCoin() {
  Object *p_o = new Object;
  p_o->setType("Coin");
  return p_o;
}

} // namespace

TEST(SceneGraph, NewObjectIsInItsFourLists) {
  WorldEnv env;
  Object *p_coin = makeCoin();
  // New objects start active, solid and visible at altitude 2; asking about another type's list
  // drops only the type entry.
  EXPECT_EQ(memberships(p_coin, "Coin"), "active solid visible2 type:Coin ");
  EXPECT_EQ(memberships(p_coin, "(Undefined)"), "active solid visible2 ");
}

TEST(SceneGraph, ActiveRoundTripRestoresEveryMembership) {
  WorldEnv env;
  Object *p_coin = makeCoin();
  ASSERT_EQ(p_coin->setActive(false), 0);
  // Deactivating empties every other membership, the type list included, and leaves only
  // "inactive".
  EXPECT_EQ(memberships(p_coin, "Coin"), "inactive ");
  ASSERT_EQ(p_coin->setActive(true), 0);
  EXPECT_EQ(memberships(p_coin, "Coin"), "active solid visible2 type:Coin ");
}

TEST(SceneGraph, SettersMoveTheObjectBetweenLists) {
  WorldEnv env;
  Object *p_coin = makeCoin();

  ASSERT_EQ(p_coin->setAltitude(4), 0);
  EXPECT_EQ(memberships(p_coin, "Coin"), "active solid visible4 type:Coin ");

  // SOFT still counts as solid; only SPECTRAL leaves the solid list.
  ASSERT_EQ(p_coin->setSolidness(zn::SOFT), 0);
  EXPECT_EQ(memberships(p_coin, "Coin"), "active solid visible4 type:Coin ");
  ASSERT_EQ(p_coin->setSolidness(zn::SPECTRAL), 0);
  EXPECT_EQ(memberships(p_coin, "Coin"), "active visible4 type:Coin ");
  ASSERT_EQ(p_coin->setSolidness(zn::HARD), 0);
  EXPECT_EQ(memberships(p_coin, "Coin"), "active solid visible4 type:Coin ");

  ASSERT_EQ(p_coin->setVisible(false), 0);
  EXPECT_EQ(memberships(p_coin, "Coin"), "active solid type:Coin ");
  // An invisible object changes altitude without touching any list.
  ASSERT_EQ(p_coin->setAltitude(1), 0);
  EXPECT_EQ(memberships(p_coin, "Coin"), "active solid type:Coin ");
  ASSERT_EQ(p_coin->setVisible(true), 0);
  EXPECT_EQ(memberships(p_coin, "Coin"), "active solid visible1 type:Coin ");

  p_coin->setType("Gem");
  EXPECT_EQ(memberships(p_coin, "Gem"), "active solid visible1 type:Gem ");
  EXPECT_TRUE(graph().objectsOfType("Coin").isEmpty());
}

TEST(SceneGraph, InactiveObjectSettersTouchNoList) {
  WorldEnv env;
  Object *p_coin = makeCoin();
  ASSERT_EQ(p_coin->setActive(false), 0);
  EXPECT_EQ(p_coin->setAltitude(0), 0);
  EXPECT_EQ(p_coin->setSolidness(zn::SPECTRAL), 0);
  EXPECT_EQ(p_coin->setVisible(false), 0);
  EXPECT_EQ(memberships(p_coin, "Coin"), "inactive ");
  // Back to active: only the lists that match the new values.
  ASSERT_EQ(p_coin->setActive(true), 0);
  // Values set while inactive apply on reactivation: SPECTRAL keeps it out of solid, invisible
  // keeps it out of every visible list.
  EXPECT_EQ(memberships(p_coin, "Coin"), "active type:Coin ");
}

TEST(SceneGraph, TypeChangeOfInactiveObjectFailsInTheGraphButStillChangesType) {
  WorldEnv env;
  Object *p_coin = makeCoin();
  ASSERT_EQ(p_coin->setActive(false), 0);
  // The inactive coin is in no type list, so the graph cannot move it and returns -1; setType
  // still records the new type.
  EXPECT_EQ(graph().updateType(p_coin, "Gem"), -1);
  p_coin->setType("Gem");
  EXPECT_EQ(p_coin->getType(), "Gem");
  EXPECT_TRUE(env.logHas("SceneGraph::updateType(): Error! Unable to remove Object (" +
                         std::to_string(p_coin->getId()) + ") type Coin"));
}

TEST(SceneGraph, AltitudeOutOfRangeIsRefused) {
  WorldEnv env;
  Object *p_coin = makeCoin();
  // 5 is past the top of [0,4]: refused, logged, and the memberships stay as before.
  EXPECT_EQ(graph().updateAltitude(p_coin, 5), -1);
  EXPECT_TRUE(env.logHas("SceneGraph::updateAltitude(): New altitude 5 not in [0,4]!  No update."));
  EXPECT_EQ(memberships(p_coin, "Coin"), "active solid visible2 type:Coin ");
}

TEST(SceneGraph, RemovingAnObjectInNoListReportsIt) {
  WorldEnv env;
  Object *p_o = new Object;
  ASSERT_EQ(graph().removeObject(p_o), 0);
  // The second removal finds the object in no list, so it returns -1 and logs its id and its
  // address as printed by %p.
  EXPECT_EQ(graph().removeObject(p_o), -1);
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<void *>(p_o));
  EXPECT_TRUE(env.logHas("SceneGraph::removeObject(): Error removing Object (id " +
                         std::to_string(p_o->getId()) + ")! Pointer is " + address + "."));
  graph().insertObject(p_o); // back, so the world's shut-down deletes it quietly
}

TEST(SceneGraph, VisibleObjectsOutOfRangeIsEmptyWithWarning) {
  WorldEnv env;
  new Object;
  EXPECT_TRUE(graph().visibleObjects(7).isEmpty());
  EXPECT_TRUE(env.logHas("SceneGraph::visibleObjects(): Warning! altitude 7 not in [0,4]."));
  EXPECT_EQ(graph().visibleObjects(2).getCount(), 1);
}

TEST(SceneGraph, ListsKeepInsertionOrder) {
  WorldEnv env;
  Object *p_a = new Object;
  Object *p_b = new Object;
  Object *p_c = new Object;
  p_b->setAltitude(3);
  // Changing altitude drops p_b from altitude 2 and appends it again, while the active list keeps
  // creation order.
  p_b->setAltitude(2); // rejoins altitude 2 at the end
  EXPECT_EQ(toVector(graph().visibleObjects(2)), (std::vector<Object *>{p_a, p_c, p_b}));
  EXPECT_EQ(toVector(graph().activeObjects()), (std::vector<Object *>{p_a, p_b, p_c}));
}

TEST(SceneGraph, FailuresWhileGameOverAreNotReported) {
  WorldEnv env;
  Object *p_o = new Object;
  // Out of every list, the object no longer matches what updateVisible expects to find.
  graph().removeObject(p_o); // now the lists no longer match the object
  zn::GameManager::getInstance().setGameOver(true);
  // While the game is over the failure returns 0 and logs nothing; once cleared, the same call
  // returns -1 and is logged.
  EXPECT_EQ(graph().updateVisible(p_o, false), 0);
  EXPECT_FALSE(env.logHas("SceneGraph::updateVisible()"));
  zn::GameManager::getInstance().setGameOver(false);
  EXPECT_EQ(graph().updateVisible(p_o, false), -1);
  EXPECT_TRUE(env.logHas("SceneGraph::updateVisible(): unable to remove visible object"));
  graph().insertObject(p_o);
}
