/*
 * Tests of the world singleton. Each test builds a WorldEnv, and every Object made after that
 * joins the world as it is constructed. The tests check insertion, event dispatch, deletion
 * deferred to update(), shutDown() and deleteAllObjects(), collision queries, drawing order, view
 * settings and motion. The helper classes derived from Counted make, mark or delete other objects
 * in their destructors, so a deletion pass has to cope with lists that change while it walks them.
 * Tally's counters are static and shared by all tests, so each test that reads them first sets
 * live and deleted back to zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/WorldTestSupport.h"
#include <zintar/core/Event.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/world/WorldManager.h>

using zn::Box;
using zn::Object;
using zn::Vector;
using zn::WorldManager;
using zn_test::drawOrder;
using zn_test::journal;
using zn_test::Recorder;
using zn_test::toVector;
using zn_test::WorldEnv;

namespace {

WorldManager &world() {
  return WorldManager::getInstance();
}

// Counts live instances and what happened when each was deleted.
struct Tally {
  // Rises with each Counted constructed and falls with each destroyed, so zero means nothing is
  // left.
  static int live;
  static int deleted;
  // Position of a watched object at the moment of each deletion.
  static std::vector<Vector> watched_at_deletion;
  // While non-null, each Counted destructor records this object's position, which shows when the
  // deletion happened relative to the move.
  static Object *p_watched;
  // The most recent Counted constructed. The endless-chain test clears it before shutDown(), so
  // afterwards it points at an object a destructor made during the shut-down.
  static Object *p_last_made;
};
Object *Tally::p_last_made = nullptr;
int Tally::live = 0;
int Tally::deleted = 0;
std::vector<Vector> Tally::watched_at_deletion;
Object *Tally::p_watched = nullptr;

class Counted : public Object {
public:
  Counted() {
    Tally::live++;
    Tally::p_last_made = this;
  }
  ~Counted() override {
    Tally::live--;
    Tally::deleted++;
    // Only the deletion test sets p_watched, and it clears it right after its update, so later
    // deletions record nothing.
    if (Tally::p_watched)
      Tally::watched_at_deletion.push_back(Tally::p_watched->getPosition());
  }
};

// Makes `children` more objects of its kind when destroyed; each is marked for
// deletion when `mark` is set.
class Spawner : public Counted {
public:
  Spawner(int children, bool mark) : children(children), mark(mark) {}
  // Each destructor makes one child with one fewer to go. Spawner(3, true) therefore leads to
  // Spawner(2), (1) and (0): four deletions in all, the last making nothing.
  ~Spawner() override {
    // stop_spawning lets a test delete a leftover Spawner without starting a new chain.
    if (children > 0 && !stop_spawning) {
      Spawner *p_child = new Spawner(children - 1, mark);
      if (mark)
        WorldManager::getInstance().markForDelete(p_child);
    }
  }

  static bool stop_spawning;

private:
  int children;
  bool mark;
};
bool Spawner::stop_spawning = false;

// Marks another object for deletion when destroyed.
class Marker : public Counted {
public:
  explicit Marker(Object *p_target) : p_target(p_target) {}
  // Marks the target even if it has already been deleted. The stale-pointer test relies on this to
  // mark a dangling pointer mid-pass.
  ~Marker() override { WorldManager::getInstance().markForDelete(p_target); }

private:
  Object *p_target;
};

// Makes a new object (of a size the allocator likely puts where a just-deleted
// one of the same kind was) and marks it for deletion.
class Replacer : public Counted {
public:
  ~Replacer() override {
    // made_one stops the new Replacer from making another one in its own destructor, so one
    // Replacer leads to exactly one extra object.
    if (!made_one) {
      made_one = true;
      p_made = new Replacer;
      WorldManager::getInstance().markForDelete(p_made);
    }
  }
  static bool made_one;
  static Object *p_made;
};
bool Replacer::made_one = false;

// Like a particle: changes its sorting attributes as it is made.
class Sorted : public Counted {
public:
  // Changing type, altitude, solidness and visibility after construction makes the scene graph
  // re-file the object in its sorted lists. Visibility is turned off and on again to force a
  // re-sort.
  Sorted() {
    setType("Spark");
    setAltitude(3);
    setSolidness(zn::SPECTRAL);
    setVisible(false);
    setVisible(true);
  }
};

// Leaves a Sorted behind when destroyed.
class Dropper : public Counted {
public:
  // Makes a Sorted while the world is deleting this Dropper, so the new object is sorted into the
  // lists during the shut-down.
  ~Dropper() override { new Sorted; }
};
Object *Replacer::p_made = nullptr;

// Deletes the companion it is given (made after it, so later in the world's lists) when
// it is itself deleted, as an object that owns another would.
class Owner : public Counted {
public:
  // Uses plain delete rather than markForDelete(), so the world's walk reaches a companion that is
  // already gone.
  ~Owner() override { delete p_companion; }
  Object *p_companion = nullptr;
};

} // namespace

TEST(WorldManager, ObjectsMadeBeforeStartUpAreNotInTheWorld) {
  Object *p_early = new Object;
  // Made before the WorldEnv, so insertion is refused with -1 and the object is not carried into
  // the world that starts next.
  EXPECT_EQ(world().insertObject(p_early), -1);
  WorldEnv env;
  EXPECT_FALSE(world().getSceneGraph().activeObjects().contains(p_early));
  Object *p_later = new Object;
  EXPECT_TRUE(world().getSceneGraph().activeObjects().contains(p_later));
  delete p_early; // never in the world, so the world will not delete it
}

TEST(WorldManager, IsValidRefusesTheAutomaticAndInputEvents) {
  WorldEnv env;
  EXPECT_TRUE(world().isValid("coin"));
  EXPECT_TRUE(world().isValid("zn-view"));
  EXPECT_FALSE(world().isValid("zn-keyboard"));
  EXPECT_FALSE(world().isValid("zn-mouse"));
  for (const char *name : {"zn-step", "zn-out", "zn-collision"}) {
    EXPECT_FALSE(world().isValid(name));
    EXPECT_TRUE(env.logHas(std::string("WorldManager::isValid(): Event ") + name +
                           " handled automatically."));
  }
  EXPECT_TRUE(env.logHas("WorldManager::isValid(): WorldManager does not handle zn-mouse"));
}

TEST(WorldManager, GameEventsReachRegisteredObjects) {
  WorldEnv env;
  Recorder *p_a = new Recorder;
  Recorder *p_b = new Recorder;
  ASSERT_EQ(p_a->registerInterest("coin"), 0);
  ASSERT_EQ(p_b->registerInterest("map"), 0);
  zn::Event coin;
  coin.setType("coin");
  // Only p_a registered for "coin", and onEvent() returns 1 here.
  EXPECT_EQ(world().onEvent(&coin), 1);
  EXPECT_EQ(p_a->count("coin"), 1);
  EXPECT_EQ(p_b->count("coin"), 0);
}

TEST(WorldManager, MarkedObjectIsDeletedOnceAfterEveryMove) {
  WorldEnv env;
  Tally::live = Tally::deleted = 0;
  Counted *p_doomed = new Counted;
  Object *p_mover = new Object;
  p_mover->setSolidness(zn::SPECTRAL);
  p_mover->setVelocity(Vector(1, 0));
  Tally::p_watched = p_mover;
  // Three marks of the same object must still lead to one deletion.
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(world().markForDelete(p_doomed), 0);
  EXPECT_EQ(Tally::live, 1) << "marking does not delete";
  EXPECT_TRUE(p_doomed->isActive());
  world().update();
  Tally::p_watched = nullptr;
  EXPECT_EQ(Tally::deleted, 1);
  ASSERT_EQ(Tally::watched_at_deletion.size(), 1u);
  // The mover starts at (1, 1) with velocity (1, 0). Recording (2, 1) rather than (1, 1) proves
  // the deletion came after the move in the same update.
  EXPECT_EQ(Tally::watched_at_deletion[0], Vector(2, 1)) << "deleted after the mover moved";
  EXPECT_EQ(toVector(world().getSceneGraph().activeObjects()), std::vector<Object *>{p_mover});
  world().update();
  EXPECT_EQ(Tally::deleted, 1) << "the deletion list was emptied";
}

TEST(WorldManager, ObjectsMarkedByDestructorsGoInTheSamePass) {
  WorldEnv env;
  Tally::live = Tally::deleted = 0;
  Spawner *p_first = new Spawner(3, true);
  world().markForDelete(p_first);
  world().update();
  // Four: the first Spawner and the three children made and marked by successive destructors, all
  // in one update.
  EXPECT_EQ(Tally::deleted, 4);
  EXPECT_EQ(Tally::live, 0);
  EXPECT_TRUE(world().getSceneGraph().activeObjects().isEmpty());
}

TEST(WorldManager, ObjectsMadeByDestructorsJoinTheWorld) {
  WorldEnv env;
  Tally::live = Tally::deleted = 0;
  // The child, Spawner(0), is not marked, so it outlives the update as an ordinary world object.
  world().markForDelete(new Spawner(1, false));
  world().update();
  EXPECT_EQ(Tally::deleted, 1);
  EXPECT_EQ(Tally::live, 1);
  EXPECT_EQ(world().getSceneGraph().activeObjects().getCount(), 1);
  world().update();
  EXPECT_EQ(Tally::live, 1) << "not marked, so it stays";
}

TEST(WorldManager, StalePointerMarkedDuringThePassIsNotDeletedTwice) {
  WorldEnv env;
  Tally::live = Tally::deleted = 0;
  Counted *p_first = new Counted;
  Marker *p_marker = new Marker(p_first);
  world().markForDelete(p_first);
  world().markForDelete(p_marker); // its destructor marks p_first, already gone
  world().update();
  // Two, not three: the pass must ignore p_first when the Marker re-marks it after it is gone.
  EXPECT_EQ(Tally::deleted, 2);
  EXPECT_EQ(Tally::live, 0);
}

TEST(WorldManager, NewObjectAtADeletedAddressIsStillDeleted) {
  WorldEnv env;
  Tally::live = Tally::deleted = 0;
  Replacer::made_one = false;
  Counted *p_plain = new Counted;
  Replacer *p_replacer = new Replacer;
  world().markForDelete(p_plain);
  world().markForDelete(p_replacer);
  world().update();
  // Three: p_plain, p_replacer and the Replacer made in its destructor. The new one may reuse
  // p_plain's freed address and must still be deleted, not skipped.
  EXPECT_EQ(Tally::deleted, 3);
  EXPECT_EQ(Tally::live, 0);
  EXPECT_TRUE(world().getSceneGraph().activeObjects().isEmpty());
}

TEST(WorldManager, ShutDownDeletesEveryObjectAndWhatTheirDestructorsMake) {
  Tally::live = Tally::deleted = 0;
  {
    WorldEnv env;
    new Counted;
    Counted *p_inactive = new Counted;
    p_inactive->setActive(false);
    // Five deletions in all: the plain Counted, the inactive one, and Spawner(2) with its children
    // Spawner(1) and Spawner(0).
    new Spawner(2, false); // makes two more while the world shuts down
    world().shutDown();
    EXPECT_EQ(Tally::live, 0);
    EXPECT_EQ(Tally::deleted, 5);
    EXPECT_FALSE(world().isStarted());
    EXPECT_FALSE(env.logHas("Error removing Object"));
  }
  // A new start finds an empty world.
  WorldEnv env;
  EXPECT_TRUE(world().getSceneGraph().activeObjects().isEmpty());
  EXPECT_TRUE(world().getSceneGraph().inactiveObjects().isEmpty());
}

TEST(WorldManager, ObjectsMadeDuringShutDownAreSortedAndDeletedCleanly) {
  WorldEnv env;
  Tally::live = Tally::deleted = 0;
  new Dropper;
  new Dropper;
  // With the game over, shutDown() runs as it does at the end of the engine. The two Sorted
  // objects the Droppers make must still be deleted, for four deletions.
  zn::GameManager::getInstance().setGameOver(true); // as during the engine's shut-down
  world().shutDown();
  EXPECT_EQ(Tally::live, 0);
  EXPECT_EQ(Tally::deleted, 4);
  EXPECT_FALSE(env.logHas("Error"));
  world().startUp();
  // After the restart no altitude layer from 0 to 4 and no type list may keep an entry left by the
  // Sorted objects.
  for (int altitude = 0; altitude <= 4; altitude++)
    EXPECT_TRUE(world().getSceneGraph().visibleObjects(altitude).isEmpty());
  EXPECT_TRUE(world().getSceneGraph().objectsOfType("Spark").isEmpty());
}

// Deleting every object walks the lists once; an object a destructor has already taken
// with it (inactive ones included) must be passed over, not deleted twice.
TEST(WorldManager, DeletingEverythingSkipsObjectsThatDestructorsAlreadyDeleted) {
  struct Case {
    const char *name;
    void (*delete_all)();
  };
  // Both functions that delete everything are run against the same set of objects.
  const Case cases[] = {
      {"shutDown", [] { world().shutDown(); }},
      {"deleteAllObjects", [] { world().deleteAllObjects(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WorldEnv env;
    Tally::live = Tally::deleted = 0;
    // Each owner comes before the companion it deletes in the world's lists.
    Owner *p_owner = new Owner;
    p_owner->p_companion = new Counted;
    Owner *p_owner_of_inactive = new Owner;
    p_owner_of_inactive->p_companion = new Counted;
    p_owner_of_inactive->p_companion->setActive(false);
    new Counted;
    c.delete_all();
    // Five: two Owners, their two companions (one inactive) and one plain Counted. Each companion
    // is deleted once, by its Owner.
    EXPECT_EQ(Tally::deleted, 5);
    EXPECT_EQ(Tally::live, 0);
    EXPECT_FALSE(env.logHas("Error"));
  }
}

TEST(WorldManager, EndlessDestructorChainAtShutDownIsCutAndReported) {
  WorldEnv env;
  Tally::live = Tally::deleted = 0;
  // A chain of 1000 is longer than shutDown() will follow. It stops with one object still made and
  // reports it.
  new Spawner(1000, false);
  Tally::p_last_made = nullptr;
  world().shutDown();
  Object *p_last = Tally::p_last_made;
  ASSERT_NE(p_last, nullptr);
  EXPECT_TRUE(env.logHas("WorldManager::shutDown(): Error! 1 objects still being made by "
                         "destructors; not deleted."));
  // One live object, the one made by the last destructor that ran. It is left out of the world
  // that starts next.
  EXPECT_EQ(Tally::live, 1);
  world().startUp();
  EXPECT_TRUE(world().getSceneGraph().activeObjects().isEmpty());
  // Without this, deleting the leftover Spawner would start a new chain of children.
  Spawner::stop_spawning = true;
  delete p_last; // the one the shut-down gave up on
}

TEST(WorldManager, ObjectWithoutVelocityIsNotMoved) {
  WorldEnv env;
  Recorder *p_still = new Recorder(Vector(5, 5), zn::HARD);
  Recorder *p_overlapping = new Recorder(Vector(5, 5), zn::HARD);
  world().update();
  // Two overlapping HARD objects exchange no events because neither moves.
  EXPECT_TRUE(p_still->received.empty());
  EXPECT_TRUE(p_overlapping->received.empty());
}

TEST(WorldManager, GetCollisionsListsOnlyOverlappingSolids) {
  WorldEnv env;
  Object *p_o = new Object;
  Object *p_hard = new Object;
  Object *p_spectral = new Object;
  Object *p_soft = new Object;
  Object *p_far = new Object;
  p_spectral->setSolidness(zn::SPECTRAL);
  p_soft->setSolidness(zn::SOFT);
  p_far->setPosition(Vector(20, 20));
  for (Object *p : {p_hard, p_spectral, p_soft})
    p->setPosition(Vector(10, 10));
  // At (10.5, 10) the object overlaps the three at (10, 10). The SPECTRAL one is left out, and the
  // result keeps the order the objects were made in.
  EXPECT_EQ(toVector(world().getCollisions(p_o, Vector(10.5f, 10))),
            (std::vector<Object *>{p_hard, p_soft}));
  EXPECT_TRUE(world().getCollisions(p_o, Vector(15, 15)).isEmpty());
  p_hard->setActive(false);
  // Once made inactive, p_hard no longer counts as a collision.
  EXPECT_EQ(toVector(world().getCollisions(p_o, Vector(10, 10))), std::vector<Object *>{p_soft});
}

TEST(WorldManager, DrawsLayerByLayerAndSkipsWhatIsOutOfView) {
  WorldEnv env;
  world().setView(Box(Vector(0, 0), 80, 24));
  Recorder *p_top = new Recorder(Vector(5, 5), zn::SPECTRAL);
  Recorder *p_bottom = new Recorder(Vector(5, 5), zn::SPECTRAL);
  Recorder *p_middle = new Recorder(Vector(5, 5), zn::SPECTRAL);
  Recorder *p_outside = new Recorder(Vector(100, 5), zn::SPECTRAL);
  Recorder *p_hidden = new Recorder(Vector(5, 5), zn::SPECTRAL);
  p_top->setAltitude(4);
  p_bottom->setAltitude(0);
  p_hidden->setVisible(false);
  (void)p_outside;
  world().draw();
  // Drawn by rising altitude: altitude 0, then p_middle at its default altitude, then altitude 4.
  // The object at x = 100 lies outside the 80-wide view, and the invisible one is not drawn.
  EXPECT_EQ(drawOrder(), (std::vector<int>{p_bottom->getId(), p_middle->getId(), p_top->getId()}));
}

TEST(WorldManager, SetViewSlackWarnsButKeepsTheValue) {
  WorldEnv env;
  world().setViewSlack(Vector(0.5f, 1));
  EXPECT_FALSE(env.logHas("view slack units out of range"));
  world().setViewSlack(Vector(1.5f, 0));
  EXPECT_TRUE(
      env.logHas("WorldManager::setViewSlack(): Warning! view slack units out of range [0-1]"));
  // A value outside [0, 1] only logs a warning; the getter returns it unchanged.
  EXPECT_EQ(world().getViewSlack(), Vector(1.5f, 0));
}

TEST(WorldManager, StartUpResetsTheWorldAndSecondStartUpSaysSo) {
  WorldEnv env;
  world().setBoundary(Box(Vector(0, 0), 80, 24));
  EXPECT_EQ(world().startUp(), 0);
  // A second startUp() still returns 0 and keeps the current state, such as the boundary, while
  // logging that the world had already started.
  EXPECT_TRUE(env.logHas("WorldManager::startup(): already started."));
  EXPECT_EQ(world().getBoundary().getHorizontal(), 80);
  world().shutDown();
  EXPECT_EQ(world().startUp(), 0);
  // Only startUp() after shutDown() resets the boundary and view following.
  EXPECT_EQ(world().getBoundary().getHorizontal(), 0);
  EXPECT_EQ(world().getViewFollowing(), nullptr);
}

TEST(WorldManager, UpdateFollowsPathsAndAccelerates) {
  WorldEnv env;
  Object *p_walker = new Object;
  p_walker->setSolidness(zn::SPECTRAL);
  p_walker->setSpeed(1);
  zn::Path path;
  path.setNodes({Vector(3, 1), Vector(3, 3)});
  p_walker->setPath(path);
  p_walker->setFollowPath(true);
  Object *p_faller = new Object;
  p_faller->setSolidness(zn::SPECTRAL);
  p_faller->setAcceleration(Vector(0, 0.5f));

  // The walker starts at (1, 1) with speed 1. It reaches the first node (3, 1) on the second
  // update and the last node (3, 3) on the fourth, and then stays put.
  const Vector walker_positions[] = {Vector(2, 1), Vector(3, 1), Vector(3, 2), Vector(3, 3),
                                     Vector(3, 3)};
  // Each update moves by the current velocity and then adds 0.5 to its y. The velocity before each
  // move is 0, 0.5, 1, 1.5 and 2, so y goes 1, 1.5, 2.5, 4, 6.
  const float faller_ys[] = {1, 1.5f, 2.5f, 4, 6};
  for (int i = 0; i < 5; i++) {
    world().update();
    EXPECT_EQ(p_walker->getPosition(), walker_positions[i]) << "update " << i + 1;
    EXPECT_FLOAT_EQ(p_faller->getPosition().getY(), faller_ys[i]) << "update " << i + 1;
  }
  // Reaching the last node ends path following and zeroes the direction.
  EXPECT_FALSE(p_walker->getFollowPath());
  EXPECT_EQ(p_walker->getDirection(), Vector(0, 0));
}

namespace {

class RecordingView : public zn::ViewObject {
public:
  // Records its id in the shared draw order instead of drawing anything.
  int draw() override {
    drawOrder().push_back(getId());
    return 0;
  }
};

} // namespace

TEST(WorldManager, ViewObjectsAreDrawnWhereverTheViewIs) {
  WorldEnv env;
  world().setView(Box(Vector(0, 0), 80, 24));
  RecordingView *p_hud = new RecordingView;
  Recorder *p_beside = new Recorder(p_hud->getPosition(), zn::SPECTRAL);
  world().setView(Box(Vector(500, 500), 80, 24)); // both are far outside it now
  world().draw();
  // Only the view object is drawn even though the view moved far away from it. p_beside, an
  // ordinary object at the same spot, is left out.
  EXPECT_EQ(drawOrder(), std::vector<int>{p_hud->getId()});
  (void)p_beside;
}

namespace {

// On its first collision, makes a new moving object and deactivates another.
class Meddler : public Recorder {
public:
  Meddler(Vector pos, Object *p_victim) : Recorder(pos, zn::HARD), p_victim(p_victim) {}
  int eventHandler(const zn::Event *p_e) override {
    // p_made doubles as a once-only flag, so only the first collision makes an object and
    // deactivates the victim.
    if (p_e->getType() == "zn-collision" && !p_made) {
      p_made = new Object;
      p_made->setSolidness(zn::SPECTRAL);
      p_made->setVelocity(Vector(1, 0));
      p_victim->setActive(false);
    }
    return Recorder::eventHandler(p_e);
  }
  Object *p_victim;
  Object *p_made = nullptr;
};

} // namespace

// The mover at (5, 5) with velocity (1, 0) hits the Meddler at (6, 5) during the update. The
// Meddler's handler then changes the world in the middle of that update.
TEST(WorldManager, UpdateMovesTheObjectsActiveWhenItBegan) {
  WorldEnv env;
  Object *p_mover = new Object;
  p_mover->setPosition(Vector(5, 5));
  p_mover->setVelocity(Vector(1, 0));
  Object *p_victim = new Object; // moves after the collision below
  p_victim->setSolidness(zn::SPECTRAL);
  p_victim->setVelocity(Vector(0, 1));
  Meddler *p_meddler = new Meddler(Vector(6, 5), p_victim);

  world().update();
  ASSERT_NE(p_meddler->p_made, nullptr);
  EXPECT_FALSE(p_victim->isActive());
  // Deactivated during the update but still in the set being moved, so it goes from (1, 1) to (1,
  // 2). It stays there on the next update.
  EXPECT_EQ(p_victim->getPosition(), Vector(1, 2)) << "made inactive, but moved this frame";
  // Made during the update, so it is first moved on the next one, from (1, 1) to (2, 1).
  EXPECT_EQ(p_meddler->p_made->getPosition(), Vector(1, 1)) << "made this frame: not moved yet";
  world().update();
  EXPECT_EQ(p_victim->getPosition(), Vector(1, 2));
  EXPECT_EQ(p_meddler->p_made->getPosition(), Vector(2, 1));
}
