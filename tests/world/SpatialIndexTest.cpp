// The world's collision query goes through a grid index of the solid objects. These
// tests hold it against the plain scan of the solid list (tests/support/ScanCollisions)
// on random worlds that keep changing: the same objects must come back in the same order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScanCollisions.h"
#include "support/WorldTestSupport.h"
#include <zintar/core/Geometry.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/world/SpatialIndex.h>
#include <zintar/world/WorldManager.h>

using zn::Box;
using zn::Object;
using zn::Vector;
using zn::WorldManager;
using zn_test::Recorder;
using zn_test::toVector;
using zn_test::WorldEnv;

namespace {

WorldManager &world() {
  return WorldManager::getInstance();
}

// Makes random changes of every kind that moves a box or changes who is solid, the
// same sequence for the same seed. The world must be started.
class RandomWorld {
public:
  RandomWorld(WorldEnv &env, unsigned seed, bool through_scan)
      : env(env), rng(seed), through_scan(through_scan) {
    world().setBoundary(Box(Vector(0, 0), 40, 25));
    for (int i = 0; i < 60; i++)
      create();
  }

  // One random change; returns its name for failure messages.
  std::string change() {
    switch (pick(12)) {
    case 0:
      create();
      return "create";
    case 1:
      destroy();
      return "delete";
    case 2:
      someone()->setPosition(randomPlace());
      return "setPosition";
    case 3:
      move(someone(), randomPlace());
      return "moveObject";
    case 4:
      someone()->setSolidness(randomSolidness());
      return "setSolidness";
    case 5:
      someone()->setActive(pick(2) == 0);
      return "setActive";
    case 6:
      deserializeBox(someone());
      return "deserialize box";
    case 7:
      env.setBoxSize(someone(), 1 + pick(6), 1 + pick(3));
      return "setAnimation box";
    case 8:
      changeBoundary();
      return "setBoundary";
    case 9: {
      Object *p_o = someone();
      p_o->setActive(false);
      p_o->setActive(true);
      return "re-activate";
    }
    case 10:
      someone()->deserialize("pos-x:" + std::to_string(coordinate(40)) +
                             ",pos-y:" + std::to_string(coordinate(25)) + ",");
      return "deserialize position";
    default:
      step();
      return "update";
    }
  }

  // Every active object against the scan, at its place and at a random one.
  void expectSameAsScan(const std::string &after) {
    for (Object *p_o : objects) {
      const Vector places[] = {p_o->getPosition(), randomPlace()};
      for (const Vector &where : places) {
        const auto indexed = toVector(world().getCollisions(p_o, where));
        const auto scanned = toVector(zn_test::scanCollisions(p_o, where));
        ASSERT_EQ(indexed, scanned) << "after " << after << ", object " << p_o->getId();
      }
    }
  }

  const std::vector<Object *> &live() const { return objects; }

private:
  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  Object *someone() {
    if (objects.empty())
      create();
    return objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))];
  }
  // Mostly inside the boundary, sometimes just outside, now and then far away.
  float coordinate(int extent) {
    const int kind = pick(40);
    if (kind == 0)
      return pick(2) == 0 ? -1.0e7f : 3.0e9f;
    if (kind == 1)
      return std::numeric_limits<float>::infinity();
    return static_cast<float>(pick((extent + 10) * 4)) / 4.0f - 5.0f;
  }
  Vector randomPlace() {
    const Box boundary = world().getBoundary();
    const int w = boundary.getHorizontal() > 0 ? static_cast<int>(boundary.getHorizontal()) : 30;
    const int h = boundary.getVertical() > 0 ? static_cast<int>(boundary.getVertical()) : 20;
    return Vector(coordinate(std::min(w, 200)), coordinate(std::min(h, 200)));
  }
  zn::Solidness randomSolidness() {
    const int kind = pick(5);
    return kind < 2 ? zn::HARD : kind < 4 ? zn::SOFT : zn::SPECTRAL;
  }
  void create() {
    Recorder *p_o = new Recorder(randomPlace(), randomSolidness());
    if (pick(3) == 0)
      env.setBoxSize(p_o, 1 + pick(4), 1 + pick(2));
    p_o->setVelocity(
        Vector(static_cast<float>(pick(9) - 4) / 4, static_cast<float>(pick(9) - 4) / 4));
    p_o->setAvoidCollisions(pick(4) == 0);
    p_o->setNoSoft(pick(5) == 0);
    if (pick(8) == 0)
      p_o->setActive(false);
    objects.push_back(p_o);
  }
  void destroy() {
    if (objects.empty())
      return;
    const std::size_t i = static_cast<std::size_t>(pick(static_cast<int>(objects.size())));
    Object *p_o = objects[i];
    objects.erase(objects.begin() + static_cast<long>(i));
    delete p_o;
  }
  void deserializeBox(Object *p_o) {
    std::ostringstream text;
    text << "box-corner-x:" << -static_cast<float>(pick(4)) / 2
         << ",box-corner-y:" << -static_cast<float>(pick(4)) / 2
         << ",box-horizontal:" << static_cast<float>(pick(12)) / 2
         << ",box-vertical:" << static_cast<float>(pick(6)) / 2 << ",";
    p_o->deserialize(text.str());
  }
  void changeBoundary() {
    const int kind = pick(6);
    if (kind == 0)
      world().setBoundary(Box());
    else if (kind == 1)
      world().setBoundary(Box(Vector(-1.0e6f, -1.0e6f), 4.0e6f, 3.0e6f));
    else
      world().setBoundary(
          Box(Vector(static_cast<float>(pick(10) - 5), static_cast<float>(pick(10) - 5)),
              static_cast<float>(5 + pick(80)), static_cast<float>(5 + pick(40))));
  }
  void move(Object *p_o, Vector where) {
    if (through_scan)
      zn_test::scanMoveObject(p_o, where);
    else
      world().moveObject(p_o, where);
  }
  void step() {
    if (through_scan)
      zn_test::scanUpdate();
    else
      world().update();
  }

  WorldEnv &env;
  std::mt19937 rng;
  bool through_scan;
  std::vector<Object *> objects;
};

const unsigned SEEDS[] = {1, 7, 2024, 99991};

} // namespace

TEST(SpatialIndex, RandomWorldsAnswerAsTheScan) {
  for (unsigned seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    WorldEnv env;
    RandomWorld random_world(env, seed, false);
    random_world.expectSameAsScan("start");
    for (int i = 0; i < 400 && !testing::Test::HasFatalFailure(); i++)
      random_world.expectSameAsScan(random_world.change());
    EXPECT_EQ(world().getSceneGraph().spatialIndex().getCount(zn::IndexList::SOLID),
              world().getSceneGraph().solidObjects().getCount());
  }
}

// What the draw walk draws from the scene graph's lists: per altitude, in list order,
// every object whose box overlaps the view, and every head-up display object.
std::vector<Object *> drawnByScan(const Box &view) {
  std::vector<Object *> drawn;
  for (int altitude = zn::MIN_ALTITUDE; altitude <= zn::MAX_ALTITUDE; altitude++)
    for (Object *p_o : toVector(world().getSceneGraph().visibleObjects(altitude)))
      if (zn::boxIntersectsBox(zn::getWorldBox(p_o), view) ||
          dynamic_cast<zn::ViewObject *>(p_o) != nullptr)
        drawn.push_back(p_o);
  return drawn;
}

// The same from the index of visible objects, sorted into altitudes as the walk does.
std::vector<Object *> drawnByIndex(const Box &view) {
  zn::ObjectList found;
  world().getSceneGraph().findVisible(view, found);
  const std::vector<Object *> in_order = toVector(found);
  std::vector<Object *> drawn;
  for (int altitude = zn::MIN_ALTITUDE; altitude <= zn::MAX_ALTITUDE; altitude++)
    for (Object *p_o : in_order)
      if (p_o->getAltitude() == altitude)
        drawn.push_back(p_o);
  return drawn;
}

TEST(SpatialIndex, VisibleObjectsInViewAnswerAsTheListsDo) {
  for (unsigned seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    WorldEnv env;
    RandomWorld random_world(env, seed, false);
    std::mt19937 rng(seed * 31u + 5u);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<zn::ViewObject *> huds;
    for (int i = 0; i < 300 && !testing::Test::HasFatalFailure(); i++) {
      std::string what = random_world.change();
      const std::vector<Object *> &live = random_world.live();
      if (!live.empty()) {
        Object *p_o = live[static_cast<std::size_t>(pick(static_cast<int>(live.size())))];
        if (pick(2) == 0) {
          p_o->setAltitude(pick(5));
          what += ", setAltitude";
        } else {
          p_o->setVisible(pick(3) != 0);
          what += ", setVisible";
        }
      }
      if (pick(40) == 0) {
        huds.push_back(new zn::ViewObject);
        huds.back()->setPosition(Vector(static_cast<float>(pick(400)), 900.0f));
        what += ", new ViewObject far from the view";
      }
      if (!huds.empty() && pick(60) == 0) {
        huds.back()->setVisible(!huds.back()->isVisible());
        what += ", ViewObject visibility";
      }
      const Box views[] = {
          Box(Vector(0, 0), 40, 25),
          Box(Vector(static_cast<float>(pick(60) - 10), static_cast<float>(pick(40) - 10)),
              static_cast<float>(pick(30)), static_cast<float>(pick(20)))};
      for (const Box &view : views)
        ASSERT_EQ(drawnByIndex(view), drawnByScan(view)) << "after " << what;
    }
    EXPECT_FALSE(huds.empty());
  }
}

// The collision events come in the order of the solid list: a run moved by the world
// and the same run moved through the scan receive the same events and end in the same
// places.
TEST(SpatialIndex, RandomRunsGiveTheScansEvents) {
  for (unsigned seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string runs[2];
    for (int through_scan = 0; through_scan < 2; through_scan++) {
      WorldEnv env;
      const int first_id = Object::getNextId();
      RandomWorld random_world(env, seed, through_scan == 1);
      // Objects are named by their number within the run; the journal is read after
      // every change, while every object it names is still alive.
      auto name = [first_id](const Object *p_o) { return p_o ? p_o->getId() - first_id : -1; };
      std::ostringstream trace;
      std::size_t read = 0;
      for (int i = 0; i < 300; i++) {
        trace << random_world.change() << '\n';
        for (; read < zn_test::journal().size(); read++) {
          const zn_test::Received &r = zn_test::journal()[read];
          trace << r.receiver_id - first_id << ' ' << r.type << ' ' << name(r.p_obj1) << ' '
                << name(r.p_obj2) << '\n';
        }
      }
      for (Object *p_o : random_world.live())
        trace << name(p_o) << " at " << p_o->getPosition().getX() << ','
              << p_o->getPosition().getY() << '\n';
      runs[through_scan] = trace.str();
    }
    EXPECT_NE(runs[0].find("zn-collision"), std::string::npos);
    EXPECT_EQ(runs[0], runs[1]);
  }
}

// The same object put in twice (as the solid list allows) comes back once per entry,
// and removing it drops its earliest entry, exactly as the list does.
TEST(SpatialIndex, RepeatedEntriesKeepTheListsOrder) {
  WorldEnv env;
  Object *p_a = new Object;
  Object *p_b = new Object;
  Object *p_c = new Object;
  world().getSceneGraph().removeObject(p_a);
  world().getSceneGraph().removeObject(p_b);
  world().getSceneGraph().removeObject(p_c);
  struct Step {
    bool insert;
    Object *p_o;
  };
  const Step steps[] = {{true, p_a}, {true, p_b},  {true, p_a}, {true, p_c}, {false, p_a},
                        {true, p_b}, {false, p_b}, {true, p_a}, {false, p_c}};
  zn::SpatialIndex index;
  index.setArea(Box(Vector(0, 0), 20, 20));
  zn::ObjectList list;
  Object probe;
  world().getSceneGraph().removeObject(&probe);
  for (const Step &step : steps) {
    if (step.insert) {
      index.insert(step.p_o);
      list.insert(step.p_o);
    } else {
      EXPECT_TRUE(index.remove(step.p_o));
      list.remove(step.p_o);
    }
    zn::ObjectList found;
    index.query(zn::getWorldBox(&probe), &probe, found);
    EXPECT_EQ(toVector(found), toVector(list));
    EXPECT_EQ(index.getCount(), list.getCount());
  }
  EXPECT_FALSE(index.remove(&probe));
  delete p_a;
  delete p_b;
  delete p_c;
}

// Objects far outside the area are kept in its edge buckets and still found, and a
// change of area files every object again.
TEST(SpatialIndex, FindsObjectsOutsideTheAreaAndAfterItChanges) {
  struct Case {
    Vector place;
    const char *what;
  };
  const Case cases[] = {{Vector(-500, 3), "left"},     {Vector(5000, 3), "right"},
                        {Vector(3, -1.0e8f), "above"}, {Vector(3, 1.0e8f), "below"},
                        {Vector(10, 10), "inside"},    {Vector(-1, -1), "at the corner"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WorldEnv env;
    world().setBoundary(Box(Vector(0, 0), 80, 24));
    Object *p_wall = new Object;
    env.setBoxSize(p_wall, 3, 1);
    p_wall->setPosition(c.place);
    Object *p_mover = new Object;
    p_mover->setPosition(Vector(40, 12));
    const Vector beside(c.place.getX() + 1, c.place.getY());
    EXPECT_EQ(toVector(world().getCollisions(p_mover, beside)), std::vector<Object *>{p_wall});
    world().setBoundary(Box(Vector(-20, -20), 1000, 600));
    EXPECT_EQ(toVector(world().getCollisions(p_mover, beside)), std::vector<Object *>{p_wall});
    EXPECT_TRUE(world().getCollisions(p_mover, Vector(40, 12)).isEmpty());
  }
}

namespace {

// What a spatial index must answer, kept the plain way: each list's entries in order,
// and per object whether its first entry in the list was filed everywhere.
class IndexModel {
public:
  void insert(Object *p_o, zn::IndexList list, bool everywhere) {
    std::vector<Object *> &held = entries[number(list)];
    if (std::find(held.begin(), held.end(), p_o) == held.end())
      filed_everywhere[number(list)][p_o] = everywhere;
    held.push_back(p_o);
  }
  bool remove(const Object *p_o, zn::IndexList list) {
    std::vector<Object *> &held = entries[number(list)];
    const auto first = std::find(held.begin(), held.end(), p_o);
    if (first == held.end())
      return false;
    held.erase(first);
    if (std::find(held.begin(), held.end(), p_o) == held.end())
      filed_everywhere[number(list)].erase(p_o);
    return true;
  }
  void clear() {
    for (int l = 0; l < 2; l++) {
      entries[l].clear();
      filed_everywhere[l].clear();
    }
  }
  std::vector<Object *> query(const Box &box, const Object *p_exclude, zn::IndexList list) const {
    std::vector<Object *> found;
    for (Object *p_o : entries[number(list)])
      if (p_o != p_exclude && (filed_everywhere[number(list)].at(p_o) ||
                               zn::boxIntersectsBox(zn::getWorldBox(p_o), box)))
        found.push_back(p_o);
    return found;
  }
  int count(zn::IndexList list) const { return static_cast<int>(entries[number(list)].size()); }

private:
  static int number(zn::IndexList list) { return static_cast<int>(list); }
  std::vector<Object *> entries[2];
  std::map<const Object *, bool> filed_everywhere[2];
};

} // namespace

// Two indexes take the same random insertions, removals, moves, box changes and areas as
// the model, on both lists (an object in both, in one, repeated, filed everywhere in
// one and by its box in the other). Each object notes its record in the index that took
// it last, so the first index must find the records the other way: both answer as the
// model after every change.
TEST(SpatialIndex, BothListsOfTwoIndexesAnswerAsTheModel) {
  const zn::IndexList lists[] = {zn::IndexList::SOLID, zn::IndexList::VISIBLE};
  for (unsigned seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    WorldEnv env;
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto place = [&pick]() {
      if (pick(30) == 0)
        return Vector(-1.0e6f, static_cast<float>(pick(50)));
      return Vector(static_cast<float>(pick(360)) / 4 - 10, static_cast<float>(pick(200)) / 4 - 10);
    };
    std::vector<std::unique_ptr<Object>> objects;
    for (int i = 0; i < 24; i++) {
      objects.emplace_back(new Object);
      world().getSceneGraph().removeObject(objects.back().get());
      objects.back()->setPosition(place());
    }
    zn::SpatialIndex indexes[2];
    // The second index hands out its records in another order, so that a record noted
    // in an object by one index is another object's record in the other.
    for (const auto &p_o : objects)
      indexes[1].insert(p_o.get());
    for (const auto &p_o : objects)
      indexes[1].remove(p_o.get());
    IndexModel model;
    for (int step = 0; step < 600 && !testing::Test::HasFatalFailure(); step++) {
      Object *p_o = objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))].get();
      const zn::IndexList list = lists[pick(2)];
      std::string what;
      switch (pick(8)) {
      case 0:
      case 1:
      case 2: {
        const bool everywhere = pick(5) == 0;
        for (zn::SpatialIndex &index : indexes)
          index.insert(p_o, list, everywhere);
        model.insert(p_o, list, everywhere);
        what = "insert";
        break;
      }
      case 3:
      case 4: {
        const bool held = model.remove(p_o, list);
        for (zn::SpatialIndex &index : indexes)
          ASSERT_EQ(index.remove(p_o, list), held) << "remove at step " << step;
        what = "remove";
        break;
      }
      case 5:
        p_o->setPosition(place());
        for (zn::SpatialIndex &index : indexes)
          index.update(p_o);
        what = "move";
        break;
      case 6:
        env.setBoxSize(p_o, 1 + pick(9), 1 + pick(5));
        for (zn::SpatialIndex &index : indexes)
          index.update(p_o);
        what = "box";
        break;
      default:
        if (pick(20) == 0) {
          for (zn::SpatialIndex &index : indexes)
            index.clear();
          model.clear();
          what = "clear";
        } else {
          const Box area(
              Vector(static_cast<float>(pick(40) - 20), static_cast<float>(pick(40) - 20)),
              static_cast<float>(pick(3000)), static_cast<float>(pick(1000)));
          for (zn::SpatialIndex &index : indexes)
            index.setArea(area);
          what = "setArea";
        }
      }
      for (zn::IndexList asked : lists) {
        const Box boxes[] = {zn::getWorldBox(p_o), Box(place(), static_cast<float>(pick(30)),
                                                       static_cast<float>(pick(12)))};
        for (const Box &box : boxes) {
          const std::vector<Object *> expected = model.query(box, p_o, asked);
          for (int i = 0; i < 2; i++) {
            zn::ObjectList found;
            indexes[i].query(box, p_o, found, asked);
            ASSERT_EQ(toVector(found), expected)
                << "index " << i << ", list " << static_cast<int>(asked) << ", after " << what
                << " at step " << step;
            ASSERT_EQ(indexes[i].getCount(asked), model.count(asked));
          }
        }
      }
    }
  }
}

// Nine objects piled in one cell fill a bucket's own node and chain several more. Taking
// objects out of the first, a middle and the last node moves the bucket's last record into
// the gap; every query must still answer in entry order, and with one object left the
// chained nodes go back for reuse by the next pile.
TEST(SpatialIndex, PileInOneBucketKeepsEntryOrderThroughRemovals) {
  WorldEnv env;
  std::vector<std::unique_ptr<Object>> pile;
  zn::SpatialIndex index;
  for (int i = 0; i < 9; i++) {
    pile.emplace_back(new Object);
    world().getSceneGraph().removeObject(pile.back().get());
    pile.back()->setPosition(Vector(10.5f, 10.5f));
    index.insert(pile.back().get());
  }
  std::vector<Object *> expected;
  for (const auto &p_o : pile)
    expected.push_back(p_o.get());
  const Box around(Vector(10, 10), 1, 1);
  const int removals[] = {0, 4, 8, 1, 2, 7, 3, 5};
  for (int removed : removals) {
    SCOPED_TRACE("after removing " + std::to_string(removed));
    Object *p_removed = pile[static_cast<std::size_t>(removed)].get();
    ASSERT_TRUE(index.remove(p_removed));
    expected.erase(std::find(expected.begin(), expected.end(), p_removed));
    zn::ObjectList found;
    index.query(around, nullptr, found);
    EXPECT_EQ(toVector(found), expected);
    EXPECT_EQ(index.getCount(), static_cast<int>(expected.size()));
  }
  for (int i = 0; i < 9; i++)
    index.insert(pile[static_cast<std::size_t>(i)].get());
  zn::ObjectList found;
  index.query(around, pile[6].get(), found);
  // pile[6] stayed in throughout and is left out; the rest come in their new entry order.
  std::vector<Object *> again;
  for (int i = 0; i < 9; i++)
    if (i != 6)
      again.push_back(pile[static_cast<std::size_t>(i)].get());
  EXPECT_EQ(toVector(found), again);
}
