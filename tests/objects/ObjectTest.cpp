/*
 * Checks Object's behavior around the world manager. It covers id numbering, defaults, and which
 * modified flags each setter sets. It tests the altitude and solidness limits and how interests
 * are routed to the manager that sends that event. It also covers motion and path following,
 * path-search events and who owns the search, copying, and sprites. clearFlags clears the flags
 * with a full serialize, modifiedFlags lists the attributes still flagged, and listed checks a
 * manager's interest list under a name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "support/WorldTestSupport.h"
#include <zintar/core/Event.h>
#include <zintar/core/GameManager.h>
#include <zintar/display/InputManager.h>
#include <zintar/network/NetworkManager.h>
#include <zintar/objects/EventPath.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/PathFind.h>
#include <zintar/objects/PathManager.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

using zn::Box;
using zn::Object;
using zn::Path;
using zn::Vector;
using zn::WorldManager;
using zn_test::WorldEnv;

namespace {

WorldManager &world() {
  return WorldManager::getInstance();
}

Path pathOf(const std::vector<Vector> &nodes) {
  Path path;
  path.setNodes(nodes);
  return path;
}

// Clears every modified flag.
void clearFlags(Object *p_o) {
  p_o->serialize("ALL");
}

// The attributes whose modified flag is set.
std::vector<int> modifiedFlags(const Object *p_o) {
  std::vector<int> flags;
  for (int i = 0; i < zn::ATTR_COUNT; i++)
    if (p_o->isModified(static_cast<zn::ObjectAttribute>(i)))
      flags.push_back(i);
  return flags;
}

// Only the first slot carrying the name is checked; a manager without that name gives false.
bool listed(const zn::Manager &manager, const std::string &name, Object *p_o) {
  for (int slot = 0; slot < manager.getEventCount(); slot++)
    if (manager.getEventName(slot) == name)
      return manager.getInterestList(slot).contains(p_o);
  return false;
}

} // namespace

TEST(Object, IdsCountUpAndSetIdRaisesTheCounter) {
  WorldEnv env;
  const int first = Object::getNextId();
  // Giving an object a large id raises the counter, so the arithmetic below needs room left.
  if (first > 1000000)
    GTEST_SKIP() << "an earlier test of this process raised the counter near its end";
  Object *p_a = new Object;
  Object *p_b = new Object;
  EXPECT_EQ(p_a->getId(), first);
  EXPECT_EQ(p_b->getId(), first + 1);
  // An id above the counter lifts the counter to that id plus one: first + 50 makes it first + 51.
  p_a->setId(first + 50);
  EXPECT_EQ(Object::getNextId(), first + 51);
  EXPECT_EQ((new Object)->getId(), first + 51);
  p_b->setId(first + 10); // below the counter: the counter stays
  EXPECT_EQ((new Object)->getId(), first + 52);
  // The id just handed out, first + 52, is given back, so the next object gets it again.
  Object::releaseLastId(); // the last number is given back and used again
  EXPECT_EQ((new Object)->getId(), first + 52);
}

TEST(Object, FirstObjectOfAProcessIsNumberOne) {
  if (Object::getNextId() != 1)
    GTEST_SKIP() << "other tests of this process made objects first";
  WorldEnv env;
  EXPECT_EQ((new Object)->getId(), 1);
  EXPECT_EQ((new Object)->getId(), 2);
}

TEST(Object, NewObjectDefaults) {
  WorldEnv env;
  Object *p_o = new Object;
  EXPECT_EQ(p_o->getPosition(), Vector(1, 1));
  EXPECT_EQ(p_o->getAltitude(), 2);
  EXPECT_EQ(p_o->getSolidness(), zn::HARD);
  EXPECT_EQ(p_o->getType(), "(Undefined)");
  EXPECT_EQ(p_o->getBox(), Box(Vector(-0.5f, -0.5f), 0.99f, 0.99f));
  EXPECT_TRUE(p_o->isActive());
  EXPECT_TRUE(p_o->isVisible());
  EXPECT_EQ(p_o->getSpeed(), 0);
  EXPECT_EQ(p_o->getDirection(), Vector(0, 0));
  EXPECT_EQ(p_o->getShape().getType(), zn::UNDEFINED_SHAPE);
  EXPECT_FALSE(p_o->getFollowPath());
  EXPECT_EQ(p_o->getPathFind(), nullptr);
  // A new object starts with 18 of the attributes flagged as modified.
  EXPECT_EQ(modifiedFlags(p_o).size(), 18u);
  EXPECT_TRUE(p_o->isModified());
  clearFlags(p_o);
  EXPECT_FALSE(p_o->isModified());
}

TEST(Object, SettersMarkTheirFlags) {
  WorldEnv env;
  Object *p_o = new Object;
  struct Case {
    const char *what;
    void (*change)(Object *);
    std::vector<int> flags;
  };
  // The cases run in order on one object, so "setActive same" and "unregisterInterest" rely on the
  // case before them. Setting the same id or position flags nothing, while setType, setSpeed and
  // setShape flag even an unchanged value. aimAt and a zero acceleration flag nothing, and
  // setAnimation with true also flags BOX.
  const Case cases[] = {
      {"setId", [](Object *o) { o->setId(o->getId() == 7 ? 8 : 7); }, {zn::ID}},
      {"setId same", [](Object *o) { o->setId(o->getId()); }, {}},
      {"setType same", [](Object *o) { o->setType(o->getType()); }, {zn::TYPE}},
      {"setPosition", [](Object *o) { o->setPosition(Vector(4, 4)); }, {zn::POSITION}},
      {"setPosition same", [](Object *o) { o->setPosition(o->getPosition()); }, {}},
      {"setSpeed", [](Object *o) { o->setSpeed(o->getSpeed()); }, {zn::SPEED}},
      {"setVelocity", [](Object *o) { o->setVelocity(Vector(1, 0)); }, {zn::SPEED, zn::DIRECTION}},
      {"aimAt", [](Object *o) { o->aimAt(Vector(9, 9)); }, {}},
      {"setAcceleration", [](Object *o) { o->setAcceleration(Vector()); }, {zn::ACCELERATION}},
      {"zero acceleration", [](Object *o) { o->applyAcceleration(); }, {}},
      {"setActive", [](Object *o) { o->setActive(false); }, {zn::ACTIVE}},
      {"setActive same", [](Object *o) { o->setActive(false); }, {}},
      {"setVisible", [](Object *o) { o->setVisible(false); }, {zn::VISIBLE}},
      {"setAltitude", [](Object *o) { o->setAltitude(3); }, {zn::ALTITUDE}},
      {"setSolidness", [](Object *o) { o->setSolidness(zn::SOFT); }, {zn::SOLIDNESS}},
      {"setShape", [](Object *o) { o->setShape(o->getShape()); }, {zn::SHAPE}},
      {"setPath", [](Object *o) { o->setPath(Path()); }, {zn::PATH}},
      {"setFollowPath", [](Object *o) { o->setFollowPath(false); }, {zn::FOLLOW_PATH}},
      {"setAnimation",
       [](Object *o) { o->setAnimation(o->getAnimation(), false); },
       {zn::ANIMATION}},
      {"setAnimation with box",
       [](Object *o) { o->setAnimation(o->getAnimation(), true); },
       {zn::BOX, zn::ANIMATION}},
      {"registerInterest", [](Object *o) { o->registerInterest("coin"); }, {zn::EVENTS}},
      {"unregisterInterest", [](Object *o) { o->unregisterInterest("coin"); }, {zn::EVENTS}},
  };
  for (const Case &c : cases) {
    // Flags are cleared before each change, so only that change's flags show.
    clearFlags(p_o);
    c.change(p_o);
    EXPECT_EQ(modifiedFlags(p_o), c.flags) << c.what;
  }
}

TEST(Object, AltitudeRangeAndTheSameValue) {
  WorldEnv env;
  Object *p_o = new Object;
  // 5 and -1 lie outside [0,4]; both are refused and the altitude stays 2.
  for (int bad : {5, -1}) {
    EXPECT_EQ(p_o->setAltitude(bad), -1);
    EXPECT_TRUE(env.logHas("Object::setAltitude(): Altitude " + std::to_string(bad) +
                           " not in range [0,4].  Ignored."));
  }
  EXPECT_EQ(p_o->getAltitude(), 2);
  // Out of the scene graph's lists, a real change is refused by the graph, but
  // the current value is accepted without asking it.
  world().getSceneGraph().removeObject(p_o);
  EXPECT_EQ(p_o->setAltitude(2), 0);
  EXPECT_FALSE(env.logHas("SceneGraph::updateAltitude"));
  EXPECT_EQ(p_o->setAltitude(3), -1);
  EXPECT_EQ(p_o->getAltitude(), 2);
  world().getSceneGraph().insertObject(p_o);
}

TEST(Object, SolidnessOutsideTheThreeValuesIsRefused) {
  WorldEnv env;
  Object *p_o = new Object;
  for (int bad : {3, -1}) {
    // 3 and -1 are not among the three solidness values.
    EXPECT_EQ(p_o->setSolidness(static_cast<zn::Solidness>(bad)), -1);
    EXPECT_TRUE(env.logHas("Object::setSolidness(): Solidness " + std::to_string(bad) +
                           " not one of HARD, SOFT or SPECTRAL."));
  }
  EXPECT_EQ(p_o->getSolidness(), zn::HARD);
  // HARD counts as solid and SPECTRAL does not.
  EXPECT_TRUE(p_o->isSolid());
  EXPECT_EQ(p_o->setSolidness(zn::SPECTRAL), 0);
  EXPECT_FALSE(p_o->isSolid());
}

TEST(Object, InterestsGoToTheManagerThatDispatchesThem) {
  WorldEnv env;
  Object *p_o = new Object;
  struct Case {
    const char *name;
    const zn::Manager &manager;
  };
  // Engine names go to the game, input or network manager; "coin" and "zn-view" go to the world
  // manager.
  const Case cases[] = {
      {"zn-step", zn::GameManager::getInstance()},
      {"zn-keyboard", zn::InputManager::getInstance()},
      {"zn-mouse", zn::InputManager::getInstance()},
      {"zn-network", zn::NetworkManager::getInstance()},
      {"zn-custom-network", zn::NetworkManager::getInstance()},
      {"coin", world()},
      {"zn-view", world()},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(p_o->registerInterest(c.name), 0) << c.name;
    EXPECT_TRUE(listed(c.manager, c.name, p_o)) << c.name;
  }
  EXPECT_EQ(p_o->getEventCount(), 7);
  EXPECT_EQ(p_o->getEventName(5), "coin");

  // A name the manager refuses leaves the object's list alone.
  EXPECT_EQ(p_o->registerInterest("zn-collision"), -1);
  EXPECT_EQ(p_o->getEventCount(), 7);

  for (const Case &c : cases) {
    EXPECT_EQ(p_o->unregisterInterest(c.name), 0) << c.name;
    EXPECT_FALSE(listed(c.manager, c.name, p_o)) << c.name;
  }
  EXPECT_EQ(p_o->getEventCount(), 0);
}

TEST(Object, HundredInterestsAtMost) {
  WorldEnv env;
  Object *p_o = new Object;
  // 100 names fit and the 101st is refused. Once e0 is gone, e100 goes last and every later name
  // moves down one place.
  for (int i = 0; i < 100; i++)
    ASSERT_EQ(p_o->registerInterest("e" + std::to_string(i)), 0) << i;
  EXPECT_EQ(p_o->registerInterest("e100"), -1);
  EXPECT_TRUE(env.logHas(
      "Object::registerInterest(): maximum (100) reached, cannot register for event 'e100'"));
  EXPECT_EQ(p_o->unregisterInterest("e0"), 0);
  EXPECT_EQ(p_o->registerInterest("e100"), 0);
  EXPECT_EQ(p_o->getEventName(0), "e1") << "later names moved down";
  EXPECT_EQ(p_o->getEventName(99), "e100");
}

TEST(Object, UnregisteringAnUnknownNameIsRefused) {
  WorldEnv env;
  Object *p_o = new Object;
  p_o->registerInterest("coin");
  EXPECT_EQ(p_o->unregisterInterest("map"), -1);
  EXPECT_TRUE(env.logHas("Object::unregisterInterest(): event 'map' not previously registered"));
  EXPECT_EQ(p_o->getEventCount(), 1);
}

TEST(Object, DuplicateRegistrationsAreUndoneOneAtATime) {
  WorldEnv env;
  // Recorder counts handled events: two from the first delivery and one from the second make 3.
  zn_test::Recorder *p_o = new zn_test::Recorder;
  p_o->registerInterest("coin");
  p_o->registerInterest("coin");
  zn::Event coin;
  coin.setType("coin");
  EXPECT_EQ(world().onEvent(&coin), 2);
  p_o->unregisterInterest("coin");
  EXPECT_EQ(world().onEvent(&coin), 1);
  EXPECT_EQ(p_o->count("coin"), 3);
}

TEST(Object, DestructorLeavesTheWorldAndEveryInterestList) {
  WorldEnv env;
  Object *p_o = new Object;
  p_o->registerInterest("zn-step");
  p_o->registerInterest("coin");
  p_o->registerInterest("coin");
  // The object is removed by marking it for deletion and then running the world's update.
  world().markForDelete(p_o);
  world().update();
  EXPECT_EQ(zn::GameManager::getInstance().getEventCount(), 0);
  EXPECT_EQ(world().getEventCount(), 0);
  EXPECT_TRUE(world().getSceneGraph().activeObjects().isEmpty());
  EXPECT_TRUE(world().getSceneGraph().solidObjects().isEmpty());
  EXPECT_TRUE(world().getSceneGraph().visibleObjects(2).isEmpty());
}

TEST(Object, VelocityAndAim) {
  WorldEnv env;
  Object *p_o = new Object;
  // (3,4) gives speed 5 and direction (0.6, 0.8), and from (1,1) the predicted y is 1 + 4 = 5.
  p_o->setVelocity(Vector(3, 4));
  EXPECT_FLOAT_EQ(p_o->getSpeed(), 5);
  EXPECT_FLOAT_EQ(p_o->getDirection().getX(), 0.6f);
  EXPECT_FLOAT_EQ(p_o->getDirection().getY(), 0.8f);
  EXPECT_FLOAT_EQ(p_o->getVelocity().getX(), 3);
  EXPECT_FLOAT_EQ(p_o->predictPosition().getY(), 5);
  // From (1,1), the point (1,-9) lies straight below.
  p_o->aimAt(Vector(1, -9));
  EXPECT_EQ(p_o->getDirection(), Vector(0, -1));
  EXPECT_FLOAT_EQ(p_o->getSpeed(), 5) << "aiming keeps the speed";
  p_o->setVelocity(Vector(0, 0));
  EXPECT_EQ(p_o->getSpeed(), 0);
  EXPECT_EQ(p_o->getDirection(), Vector(0, 0));
}

TEST(Object, AccelerationChangesTheVelocity) {
  WorldEnv env;
  Object *p_o = new Object;
  p_o->setVelocity(Vector(1, 0));
  // (1,0) + (-1,1) = (0,1), giving speed 1; a second step gives (-1,2).
  p_o->setAcceleration(Vector(-1, 1));
  p_o->applyAcceleration();
  EXPECT_FLOAT_EQ(p_o->getSpeed(), 1);
  EXPECT_EQ(p_o->getDirection(), Vector(0, 1));
  p_o->applyAcceleration();
  EXPECT_FLOAT_EQ(p_o->getVelocity().getX(), -1);
  EXPECT_FLOAT_EQ(p_o->getVelocity().getY(), 2);
}

TEST(Object, PathFollowingSnapsOntoNearWayPoints) {
  WorldEnv env;
  Object *p_o = new Object;
  // Both nodes lie 0.5 away, so one call snaps through them to the end. That stops the following
  // and clears the direction, but the speed is kept.
  p_o->setPosition(Vector(4.5f, 1));
  p_o->setSpeed(1);
  p_o->setPath(pathOf({Vector(5, 1), Vector(5.5f, 1)}));
  p_o->setFollowPath(true);
  EXPECT_EQ(p_o->getDirection(), Vector(1, 0)) << "aimed at the first node";
  p_o->moveAlongPath();
  EXPECT_EQ(p_o->getPosition(), Vector(5.5f, 1));
  EXPECT_TRUE(p_o->getPath().isAtEnd());
  EXPECT_EQ(p_o->getDirection(), Vector(0, 0));
  EXPECT_FALSE(p_o->getFollowPath());
  EXPECT_FLOAT_EQ(p_o->getSpeed(), 1);
}

TEST(Object, PathFollowingSteersTowardsFarWayPoints) {
  WorldEnv env;
  Object *p_o = new Object;
  p_o->setSpeed(1);
  p_o->setPath(pathOf({Vector(1, 1.75f), Vector(1, 9)}));
  p_o->setFollowPath(true);
  p_o->moveAlongPath(); // 0.75 away: not above 0.75, so it snaps
  EXPECT_EQ(p_o->getPosition(), Vector(1, 1.75f));
  // After the snap the index moves to the next node, and the object is aimed at (1,9).
  EXPECT_EQ(p_o->getPath().getIndex(), 1);
  EXPECT_EQ(p_o->getDirection(), Vector(0, 1));
  EXPECT_TRUE(p_o->getFollowPath());
  p_o->setFollowPath(false);
  p_o->setPosition(Vector(1, 1));
  p_o->moveAlongPath();
  EXPECT_EQ(p_o->getPosition(), Vector(1, 1)) << "not following: nothing happens";
}

namespace {

// A search registered with the path manager and owned by the object.
zn::PathFind *giveSearch(Object *p_o) {
  zn::PathManager &path_manager = zn::PathManager::getInstance();
  auto search = std::make_unique<zn::PathFind>(p_o, zn::PathCell{1, 1}, zn::PathCell{3, 3});
  zn::PathFind *p_search = search.get();
  path_manager.addPathFind(p_search);
  p_o->setPathFind(std::move(search));
  return p_search;
}

} // namespace

TEST(Object, PathEventNotFoundReleasesTheSearchOnly) {
  WorldEnv env;
  world().setBoundary(Box(Vector(0, 0), 10, 10));
  Object *p_o = new Object;
  p_o->setPath(pathOf({Vector(7, 7)}));
  giveSearch(p_o);
  zn::EventPath report;
  // For the status given here, the handler drops the search and leaves the path alone without
  // following it.
  report.setStatus(0);
  EXPECT_EQ(p_o->eventHandler(&report), 1);
  EXPECT_EQ(p_o->getPathFind(), nullptr);
  EXPECT_EQ(zn::PathManager::getInstance().getNumPathFinds(), 0);
  EXPECT_EQ(p_o->getPath(), pathOf({Vector(7, 7)}));
  EXPECT_FALSE(p_o->getFollowPath());
}

TEST(Object, PathEventFoundStartsFollowing) {
  WorldEnv env;
  world().setBoundary(Box(Vector(0, 0), 10, 10));
  Object *p_o = new Object;
  giveSearch(p_o);
  zn::EventPath report;
  // With this status the reported path replaces the object's path, following starts, and the
  // search is released.
  report.setStatus(2);
  report.setPath(pathOf({Vector(1, 1), Vector(2, 2)}));
  EXPECT_EQ(p_o->eventHandler(&report), 1);
  EXPECT_TRUE(p_o->getFollowPath());
  EXPECT_EQ(p_o->getPath(), pathOf({Vector(1, 1), Vector(2, 2)}));
  EXPECT_EQ(zn::PathManager::getInstance().getNumPathFinds(), 0);
}

TEST(Object, PathNamedEventOfAnotherClassIsReported) {
  WorldEnv env;
  Object *p_o = new Object;
  zn::Event fake;
  fake.setType("zn-path");
  // A "zn-path" event that is not an EventPath is logged and not handled, and other names are
  // simply not handled.
  EXPECT_EQ(p_o->eventHandler(&fake), 0);
  EXPECT_TRUE(env.logHas("Object::eventHandler(): Error! Dynamic cast to EventPath failed."));
  zn::Event other;
  other.setType("coin");
  EXPECT_EQ(p_o->eventHandler(&other), 0);
}

TEST(Object, DestroyingTheObjectReleasesItsSearch) {
  WorldEnv env;
  world().setBoundary(Box(Vector(0, 0), 10, 10));
  Object *p_o = new Object;
  giveSearch(p_o);
  giveSearch(p_o); // the first one is dropped
  // Replacing the object's search took the first one off the path manager.
  EXPECT_EQ(zn::PathManager::getInstance().getNumPathFinds(), 1);
  world().markForDelete(p_o);
  world().update();
  EXPECT_EQ(zn::PathManager::getInstance().getNumPathFinds(), 0);
}

TEST(Object, CopyKeepsTheFieldsButNotTheWorldOrTheSearch) {
  WorldEnv env;
  world().setBoundary(Box(Vector(0, 0), 10, 10));
  zn_test::Recorder *p_o = new zn_test::Recorder;
  p_o->setType("Knight");
  p_o->registerInterest("coin");
  giveSearch(p_o);
  clearFlags(p_o);
  p_o->setSpeed(2);
  {
    // The copy keeps id, type, interests and flags, but it is not put in the scene graph and gets
    // no search. Removing it from the graph when it is destroyed therefore logs an error.
    Object copy(*p_o);
    EXPECT_EQ(copy.getId(), p_o->getId());
    EXPECT_EQ(copy.getType(), "Knight");
    EXPECT_EQ(copy.getEventName(0), "coin");
    EXPECT_EQ(copy.getPathFind(), nullptr);
    EXPECT_EQ(modifiedFlags(&copy), std::vector<int>{zn::SPEED});
    EXPECT_EQ(world().getSceneGraph().activeObjects().getCount(), 1);
  }
  EXPECT_TRUE(env.logHas("SceneGraph::removeObject(): Error removing Object (id " +
                         std::to_string(p_o->getId()) + ")"));
  // The original is untouched by the copy's destruction.
  zn::Event coin;
  coin.setType("coin");
  // The original still gets "coin" once and keeps its search.
  EXPECT_EQ(world().onEvent(&coin), 1);
  EXPECT_TRUE(world().getSceneGraph().activeObjects().contains(p_o));
  EXPECT_EQ(zn::PathManager::getInstance().getNumPathFinds(), 1);
}

TEST(Object, SetSpriteTakesTheSpriteBox) {
  WorldEnv env;
  const std::string dir = zn_test::makeTempDir();
  // A one-frame sprite 3 wide and 2 high.
  ASSERT_TRUE(zn_test::writeFile(dir + "/three.txt", "<HEADER>\nframes 1\nwidth 3\nheight 2\n"
                                                     "</HEADER>\n<BODY>\nabc\ndef\nend\n</BODY>\n"
                                                     "<FOOTER>\nversion 1\n</FOOTER>\n"));
  zn::ResourceManager &resources = zn::ResourceManager::getInstance();
  resources.startUp();
  ASSERT_EQ(resources.loadSprite(dir + "/three.txt", "three"), 0);
  Object *p_o = new Object;

  // A missing sprite is refused with a warning, and the box stays as it was.
  EXPECT_EQ(p_o->setSprite("missing"), -1);
  EXPECT_TRUE(env.logHas("Object::setSprite(): Warning! Sprite 'missing' not found"));
  EXPECT_EQ(p_o->getBox(), Box(Vector(-0.5f, -0.5f), 0.99f, 0.99f));

  clearFlags(p_o);
  EXPECT_EQ(p_o->setSprite("three"), 0);
  // The box takes the sprite's size, centred, and among the object's flags only BOX is set; the
  // animation keeps its own modified flag.
  EXPECT_EQ(p_o->getBox(), Box(Vector(-1.5f, -1), 3, 2));
  EXPECT_EQ(p_o->getAnimation().getName(), "three");
  EXPECT_EQ(modifiedFlags(p_o), std::vector<int>{zn::BOX});
  EXPECT_TRUE(p_o->getAnimation().isModified());
  EXPECT_TRUE(world().getSceneGraph().visibleObjects(2).contains(p_o));
  EXPECT_EQ(p_o->setSprite("missing"), -1);
  EXPECT_EQ(p_o->getAnimation().getName(), "three") << "a missing sprite changes nothing";
}
