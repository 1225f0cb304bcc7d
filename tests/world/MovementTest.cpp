/*
 * Tests how WorldManager::moveObject applies solidness to a move, which collision events it sends
 * and in what order, how objects that avoid collisions slide along walls, when out-of-world events
 * fire, and how the view follows an object while staying inside the boundary. Each test builds a
 * fresh WorldEnv and creates Recorder or Toucher objects at chosen positions. It then checks the
 * mover's position, the return value (0 when moved, -1 when refused) and the shared journal of
 * received events. The objects are made with new and never deleted by the tests; the world's
 * shutdown in WorldEnv removes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/WorldTestSupport.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

using zn::Box;
using zn::Object;
using zn::Solidness;
using zn::Vector;
using zn::WorldManager;
using zn_test::journal;
using zn_test::Received;
using zn_test::Recorder;
using zn_test::WorldEnv;

namespace {

// Label for SCOPED_TRACE. Any value other than HARD or SOFT prints as SPECTRAL.
const char *name(Solidness s) {
  return s == zn::HARD ? "HARD" : s == zn::SOFT ? "SOFT" : "SPECTRAL";
}

WorldManager &world() {
  return WorldManager::getInstance();
}

} // namespace

TEST(Movement, SolidnessTable) {
  // no_soft is set on the mover. events says whether the collision pair is expected, and moved
  // whether the move succeeds.
  struct Case {
    Solidness mover;
    Solidness other;
    bool no_soft;
    bool events;
    bool moved;
  };
  // The rules the rows encode: any SPECTRAL side means no events and the move happens; HARD onto
  // HARD is refused; a no_soft mover is refused by a SOFT target; a SOFT mover moves onto HARD
  // even with no_soft. Every pair with no SPECTRAL side sends the two collision events.
  const Case cases[] = {
      {zn::SPECTRAL, zn::HARD, false, false, true}, {zn::SPECTRAL, zn::SOFT, true, false, true},
      {zn::HARD, zn::SPECTRAL, false, false, true}, {zn::SOFT, zn::SPECTRAL, true, false, true},
      {zn::HARD, zn::HARD, false, true, false},     {zn::HARD, zn::SOFT, false, true, true},
      {zn::SOFT, zn::SOFT, false, true, true},      {zn::HARD, zn::SOFT, true, true, false},
      {zn::SOFT, zn::SOFT, true, true, false},      {zn::SOFT, zn::HARD, false, true, true},
      {zn::SOFT, zn::HARD, true, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(name(c.mover)) + " onto " + name(c.other) +
                 (c.no_soft ? " with no_soft" : ""));
    // One environment per case, destroyed at the end of each iteration (also on continue). The
    // journal starts empty and the case's objects are gone before the next case.
    WorldEnv env;
    // One unit apart, so the target (6, 5) puts the mover exactly on the other object.
    Recorder *p_mover = new Recorder(Vector(5, 5), c.mover);
    p_mover->setNoSoft(c.no_soft);
    Recorder *p_other = new Recorder(Vector(6, 5), c.other);

    const int result = world().moveObject(p_mover, Vector(6, 5));

    EXPECT_EQ(result, c.moved ? 0 : -1);
    EXPECT_EQ(p_mover->getPosition(), c.moved ? Vector(6, 5) : Vector(5, 5));
    const std::vector<Received> &events = journal();
    // Cases with no collision must leave the journal completely empty.
    if (!c.events) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 2u);
    // The mover hears first; both events name the mover first.
    EXPECT_EQ(events[0].receiver_id, p_mover->getId());
    EXPECT_EQ(events[1].receiver_id, p_other->getId());
    for (const Received &r : events) {
      EXPECT_EQ(r.type, "zn-collision");
      EXPECT_EQ(r.p_obj1, p_mover);
      EXPECT_EQ(r.p_obj2, p_other);
      EXPECT_EQ(r.pos, Vector(6, 5));
    }
  }
}

TEST(Movement, TwoHardObjectsBothHearBeforeTheMoveIsRefused) {
  WorldEnv env;
  Recorder *p_mover = new Recorder(Vector(5, 5), zn::HARD);
  Recorder *p_first = new Recorder(Vector(6, 5), zn::HARD);
  Recorder *p_second = new Recorder(Vector(6, 5.5f), zn::HARD);
  EXPECT_EQ(world().moveObject(p_mover, Vector(6, 5)), -1);
  EXPECT_EQ(p_mover->getPosition(), Vector(5, 5));
  const std::vector<Received> &events = journal();
  ASSERT_EQ(events.size(), 4u);
  // Both obstacles hear of the collision before the refusal, in mover/obstacle pairs: first the
  // object at (6, 5), then the one at (6, 5.5). So every overlap is reported rather than stopping
  // at the first HARD one.
  const int order[] = {p_mover->getId(), p_first->getId(), p_mover->getId(), p_second->getId()};
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(events[i].receiver_id, order[i]) << i;
  EXPECT_EQ(events[0].p_obj2, p_first);
  EXPECT_EQ(events[2].p_obj2, p_second);
}

TEST(Movement, SoftAndHardTogetherRefuseBecauseOfTheHard) {
  WorldEnv env;
  Recorder *p_mover = new Recorder(Vector(5, 5), zn::HARD);
  Recorder *p_coin = new Recorder(Vector(6, 5), zn::SOFT);
  Recorder *p_wall = new Recorder(Vector(6, 5.6f), zn::HARD);
  // The coin and the wall each hear one collision and the mover hears two; the wall alone is
  // enough to refuse.
  EXPECT_EQ(world().moveObject(p_mover, Vector(6, 5)), -1);
  EXPECT_EQ(p_coin->count("zn-collision"), 1);
  EXPECT_EQ(p_wall->count("zn-collision"), 1);
  EXPECT_EQ(p_mover->count("zn-collision"), 2);
  // Once the wall is SPECTRAL the same move succeeds. Only the coin hears a second collision.
  p_wall->setSolidness(zn::SPECTRAL);
  EXPECT_EQ(world().moveObject(p_mover, Vector(6, 5)), 0);
  EXPECT_EQ(p_coin->count("zn-collision"), 2);
  EXPECT_EQ(p_wall->count("zn-collision"), 1);
}

namespace {

// A HARD object at (5, 5) moving down and right at speed 1 onto a wide HARD
// wall below it (its normal is (0, -1)).
struct SlideScene {
  Recorder *p_mover;
  Recorder *p_wall;

  // The wall's 9 x 1 box, centred at (5, 6.6), covers x 0.5 to 9.5 and y 6.1 to 7.1.
  SlideScene(WorldEnv &env, Vector direction) {
    p_mover = new Recorder(Vector(5, 5), zn::HARD);
    // With avoidance on, a blocked move is turned into a slide along the wall instead of being
    // refused.
    p_mover->setAvoidCollisions(true);
    p_mover->setVelocity(direction);
    p_wall = new Recorder(Vector(5, 6.6f), zn::HARD);
    env.setBoxSize(p_wall, 9, 1);
  }
};

} // namespace

TEST(Movement, AvoidingObjectSlidesAlongTheWall) {
  WorldEnv env;
  SlideScene scene(env, Vector(0.6f, 0.8f));
  // Velocity (0.6, 0.8) is blocked downward, so the part along the normal is dropped. The slide
  // keeps the full speed 1 along the wall, so x goes from 5 to 6 rather than 5.6.
  EXPECT_EQ(world().moveObject(scene.p_mover, scene.p_mover->predictPosition()), 0);
  EXPECT_FLOAT_EQ(scene.p_mover->getPosition().getX(), 6);
  EXPECT_FLOAT_EQ(scene.p_mover->getPosition().getY(), 5);
  EXPECT_TRUE(journal().empty()) << "no collision is left after the slide";
}

TEST(Movement, SlideOntoSoftObjectCollidesWithItOnly) {
  WorldEnv env;
  SlideScene scene(env, Vector(0.6f, 0.8f));
  // The coin sits exactly where the slide ends. It collides only with the slid move, and the wall
  // that caused the slide hears nothing.
  Recorder *p_coin = new Recorder(Vector(6, 5), zn::SOFT);
  EXPECT_EQ(world().moveObject(scene.p_mover, scene.p_mover->predictPosition()), 0);
  EXPECT_EQ(scene.p_mover->getPosition(), Vector(6, 5));
  EXPECT_EQ(p_coin->count("zn-collision"), 1);
  EXPECT_EQ(scene.p_wall->count("zn-collision"), 0);
}

TEST(Movement, DoubleCollisionRefusesTheSlide) {
  WorldEnv env;
  zn::LogManager::getInstance().setLogLevel(5);
  SlideScene scene(env, Vector(0.6f, 0.8f));
  // A HARD object on the slide's end point blocks the slide as well. Both the direct move and the
  // slide are blocked, so the move is refused and one log line explains it.
  new Recorder(Vector(6, 5), zn::HARD);
  EXPECT_EQ(world().moveObject(scene.p_mover, scene.p_mover->predictPosition()), -1);
  EXPECT_EQ(scene.p_mover->getPosition(), Vector(5, 5));
  EXPECT_TRUE(journal().empty()) << "a refused slide sends no events";
  EXPECT_EQ(env.logCount("WorldManager::moveObject(): Double collision. Object (avoid obstacles) "
                         "cannot move."),
            1);
}

TEST(Movement, StraightOnSlideIsZero) {
  WorldEnv env;
  // Straight down leaves nothing along the wall. The mover stays at (5, 5), yet the move returns 0
  // and sends no events.
  SlideScene scene(env, Vector(0, 1));
  EXPECT_EQ(world().moveObject(scene.p_mover, scene.p_mover->predictPosition()), 0);
  EXPECT_EQ(scene.p_mover->getPosition(), Vector(5, 5));
  EXPECT_TRUE(journal().empty());
}

TEST(Movement, CornerSlideReversesTheHorizontalMotion) {
  WorldEnv env;
  Recorder *p_mover = new Recorder(Vector(8, 8), zn::HARD);
  p_mover->setAvoidCollisions(true);
  p_mover->setVelocity(Vector(1.2f, 1.2f)); // straight at the block's top-left corner
  Recorder *p_block = new Recorder(Vector(10, 10), zn::HARD);
  // From (8, 8) by (1.2, 1.2) the mover meets the block's corner. The slide turns x back, moving
  // by (-1.2, 1.2) to (6.8, 9.2) and touching nothing.
  EXPECT_EQ(world().moveObject(p_mover, p_mover->predictPosition()), 0);
  EXPECT_NEAR(p_mover->getPosition().getX(), 6.8, 1e-4);
  EXPECT_NEAR(p_mover->getPosition().getY(), 9.2, 1e-4);
  EXPECT_EQ(p_block->count("zn-collision"), 0);
}

TEST(Movement, WithoutAvoidanceTheWallStopsTheMover) {
  WorldEnv env;
  SlideScene scene(env, Vector(0.6f, 0.8f));
  scene.p_mover->setAvoidCollisions(false);
  // The same scene without avoidance: the move is refused and the wall hears the collision.
  EXPECT_EQ(world().moveObject(scene.p_mover, scene.p_mover->predictPosition()), -1);
  EXPECT_EQ(scene.p_mover->getPosition(), Vector(5, 5));
  EXPECT_EQ(scene.p_wall->count("zn-collision"), 1);
}

TEST(Movement, OutOfWorldEventOncePerExit) {
  WorldEnv env;
  world().setBoundary(Box(Vector(0, 0), 80, 24));
  Recorder *p_o = new Recorder(Vector(79.6f, 5), zn::SPECTRAL); // straddles the right edge
  // After the move to 81 the count is 1. It stays 1 while the object stays outside (82, 90), and
  // only the return inside at 79 lets the next exit to 81 count again, giving 2.
  const float xs[] = {81, 82, 90, 79, 81};
  const int outs_after[] = {1, 1, 1, 1, 2};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(world().moveObject(p_o, Vector(xs[i], 5)), 0);
    EXPECT_EQ(p_o->count("zn-out"), outs_after[i]) << "after the move to x " << xs[i];
  }
}

TEST(Movement, ViewFollowsWithinItsSlack) {
  WorldEnv env;
  world().setView(Box(Vector(0, 0), 80, 24));
  world().setBoundary(Box(Vector(0, 0), 200, 24));
  // With a slack of a third, the followed object may move within the middle third of the 80-wide
  // view, x 26.67 to 53.33, without scrolling.
  world().setViewSlack(Vector(1.0f / 3, 1.0f / 3));
  Object *p_o = new Object;
  p_o->setSolidness(zn::SPECTRAL);
  p_o->setPosition(Vector(50, 12));
  world().setViewFollowing(p_o);

  ASSERT_EQ(world().moveObject(p_o, Vector(52, 12)), 0);
  EXPECT_EQ(world().getView().getCorner(), Vector(0, 0)) << "inside the slack region";

  // 55 is 1.667 past the slack's right edge at 53.33, so the corner moves by exactly that amount.
  ASSERT_EQ(world().moveObject(p_o, Vector(55, 12)), 0);
  EXPECT_NEAR(world().getView().getCorner().getX(), 1.667, 0.001);
  EXPECT_EQ(world().getView().getCorner().getY(), 0);

  // Following would push the corner further; it is clamped to the boundary width minus the view
  // width, 200 - 80 = 120.
  ASSERT_EQ(world().moveObject(p_o, Vector(199, 12)), 0);
  EXPECT_FLOAT_EQ(world().getView().getCorner().getX(), 120);
  EXPECT_FLOAT_EQ(world().getView().getHorizontal(), 80);

  // Back at x 3 the corner is clamped at 0.
  ASSERT_EQ(world().moveObject(p_o, Vector(3, 12)), 0);
  EXPECT_FLOAT_EQ(world().getView().getCorner().getX(), 0);
}

TEST(Movement, ViewDoesNotFollowOtherObjects) {
  WorldEnv env;
  world().setView(Box(Vector(0, 0), 80, 24));
  world().setBoundary(Box(Vector(0, 0), 200, 24));
  world().setViewSlack(Vector(1.0f / 3, 1.0f / 3));
  Object *p_followed = new Object;
  Object *p_other = new Object;
  p_other->setSolidness(zn::SPECTRAL);
  world().setViewFollowing(p_followed);
  // Only the followed object moves the view, even when another object goes to x 150.
  world().moveObject(p_other, Vector(150, 12));
  EXPECT_EQ(world().getView().getCorner(), Vector(0, 0));
}

TEST(Movement, DeletedObjectIsNoLongerFollowed) {
  WorldEnv env;
  Object *p_o = new Object;
  world().setViewFollowing(p_o);
  // The update that deletes the followed object must also clear the follow pointer.
  world().markForDelete(p_o);
  world().update();
  EXPECT_EQ(world().getViewFollowing(), nullptr);
}

TEST(Movement, SetViewPositionKeepsTheViewInsideTheBoundary) {
  WorldEnv env;
  world().setView(Box(Vector(0, 0), 80, 24));
  world().setBoundary(Box(Vector(0, 0), 200, 50));
  struct Case {
    Vector centre;
    Vector corner;
  };
  // Corner = centre minus half the view (40, 12), clamped to 0..(200 - 80, 50 - 24) = 0..(120,
  // 26). So (100, 25) gives (60, 13), and (-10, 30) gives x -50, clamped to 0, and y 18.
  const Case cases[] = {
      {Vector(100, 25), Vector(60, 13)},
      {Vector(0, 0), Vector(0, 0)},
      {Vector(500, 500), Vector(120, 26)},
      {Vector(-10, 30), Vector(0, 18)},
  };
  for (const Case &c : cases) {
    world().setViewPosition(c.centre);
    EXPECT_EQ(world().getView().getCorner(), c.corner)
        << "centre " << c.centre.getX() << "," << c.centre.getY();
  }
  // A view larger than the boundary sticks to the origin.
  world().setBoundary(Box(Vector(0, 0), 40, 10));
  world().setViewPosition(Vector(30, 30));
  EXPECT_EQ(world().getView().getCorner(), Vector(0, 0));
}

TEST(Movement, UpdateMovesByVelocityThroughTheCollisionRules) {
  WorldEnv env;
  Recorder *p_mover = new Recorder(Vector(5, 5), zn::HARD);
  p_mover->setVelocity(Vector(1, 0));
  Recorder *p_wall = new Recorder(Vector(7, 5), zn::HARD);
  // Each update moves by the velocity through the collision rules. The first step to (6, 5) is
  // free; the second would overlap the wall at (7, 5) and is refused with one collision.
  world().update();
  EXPECT_EQ(p_mover->getPosition(), Vector(6, 5));
  world().update();
  EXPECT_EQ(p_mover->getPosition(), Vector(6, 5)) << "the wall refuses";
  EXPECT_EQ(p_wall->count("zn-collision"), 1);
}

namespace {

// Keeps what getOther answered for it on every collision it heard of.
class Toucher : public Object {
public:
  Toucher(Vector pos, Solidness solidness) {
    setPosition(pos);
    setSolidness(solidness);
  }
  int eventHandler(const zn::Event *p_e) override {
    if (const auto *p_collision = dynamic_cast<const zn::EventCollision *>(p_e)) {
      // Records what getOther answers for this object on each collision.
      others.push_back(p_collision->getOther(this));
      return 1;
    }
    return 0;
  }
  std::vector<Object *> others;
};

} // namespace

TEST(Movement, EachSideOfACollisionFindsTheOtherWithGetOther) {
  WorldEnv env;
  auto *p_mover = new Toucher(Vector(5, 5), zn::HARD);
  auto *p_wall = new Toucher(Vector(6, 5), zn::HARD);
  // A refused HARD move; each side's getOther names the other exactly once.
  EXPECT_EQ(world().moveObject(p_mover, Vector(6, 5)), -1);
  EXPECT_EQ(p_mover->others, std::vector<Object *>{p_wall});
  EXPECT_EQ(p_wall->others, std::vector<Object *>{p_mover});
}

TEST(Movement, GetOtherOfNoOneOrAStrangerIsNull) {
  WorldEnv env;
  auto *p_first = new Toucher(Vector(1, 1), zn::HARD);
  auto *p_second = new Toucher(Vector(2, 1), zn::HARD);
  auto *p_stranger = new Toucher(Vector(3, 1), zn::HARD);
  // The collision is built directly, not through a move, so getOther is checked on its own.
  const zn::EventCollision collision(p_first, p_second, Vector(2, 1));
  EXPECT_EQ(p_second, collision.getOther(p_first));
  EXPECT_EQ(p_first, collision.getOther(p_second));
  EXPECT_EQ(nullptr, collision.getOther(p_stranger));
  EXPECT_EQ(nullptr, collision.getOther(nullptr));
  const zn::EventCollision empty;
  EXPECT_EQ(nullptr, empty.getOther(nullptr)); // null is neither side, even when both are null
}
