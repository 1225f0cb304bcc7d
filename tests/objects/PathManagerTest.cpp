#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PathFindRoom.h"
#include <zintar/core/Clock.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/Geometry.h>
#include <zintar/objects/EventPath.h>
#include <zintar/objects/PathManager.h>
#include <zintar/world/ObjectListIterator.h>

namespace {

using path_test::at;
using path_test::cellsOf;
using path_test::describe;
using path_test::PathRoom;
using zn::PathCell;
using zn::PathFind;
using zn::PathManager;

// Keeps every path event it is sent and, unlike the base object, never
// releases its search.
class PathListener : public zn::Object {
public:
  std::vector<int> statuses;
  std::vector<zn::Path> paths;

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::PATH_EVENT)
      return 0;
    const auto *p_path_event = dynamic_cast<const zn::EventPath *>(p_e);
    statuses.push_back(p_path_event->getStatus());
    paths.push_back(p_path_event->getPath());
    return 1;
  }
};

class PathManagerRoom : public PathRoom {
protected:
  PathManager &pm = PathManager::getInstance();

  void SetUp() override {
    PathRoom::SetUp();
    ASSERT_EQ(pm.startUp(), 0);
  }

  void TearDown() override {
    pm.shutDown();
    PathRoom::TearDown();
  }

  // Frames of the game loop's world work and path finding, until the object
  // stops following a path or the frames run out; the frames used.
  int runFrames(zn::Object *p_o, int most_frames) {
    for (int frame = 1; frame <= most_frames; ++frame) {
      zn::WorldManager::getInstance().update();
      pm.cycle(5);
      if (frame > 1 && !p_o->getFollowPath() && p_o->getPathFind() == nullptr)
        return frame;
    }
    return most_frames;
  }
};

TEST(PathManagerBasics, TypeAndNothingStarted) {
  PathManager &pm = PathManager::getInstance();
  EXPECT_EQ(pm.getType(), "PathManager");
  EXPECT_FALSE(pm.isStarted());
  EXPECT_EQ(pm.getMinCycleTime(), 0);
  EXPECT_EQ(pm.getNumPathFinds(), 0);
  EXPECT_FALSE(pm.isValid("zn-path"));
}

TEST_F(PathManagerRoom, StartUpTakesATenthOfTheFrameTimeAndRefusesASecondStart) {
  EXPECT_EQ(zn::GameManager::getInstance().getFrameTime(), 33);
  EXPECT_EQ(pm.getMinCycleTime(), 3);
  EXPECT_EQ(pm.startUp(), 0);
  EXPECT_NE(logText().find("PathManager::startup(): already started."), std::string::npos);
  EXPECT_TRUE(pm.isStarted());
}

TEST_F(PathManagerRoom, RemoveTakesEveryEntryOfASearch) {
  setWorld(3, 3);
  zn::Object *p_o = place(0, 0);
  PathFind first(p_o, PathCell{0, 0}, PathCell{2, 2});
  PathFind second(p_o, PathCell{0, 0}, PathCell{1, 1});
  EXPECT_EQ(pm.addPathFind(&first), 0);
  EXPECT_EQ(pm.addPathFind(&second), 0);
  EXPECT_EQ(pm.addPathFind(&first), 0);
  EXPECT_EQ(pm.getNumPathFinds(), 3);

  EXPECT_EQ(pm.removePathFind(&first), 0);
  EXPECT_EQ(pm.getNumPathFinds(), 1);
  EXPECT_EQ(pm.removePathFind(&first), -1);
  EXPECT_EQ(pm.removePathFind(nullptr), -1);
  EXPECT_EQ(pm.addPathFind(nullptr), -1);
  EXPECT_EQ(pm.getNumPathFinds(), 1);
  EXPECT_EQ(pm.removePathFind(&second), 0);
  EXPECT_EQ(pm.getNumPathFinds(), 0);
}

TEST_F(PathManagerRoom, FoundSearchIsReportedAndReleasedByItsObject) {
  setWorld(5, 3);
  place(2, 1);
  zn::Object *p_o = place(0, 1);
  ASSERT_EQ(pm.moveTo(p_o, at(4, 1)), 0);
  PathFind *p_search = p_o->getPathFind();
  ASSERT_NE(p_search, nullptr);
  EXPECT_EQ(p_search->getStart(), (PathCell{0, 1}));
  EXPECT_EQ(p_search->getGoal(), (PathCell{4, 1}));
  EXPECT_EQ(pm.getNumPathFinds(), 1);

  pm.cycleExpansions(40);
  EXPECT_EQ(pm.getNumPathFinds(), 0);
  EXPECT_EQ(p_o->getPathFind(), nullptr);
  EXPECT_TRUE(p_o->getFollowPath());
  const std::vector<PathCell> cells = cellsOf(p_o->getPath());
  ASSERT_GE(cells.size(), 5u);
  EXPECT_EQ(cells.front(), (PathCell{0, 1}));
  EXPECT_EQ(cells.back(), (PathCell{4, 1}));
}

TEST_F(PathManagerRoom, FailedSearchIsReportedWithAnEmptyPathAndReleased) {
  const PathCell start = buildRoom({
      "S#..",
      "##..",
  });
  zn::Object *p_o = place(start.x, start.y);
  zn::Path before;
  before.addNode(at(0, 0));
  p_o->setPath(before);
  ASSERT_EQ(pm.moveTo(p_o, at(3, 1)), 0);
  pm.cycleExpansions(40);
  EXPECT_EQ(p_o->getPathFind(), nullptr);
  EXPECT_EQ(pm.getNumPathFinds(), 0);
  EXPECT_EQ(p_o->getPath(), before); // a failure leaves the old path alone
  EXPECT_FALSE(p_o->getFollowPath());
}

TEST_F(PathManagerRoom, SearchNobodyReleasesReportsAgainOnEveryCall) {
  setWorld(3, 1);
  PathListener *p_listener = new PathListener;
  p_listener->setPosition(at(0, 0));
  PathFind search(p_listener, PathCell{0, 0}, PathCell{2, 0});
  ASSERT_EQ(pm.addPathFind(&search), 0);
  pm.cycleExpansions(40);
  ASSERT_FALSE(p_listener->statuses.empty());
  const std::size_t after_first = p_listener->statuses.size();
  pm.cycleExpansions(40);
  EXPECT_GT(p_listener->statuses.size(), after_first);
  for (std::size_t i = 0; i < p_listener->statuses.size(); ++i) {
    EXPECT_EQ(p_listener->statuses[i], zn::PATH_FOUND);
    EXPECT_EQ(describe(cellsOf(p_listener->paths[i])), "(0,0)(1,0)(2,0)");
  }
  EXPECT_EQ(pm.removePathFind(&search), 0);
}

// A handler that keeps the path event to itself: the object never moves, and the log
// says why, once per object however many searches it is given.
class PathSwallower : public zn::Object {
public:
  int eventHandler(const zn::Event *p_e) override { return p_e->getType() == zn::PATH_EVENT; }
};

int countOf(const std::string &text, const std::string &part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST_F(PathManagerRoom, AnObjectThatKeepsItsPathEventIsWarnedOnceByName) {
  setWorld(6, 2);
  auto *p_swallower = new PathSwallower;
  p_swallower->setType("Goblin");
  p_swallower->setPosition(at(0, 0));
  zn::Object *p_good = place(0, 1);
  ASSERT_EQ(pm.moveTo(p_swallower, at(5, 0)), 0);
  ASSERT_EQ(pm.moveTo(p_good, at(5, 1)), 0);
  pm.cycleExpansions(40);
  EXPECT_EQ(p_good->getPathFind(), nullptr); // passed on: taken and released, no warning
  EXPECT_TRUE(p_good->getFollowPath());
  EXPECT_FALSE(p_swallower->getFollowPath());
  const std::string warning = "Warning! Object " + std::to_string(p_swallower->getId()) +
                              " (Goblin) keeps ignoring its path event";
  EXPECT_EQ(countOf(logText(), warning), 1) << logText();
  EXPECT_NE(logText().find("zn::Object::eventHandler"), std::string::npos);
  EXPECT_EQ(countOf(logText(), "keeps ignoring"), 1) << logText();

  // A new search for the same object: no second warning.
  ASSERT_EQ(pm.moveTo(p_swallower, at(4, 0)), 0);
  pm.cycleExpansions(40);
  EXPECT_EQ(countOf(logText(), "keeps ignoring"), 1) << logText();
}

TEST_F(PathManagerRoom, AnObjectReportedOnceIsNotWarned) {
  setWorld(3, 1);
  auto *p_swallower = new PathSwallower;
  p_swallower->setPosition(at(0, 0));
  ASSERT_EQ(pm.moveTo(p_swallower, at(2, 0)), 0);
  PathFind *p_search = p_swallower->getPathFind();
  while (p_search->cycleOnce() == 1) { // 1: still searching
  }
  pm.cycleExpansions(1); // the one report
  EXPECT_EQ(logText().find("keeps ignoring"), std::string::npos) << logText();
  pm.cycleExpansions(1); // and the search is still there: now it is kept
  EXPECT_NE(logText().find("keeps ignoring"), std::string::npos) << logText();
}

TEST_F(PathManagerRoom, EachSearchReportsToItsOwnObject) {
  setWorld(6, 2);
  PathListener *p_near = new PathListener;
  PathListener *p_far = new PathListener;
  PathFind near_search(p_near, PathCell{0, 0}, PathCell{1, 0});
  PathFind far_search(p_far, PathCell{0, 1}, PathCell{5, 1});
  pm.addPathFind(&near_search);
  pm.addPathFind(&far_search);
  // By expansions, not by a time budget, which a loaded machine can use up first.
  pm.cycleExpansions(40);
  ASSERT_FALSE(p_near->paths.empty());
  ASSERT_FALSE(p_far->paths.empty());
  EXPECT_EQ(describe(cellsOf(p_near->paths.back())), "(0,0)(1,0)");
  EXPECT_EQ(cellsOf(p_far->paths.back()).back(), (PathCell{5, 1}));
  pm.removePathFind(&near_search);
  pm.removePathFind(&far_search);
}

TEST_F(PathManagerRoom, BudgetBelowTheMinimumRunsForTheMinimum) {
  zn::LogManager::getInstance().setLogLevel(5);
  // A room big enough that the search outlasts the budget.
  setWorld(400, 400);
  PathListener *p_listener = new PathListener;
  // The goal's three neighbours are walls, so the search covers the whole room.
  place(398, 398);
  place(398, 399);
  place(399, 398);
  PathFind blocked(p_listener, PathCell{0, 0}, PathCell{399, 399});
  pm.addPathFind(&blocked);
  // The search's first expansion paints its grid of blocked cells, which on a loaded
  // machine (or under a sanitizer) can take the whole budget: done before the clock runs.
  pm.cycleExpansions(1);
  const std::size_t closed_before = blocked.getClosedList().size();
  zn::Clock stopwatch;
  pm.cycle(1);
  const long elapsed = stopwatch.split();
  EXPECT_GE(elapsed, 3000); // min_cycle_time, not the 1 ms asked for
  EXPECT_TRUE(p_listener->statuses.empty());
  EXPECT_GT(blocked.getClosedList().size(), closed_before + 1) << "one expansion, then it stopped";
  // When the overrun is written, it names the budget actually used.
  const std::string log = logText();
  EXPECT_EQ(log.find("cycle time 1 exceeded"), std::string::npos);
  if (log.find("exceeded") != std::string::npos) {
    EXPECT_NE(log.find("PathManager::cycle(): cycle time 3 exceeded."), std::string::npos);
  }
  pm.removePathFind(&blocked);
}

TEST_F(PathManagerRoom, CycleWithNoSearchesReturnsAtOnce) {
  zn::Clock stopwatch;
  pm.cycle(20);
  EXPECT_LT(stopwatch.split(), 20000);
}

TEST_F(PathManagerRoom, MoveToNeedsAStartedManagerAndAnObject) {
  setWorld(3, 3);
  zn::Object *p_o = place(0, 0);
  EXPECT_EQ(pm.moveTo(nullptr, at(1, 1)), -1);
  EXPECT_EQ(pm.moveTo(p_o, static_cast<zn::Object *>(nullptr)), -1);
  pm.shutDown();
  EXPECT_EQ(pm.moveTo(p_o, at(1, 1)), -1);
  EXPECT_NE(logText().find("PathManager not started!"), std::string::npos);
  EXPECT_EQ(p_o->getPathFind(), nullptr);
  ASSERT_EQ(pm.startUp(), 0);
}

TEST_F(PathManagerRoom, NewRequestReplacesTheRunningSearch) {
  setWorld(10, 3);
  zn::Object *p_o = place(0, 1);
  ASSERT_EQ(pm.moveTo(p_o, at(9, 1)), 0);
  ASSERT_EQ(pm.moveTo(p_o, at(3, 2)), 0);
  EXPECT_EQ(pm.getNumPathFinds(), 1);
  EXPECT_EQ(p_o->getPathFind()->getGoal(), (PathCell{3, 2}));
  pm.cycleExpansions(40);
  EXPECT_EQ(cellsOf(p_o->getPath()).back(), (PathCell{3, 2}));
}

TEST_F(PathManagerRoom, DestroyedObjectTakesItsSearchOut) {
  setWorld(10, 3);
  zn::Object *p_o = place(0, 1);
  ASSERT_EQ(pm.moveTo(p_o, at(9, 1)), 0);
  delete p_o;
  EXPECT_EQ(pm.getNumPathFinds(), 0);
  pm.cycle(3); // nothing left to report to
}

TEST_F(PathManagerRoom, PositionsBecomeTheNearestCells) {
  EXPECT_EQ(PathManager::toCell(zn::Vector(2.4f, 3.6f)), (PathCell{2, 4}));
  EXPECT_EQ(PathManager::toCell(zn::Vector(2.5f, -0.4f)), (PathCell{3, 0}));
  EXPECT_EQ(PathManager::toCell(zn::Vector(-0.6f, 0.49f)), (PathCell{-1, 0}));
  // Far-off or broken positions stay within range, outside any world.
  EXPECT_EQ(PathManager::toCell(zn::Vector(3.0e30f, -3.0e30f)),
            (PathCell{1000000000, -1000000000}));
  EXPECT_EQ(PathManager::toCell(zn::Vector(std::nanf(""), 2)).y, 2);
}

// The object walks its found path through the world and arrives.
TEST_F(PathManagerRoom, ObjectWalksItsFoundPathAndArrives) {
  const PathCell start = buildRoom({
      "..........",
      ".S..#.....",
      "....#..#..",
      "#####..#..",
      ".......#..",
  });
  zn::Object *p_o = place(start.x, start.y, zn::SOFT);
  p_o->setSpeed(0.5f);
  ASSERT_EQ(pm.moveTo(p_o, at(9, 4)), 0);

  zn::WorldManager &world = zn::WorldManager::getInstance();
  bool crossed_a_wall = false;
  int frames = 0;
  for (; frames < 400; ++frames) {
    world.update();
    pm.cycle(5);
    const zn::ObjectList hits = world.getCollisions(p_o, p_o->getPosition());
    zn::ObjectListIterator li(&hits);
    for (li.first(); !li.isDone(); li.next())
      if (zn::boxContainsPosition(zn::getWorldBox(li.currentObject()), p_o->getPosition()))
        crossed_a_wall = true;
    if (frames > 2 && !p_o->getFollowPath() && p_o->getPathFind() == nullptr)
      break;
  }
  EXPECT_LT(frames, 400);
  EXPECT_FALSE(crossed_a_wall);
  EXPECT_EQ(p_o->getPosition(), at(9, 4));
  EXPECT_TRUE(p_o->getDirection().isZero());
  EXPECT_TRUE(p_o->getPath().isAtEnd());
}

TEST_F(PathManagerRoom, ObjectTakenToAnotherObject) {
  setWorld(8, 3);
  place(3, 0);
  place(3, 1);
  zn::Object *p_target = place(6, 1, zn::SOFT);
  zn::Object *p_o = place(0, 1, zn::SOFT);
  p_o->setSpeed(1);
  ASSERT_EQ(pm.moveTo(p_o, p_target), 0);
  EXPECT_EQ(p_o->getPathFind()->getTarget(), p_target);
  runFrames(p_o, 100);
  EXPECT_EQ(p_o->getPosition(), p_target->getPosition());
}

} // namespace

namespace {

// Searches given a count of node expansions instead of time advance by exactly that
// count, shared round robin, whatever the machine's speed: a recorded run repeats.
TEST_F(PathManagerRoom, ExpansionCountsAdvanceSearchesByExactlyThatMany) {
  setWorld(60, 60);
  PathListener *p_a = new PathListener;
  PathListener *p_b = new PathListener;
  PathFind search_a(p_a, PathCell{0, 0}, PathCell{59, 59});
  PathFind search_b(p_b, PathCell{59, 0}, PathCell{0, 59});
  pm.addPathFind(&search_a);
  pm.addPathFind(&search_b);
  pm.cycleExpansions(7);
  EXPECT_EQ(search_a.getClosedList().size(), 4u);
  EXPECT_EQ(search_b.getClosedList().size(), 3u);
  pm.cycleExpansions(2);
  EXPECT_EQ(search_a.getClosedList().size(), 5u);
  EXPECT_EQ(search_b.getClosedList().size(), 4u);
  EXPECT_TRUE(p_a->statuses.empty());
  // Enough expansions finish both, reported like a timed cycle reports them.
  pm.cycleExpansions(60 * 60 * 2);
  ASSERT_FALSE(p_a->statuses.empty());
  ASSERT_FALSE(p_b->statuses.empty());
  EXPECT_EQ(p_a->statuses.front(), zn::PATH_FOUND);
  EXPECT_EQ(cellsOf(p_b->paths.front()).back(), (PathCell{0, 59}));
  pm.removePathFind(&search_a);
  pm.removePathFind(&search_b);
}

} // namespace
