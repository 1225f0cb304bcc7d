#include <gtest/gtest.h>

#include "support/WorldTestSupport.h"
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

using zn::Box;
using zn::Object;
using zn::Vector;
using zn::WorldManager;
using zn_test::WorldEnv;

namespace {

WorldManager &world() {
  return WorldManager::getInstance();
}

int destroyed = 0;

// Counts its deletions; when told to, leaves a new object behind as it goes (as a
// monster that drops a coin does).
class Dropper : public Object {
public:
  explicit Dropper(int drops_left = 0) : drops(drops_left) {}
  ~Dropper() override {
    destroyed++;
    if (drops > 0)
      new Dropper(drops - 1);
  }

private:
  int drops;
};

int objectCount() {
  return world().getSceneGraph().activeObjects().getCount() +
         world().getSceneGraph().inactiveObjects().getCount();
}

} // namespace

TEST(WorldReset, DeletesEveryKindOfObjectAndKeepsTheWorldRunning) {
  WorldEnv env;
  destroyed = 0;
  const Box boundary(Vector(0, 0), 120, 40);
  world().setBoundary(boundary);
  world().setView(Box(Vector(0, 0), 80, 24));

  new Dropper();
  (new Dropper())->setActive(false);
  Object *p_marked = new Dropper();
  world().markForDelete(p_marked);
  Object *p_followed = new Dropper();
  world().setViewFollowing(p_followed);
  new Dropper(2); // leaves a chain of two more behind

  world().deleteAllObjects();

  EXPECT_EQ(0, objectCount());
  EXPECT_EQ(7, destroyed); // five made here, two by destructors; the marked one only once
  EXPECT_EQ(nullptr, world().getViewFollowing());
  EXPECT_TRUE(world().isStarted());
  EXPECT_EQ(boundary.getHorizontal(), world().getBoundary().getHorizontal());

  // The marked object is forgotten, not deleted a second time by the next update.
  world().update();
  EXPECT_EQ(7, destroyed);

  // New objects join the world as before.
  Object *p_new = new Dropper();
  EXPECT_EQ(1, objectCount());
  EXPECT_TRUE(world().getSceneGraph().activeObjects().contains(p_new));
}

TEST(WorldReset, StopsAfterAnEndlessChainOfObjectsMadeByDestructors) {
  WorldEnv env;
  destroyed = 0;
  new Dropper(1000);
  world().deleteAllObjects();
  EXPECT_TRUE(env.logHas("WorldManager::deleteAllObjects(): Error!"));
  EXPECT_EQ(1, objectCount()); // the one made by the last destructor that ran
  EXPECT_LT(destroyed, 1000);
}
