// Walks over copies of object lists borrow reused buffers; a walk started from within
// another must not disturb the outer one's copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/WorldTestSupport.h"
#include <zintar/core/EventCollision.h>
#include <zintar/world/WalkBuffers.h>
#include <zintar/world/WorldManager.h>

using zn::Object;
using zn::ObjectList;
using zn::Vector;
using zn::WalkBuffers;
using zn::WorldManager;
using zn_test::Recorder;
using zn_test::toVector;
using zn_test::WorldEnv;

namespace {

Object *item(int i) {
  static char cells[16];
  return reinterpret_cast<Object *>(&cells[i]);
}

// On its first collision, moves another object into a third: a move started from
// within the delivery of the outer move's collisions.
class Nudger : public Recorder {
public:
  Nudger(Vector pos, Object *p_pushed, Vector push_to)
      : Recorder(pos, zn::SOFT), p_pushed(p_pushed), push_to(push_to) {}
  int eventHandler(const zn::Event *p_e) override {
    Recorder::eventHandler(p_e);
    if (p_e->getType() == zn::COLLISION_EVENT && p_pushed) {
      Object *p_o = p_pushed;
      p_pushed = nullptr;
      WorldManager::getInstance().moveObject(p_o, push_to);
    }
    return 1;
  }

private:
  Object *p_pushed;
  Vector push_to;
};

} // namespace

TEST(WalkBuffers, NestedLeasesKeepTheirCopiesAndBuffersAreReused) {
  WalkBuffers buffers;
  ObjectList outer_source;
  for (int i = 0; i < 5; i++)
    outer_source.insert(item(i));
  ObjectList inner_source;
  inner_source.insert(item(9));
  const ObjectList *p_inner_buffer = nullptr;
  {
    WalkBuffers::Lease outer(buffers, outer_source);
    outer_source.remove(item(0)); // the original changes while it is walked
    for (int round = 0; round < 2; round++) {
      WalkBuffers::Lease inner(buffers, inner_source);
      EXPECT_EQ(buffers.getDepth(), 2);
      EXPECT_EQ(toVector(inner.list()), std::vector<Object *>{item(9)});
      if (round == 0)
        p_inner_buffer = &inner.list();
      EXPECT_EQ(&inner.list(), p_inner_buffer) << "the same depth reuses its buffer";
    }
    EXPECT_EQ(toVector(outer.list()),
              (std::vector<Object *>{item(0), item(1), item(2), item(3), item(4)}));
  }
  EXPECT_EQ(buffers.getDepth(), 0);
  WalkBuffers::Lease again(buffers, inner_source);
  EXPECT_EQ(toVector(again.list()), std::vector<Object *>{item(9)});
  EXPECT_GE(again.list().getMaxCount(), 8) << "the array of the earlier, longer copy is kept";
}

// The mover hits the nudger and then the wall, in the solid list's order; the nudger's
// handler moves another object onto a fourth in between. The outer move still delivers
// its second collision and is refused by the wall.
TEST(WalkBuffers, MoveStartedByACollisionHandlerLeavesTheOuterMoveIntact) {
  WorldEnv env;
  WorldManager &world = WorldManager::getInstance();
  Recorder *p_pushed = new Recorder(Vector(20, 20), zn::SOFT);
  Recorder *p_target = new Recorder(Vector(30, 20), zn::SOFT);
  Nudger *p_nudger = new Nudger(Vector(6, 5), p_pushed, Vector(30, 20));
  Recorder *p_wall = new Recorder(Vector(6, 5), zn::HARD);
  Recorder *p_mover = new Recorder(Vector(5, 5), zn::HARD);

  EXPECT_EQ(world.moveObject(p_mover, Vector(6, 5)), -1);

  std::vector<std::string> seen;
  for (const zn_test::Received &r : zn_test::journal())
    if (r.type == zn::COLLISION_EVENT && r.receiver_id == p_mover->getId())
      seen.push_back(r.p_obj2 == p_nudger ? "nudger" : r.p_obj2 == p_wall ? "wall" : "other");
  EXPECT_EQ(seen, (std::vector<std::string>{"nudger", "wall"}));
  EXPECT_EQ(p_pushed->getPosition(), Vector(30, 20));
  EXPECT_EQ(p_target->count(zn::COLLISION_EVENT), 1);
  EXPECT_EQ(p_mover->getPosition(), Vector(5, 5));
}
