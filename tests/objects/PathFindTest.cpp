/*
 * Checks a grid path search that returns 1 from cycleOnce while still searching, 2 once a path is
 * found and 0 when none can be found. The scenario tests go through EitherSearch, so each one runs
 * on both the indexed PathFind and the list-walking ListWalkPathFind. The error tests use PathFind
 * alone. The randomized tests step both searches together on rooms built from a fixed seed and
 * require the same result, open list and final path at every step. Every test builds its world
 * through PathRoom.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PathFindRoom.h"
#include "support/ListWalkPathFind.h"
#include <zintar/objects/PathFind.h>

namespace {

using path_test::at;
using path_test::cellsOf;
using path_test::describe;
using path_test::PathRoom;
using zn::PathCell;
using zn::PathFind;
using zn_test::ListWalkPathFind;

// ROOT2 is the cost of one diagonal step. ROOT5 is the straight-line distance from (1,0) or (0,1)
// to (2,2), where dx=1 and dy=2, so the root is of 1+4.
const float ROOT2 = static_cast<float>(std::sqrt(2.0));
const float ROOT5 = static_cast<float>(std::sqrt(5.0));

// The engine's indexed search or the list-walking reference.
enum class PathSearch { INDEXED, LIST_WALK };

// Either search behind one face, so that every scenario runs on both.
class EitherSearch {
public:
  // Exactly one of the two pointers is set and the other stays null. Every forwarding method below
  // picks its search by testing whether indexed is non-null.
  EitherSearch(zn::Object *p_mover, PathCell start, PathCell goal, zn::Object *p_target,
               PathSearch how) {
    if (how == PathSearch::INDEXED)
      indexed = std::make_unique<PathFind>(p_mover, start, goal, p_target);
    else
      reference = std::make_unique<ListWalkPathFind>(p_mover, start, goal, p_target);
  }
  // The result is 1 while the search is unfinished, 2 once the goal is closed and 0 when the open
  // list runs dry or no search can be made.
  int cycleOnce() { return indexed ? indexed->cycleOnce() : reference->cycleOnce(); }
  zn::Path getPath() const { return indexed ? indexed->getPath() : reference->getPath(); }
  bool isFound() const { return indexed ? indexed->isFound() : reference->isFound(); }
  PathCell getGoal() const { return indexed ? indexed->getGoal() : reference->getGoal(); }
  std::vector<PathCell> getOpenList() const {
    return indexed ? indexed->getOpenList() : reference->getOpenList();
  }
  // The reference points into the wrapped search, so it is valid only while this EitherSearch
  // lives.
  const std::vector<PathCell> &getClosedList() const {
    return indexed ? indexed->getClosedList() : reference->getClosedList();
  }
  zn::PathNode getNode(PathCell cell) const {
    return indexed ? indexed->getNode(cell) : reference->getNode(cell);
  }

private:
  std::unique_ptr<PathFind> indexed;
  std::unique_ptr<ListWalkPathFind> reference;
};

// Every scenario is run by both ways of searching the lists.
class PathFindScenario : public PathRoom, public ::testing::WithParamInterface<PathSearch> {
protected:
  // Runs the search to its end; the last result of cycleOnce.
  int runToEnd(EitherSearch &search, int most_steps = 10000) {
    // Starting at 1 makes the loop run at least once. It stops at the first result other than 1,
    // or after most_steps cycles, in which case it still returns 1.
    int result = 1;
    for (int step = 0; step < most_steps && result == 1; ++step)
      result = search.cycleOnce();
    return result;
  }
};

// Names each instantiation by its parameter, for example .../Indexed or .../ListWalk, so a failure
// shows which search broke.
std::string searchName(const ::testing::TestParamInfo<PathSearch> &info) {
  return info.param == PathSearch::INDEXED ? "Indexed" : "ListWalk";
}

// The f values are g plus the straight-line distance to the goal (2,2). For (1,0), g is 1 and h is
// ROOT5. For (1,1), g is ROOT2 and h is ROOT2, which gives 2*ROOT2, about 2.83 against about 3.24.
// So (1,1) is expanded second, and the third cycle closes the goal.
TEST_P(PathFindScenario, ThreeByThreeExampleStepByStep) {
  setWorld(3, 3);
  zn::Object *p_mover = place(0, 0);
  EitherSearch search(p_mover, PathCell{0, 0}, PathCell{2, 2}, nullptr, GetParam());

  EXPECT_EQ(search.cycleOnce(), 1);
  const std::vector<PathCell> open = search.getOpenList();
  // This is an ASSERT so that the f checks below are not read against an open list in the wrong
  // order.
  ASSERT_EQ(describe(open), "(1,0)(0,1)(1,1)");
  EXPECT_FLOAT_EQ(search.getNode(PathCell{1, 0}).f, 1 + ROOT5);
  EXPECT_FLOAT_EQ(search.getNode(PathCell{0, 1}).f, 1 + ROOT5);
  EXPECT_FLOAT_EQ(search.getNode(PathCell{1, 1}).f, 2 * ROOT2);
  EXPECT_EQ(search.getNode(PathCell{1, 1}).parent, (PathCell{0, 0}));

  EXPECT_EQ(search.cycleOnce(), 1);
  EXPECT_EQ(search.getClosedList().back(), (PathCell{1, 1}));
  EXPECT_TRUE(search.getPath().getNodes().empty()); // not found yet

  EXPECT_EQ(search.cycleOnce(), 2);
  EXPECT_EQ(search.getClosedList().back(), (PathCell{2, 2}));
  EXPECT_TRUE(search.isFound());
  const zn::Path path = search.getPath();
  EXPECT_EQ(describe(cellsOf(path)), "(0,0)(1,1)(2,2)");
  // A fresh path starts at index 0, so whoever follows it begins at the start cell.
  EXPECT_EQ(path.getIndex(), 0);
}

// A diagonal step is refused only when both of its side cells are walls. In the first case, the
// start's other neighbours are those two walls, so the search fails at once with 0.
TEST_P(PathFindScenario, DiagonalNeedsOneFreeSide) {
  struct Case {
    const char *name;
    std::vector<PathCell> walls;
    int result;
    std::string path;
  };
  const Case cases[] = {
      {"both sides blocked", {{1, 0}, {0, 1}}, 0, ""},
      {"only the right side blocked", {{1, 0}}, 2, "(0,0)(1,1)"},
      {"only the lower side blocked", {{0, 1}}, 2, "(0,0)(1,1)"},
      {"no side blocked", {}, 2, "(0,0)(1,1)"},
  };
  // The world is set once. Each case makes and deletes its own walls and mover, so no object from
  // one case blocks the next.
  setWorld(2, 2);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<zn::Object *> walls;
    for (const PathCell &wall : c.walls)
      walls.push_back(place(wall.x, wall.y));
    zn::Object *p_mover = place(0, 0);
    EitherSearch search(p_mover, PathCell{0, 0}, PathCell{1, 1}, nullptr, GetParam());
    EXPECT_EQ(runToEnd(search), c.result);
    EXPECT_EQ(describe(cellsOf(search.getPath())), c.path);
    for (zn::Object *p_wall : walls)
      delete p_wall;
    delete p_mover;
  }
}

// The hard object sits on the goal cell itself, yet the straight row path is still found.
TEST_P(PathFindScenario, GoalUnderAHardObjectCountsAsFree) {
  setWorld(4, 3);
  place(3, 1); // covers the goal
  zn::Object *p_mover = place(0, 1);
  EitherSearch search(p_mover, PathCell{0, 1}, PathCell{3, 1}, nullptr, GetParam());
  EXPECT_EQ(runToEnd(search), 2);
  EXPECT_EQ(describe(cellsOf(search.getPath())), "(0,1)(1,1)(2,1)(3,1)");
}

// Going round the wall costs one diagonal out and one back, for example (1,0) then (2,0) then
// (3,1). Which side is taken depends on the tie-break, so only the ends and the avoided cell are
// checked.
TEST_P(PathFindScenario, ObjectsOffTheGoalStillBlock) {
  // The wall at (2, 1) does not cover the goal, so the way goes round it.
  setWorld(4, 3);
  place(2, 1);
  zn::Object *p_mover = place(0, 1);
  EitherSearch search(p_mover, PathCell{0, 1}, PathCell{3, 1}, nullptr, GetParam());
  EXPECT_EQ(runToEnd(search), 2);
  const std::vector<PathCell> cells = cellsOf(search.getPath());
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells.front(), (PathCell{0, 1}));
  EXPECT_EQ(cells.back(), (PathCell{3, 1}));
  for (const PathCell &cell : cells)
    EXPECT_NE(cell, (PathCell{2, 1}));
}

// The SOFT object at (1,0) lies on the only row, so the path must pass through it.
TEST_P(PathFindScenario, SoftAndSpectralObjectsNeverBlock) {
  setWorld(3, 1);
  place(1, 0, zn::SOFT);
  zn::Object *p_mover = place(0, 0);
  EitherSearch search(p_mover, PathCell{0, 0}, PathCell{2, 0}, nullptr, GetParam());
  EXPECT_EQ(runToEnd(search), 2);
  EXPECT_EQ(describe(cellsOf(search.getPath())), "(0,0)(1,0)(2,0)");
}

// All eight neighbours of the start are walls, so the first expansion adds nothing to the open
// list and the result is already 0.
TEST_P(PathFindScenario, WalledInStartEndsAtTheFirstStep) {
  const PathCell start = buildRoom({
      ".....",
      ".###.",
      ".#S#.",
      ".###.",
      ".....",
  });
  zn::Object *p_mover = place(start.x, start.y);
  EitherSearch search(p_mover, start, PathCell{0, 0}, nullptr, GetParam());
  EXPECT_EQ(search.cycleOnce(), 0);
  EXPECT_TRUE(search.getPath().getNodes().empty());
  EXPECT_FALSE(search.isFound());
}

// The wall column at x=2 cuts the room in two. The start's side has x=0..1 over 3 rows, which is 6
// cells, and each of them is closed before the search gives up.
TEST_P(PathFindScenario, UnreachableGoalExhaustsTheRoom) {
  const PathCell start = buildRoom({
      "S.#..",
      "..#..",
      "..#..",
  });
  zn::Object *p_mover = place(start.x, start.y);
  EitherSearch search(p_mover, start, PathCell{4, 1}, nullptr, GetParam());
  EXPECT_EQ(runToEnd(search), 0);
  EXPECT_EQ(search.getClosedList().size(), 6u); // every free cell on the start's side
  EXPECT_TRUE(search.getPath().getNodes().empty());
}

// When start equals goal, the first cycle closes the goal and gives a path of that single cell.
TEST_P(PathFindScenario, StartOnTheGoalIsAOneNodePath) {
  setWorld(3, 3);
  zn::Object *p_mover = place(1, 1);
  EitherSearch search(p_mover, PathCell{1, 1}, PathCell{1, 1}, nullptr, GetParam());
  EXPECT_EQ(search.cycleOnce(), 2);
  EXPECT_EQ(describe(cellsOf(search.getPath())), "(1,1)");
}

// One more cycle after success returns 2 again and leaves the path unchanged.
TEST_P(PathFindScenario, FoundSearchKeepsReportingSuccess) {
  setWorld(3, 1);
  zn::Object *p_mover = place(0, 0);
  EitherSearch search(p_mover, PathCell{0, 0}, PathCell{1, 0}, nullptr, GetParam());
  EXPECT_EQ(runToEnd(search), 2);
  EXPECT_EQ(search.cycleOnce(), 2);
  EXPECT_EQ(describe(cellsOf(search.getPath())), "(0,0)(1,0)");
}

// With a target object, the path ends at the target's cell (4,0).
TEST_P(PathFindScenario, SearchForATargetEndsWhereTheBoxesMeet) {
  setWorld(5, 1);
  zn::Object *p_mover = place(0, 0);
  zn::Object *p_target = place(4, 0, zn::SOFT);
  EitherSearch search(p_mover, PathCell{0, 0}, PathCell{4, 0}, p_target, GetParam());
  EXPECT_EQ(runToEnd(search), 2);
  EXPECT_EQ(search.getGoal(), (PathCell{4, 0}));
  EXPECT_EQ(describe(cellsOf(search.getPath())), "(0,0)(1,0)(2,0)(3,0)(4,0)");
}

// What the engine's search reports when it cannot search at all.
class PathFindErrors : public PathRoom {};

// A 0x0 world has no cells, so no node graph is made. cycleOnce then logs the fact and returns 0.
TEST_F(PathFindErrors, NoNodeGraphInAWorldWithoutCells) {
  setWorld(0, 0);
  zn::Object *p_mover = place(0, 0);
  PathFind search(p_mover, PathCell{0, 0}, PathCell{1, 1});
  EXPECT_FALSE(search.hasNodeGraph());
  EXPECT_EQ(search.cycleOnce(), 0);
  EXPECT_NE(logText().find("PathFind::cycleOnce(): node graph not allocated.  Cannot find path."),
            std::string::npos);
}

// 100000 x 100000 is 10^10 cells, which PathFind rejects at construction.
TEST_F(PathFindErrors, WorldTooLargeForANodeGraphFindsNothing) {
  setWorld(100000, 100000);
  zn::Object *p_mover = place(0, 0);
  PathFind search(p_mover, PathCell{0, 0}, PathCell{1, 1});
  EXPECT_FALSE(search.hasNodeGraph());
  EXPECT_EQ(search.cycleOnce(), 0);
  EXPECT_NE(logText().find("PathFind::PathFind(): Error! world of 100000 x 100000 cells too "
                           "large for a node graph."),
            std::string::npos);
}

// A start outside the 3x3 world yields 0 and an empty path, with a log line saying why.
TEST_F(PathFindErrors, StartOutsideTheWorldFindsNothing) {
  setWorld(3, 3);
  zn::Object *p_mover = place(-4, 1);
  PathFind search(p_mover, PathCell{-4, 1}, PathCell{1, 1});
  EXPECT_EQ(search.cycleOnce(), 0);
  EXPECT_TRUE(search.getPath().getNodes().empty());
  EXPECT_NE(logText().find("outside the world"), std::string::npos);
}

// The boundary shrinks after the search was built. The search reads it while running, so only
// (0,0), (1,0) and (2,0) are closed.
TEST_P(PathFindScenario, ShrunkenBoundaryLimitsTheSearch) {
  setWorld(6, 1);
  zn::Object *p_mover = place(0, 0);
  EitherSearch search(p_mover, PathCell{0, 0}, PathCell{5, 0}, nullptr, GetParam());
  setWorld(3, 1); // cells from x 3 on are outside now
  EXPECT_EQ(runToEnd(search), 0);
  EXPECT_EQ(search.getClosedList().size(), 3u);
}

// Here the node graph keeps the 3x1 size it was built with, so growing the world later lets no
// more than those 3 cells be closed. The goal (5,0) is never reached.
TEST_P(PathFindScenario, GrownBoundaryStaysWithinTheNodeGraph) {
  setWorld(3, 1);
  zn::Object *p_mover = place(0, 0);
  EitherSearch search(p_mover, PathCell{0, 0}, PathCell{5, 0}, nullptr, GetParam());
  setWorld(10, 10);
  EXPECT_EQ(runToEnd(search), 0);
  EXPECT_EQ(search.getClosedList().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(BothSearches, PathFindScenario,
                         ::testing::Values(PathSearch::INDEXED, PathSearch::LIST_WALK), searchName);

// The indexed search against the list-walking reference on random rooms: the
// same result, the same cell expanded and the same open list at every step,
// and the same path.
class PathFindAgainstReference : public PathRoom {
protected:
  // A fixed seed makes every random room repeat from run to run.
  std::mt19937 random{20261215};

  // Both ends are inclusive.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  // Each cell becomes a wall with a chance of wall_percent in 100, and walls may land on the start
  // or goal. The mover is SPECTRAL and the target is SOFT. The step cap, cells + 5, ends a search
  // that never finishes, and the check after the loop then fails.
  void compareOn(int width, int height, int wall_percent, bool with_target) {
    setWorld(width, height);
    std::vector<zn::Object *> made;
    std::vector<std::vector<bool>> wall(height, std::vector<bool>(width, false));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pick(1, 100) <= wall_percent) {
          wall[y][x] = true;
          made.push_back(place(x, y));
        }
    const PathCell start{pick(0, width - 1), pick(0, height - 1)};
    const PathCell goal{pick(0, width - 1), pick(0, height - 1)};
    zn::Object *p_mover = place(start.x, start.y, zn::SPECTRAL);
    made.push_back(p_mover);
    zn::Object *p_target = nullptr;
    if (with_target) {
      p_target = place(goal.x, goal.y, zn::SOFT);
      made.push_back(p_target);
    }
    SCOPED_TRACE("start " + describe({start}) + " goal " + describe({goal}));

    PathFind fast(p_mover, start, goal, p_target);
    ListWalkPathFind reference(p_mover, start, goal, p_target);
    int fast_result = 1;
    int steps = 0;
    while (fast_result == 1 && steps < width * height + 5) {
      fast_result = fast.cycleOnce();
      const int reference_result = reference.cycleOnce();
      ++steps;
      ASSERT_EQ(fast_result, reference_result) << "step " << steps;
      // Besides the result, the cell each search closed last must match, so both expand in the
      // same order and not merely reach the same end.
      ASSERT_EQ(fast.getClosedList().back(), reference.getClosedList().back()) << "step " << steps;
      ASSERT_EQ(describe(fast.getOpenList()), describe(reference.getOpenList()))
          << "step " << steps;
    }
    EXPECT_NE(fast_result, 1);
    EXPECT_EQ(describe(cellsOf(fast.getPath())), describe(cellsOf(reference.getPath())));
    for (zn::Object *p_o : made)
      delete p_o;
  }
};

// Walls that appear, move and vanish while the searches run: the indexed
// search, told by a new generation that the world may have changed, still
// expands exactly what the reference does.
TEST_F(PathFindAgainstReference, SameResultsWhileTheWorldChangesBetweenSteps) {
  // Every third step raises the generation and changes the walls. The indexed search is given the
  // generation, while the reference takes no argument.
  for (int room = 0; room < 20; ++room) {
    SCOPED_TRACE("room " + std::to_string(room));
    const int width = pick(6, 24);
    const int height = pick(4, 14);
    setWorld(width, height);
    std::vector<zn::Object *> walls;
    for (int i = 0; i < width * height / 5; ++i)
      walls.push_back(place(pick(0, width - 1), pick(0, height - 1)));
    const PathCell start{0, pick(0, height - 1)};
    const PathCell goal{width - 1, pick(0, height - 1)};
    zn::Object *p_mover = place(start.x, start.y, zn::SPECTRAL);
    PathFind fast(p_mover, start, goal);
    ListWalkPathFind reference(p_mover, start, goal);
    std::uint64_t generation = 1;
    int fast_result = 1;
    for (int step = 1; fast_result == 1 && step < 4 * width * height; ++step) {
      if (step % 3 == 0) {
        // Change the world: move one wall, remove one, add one.
        ++generation;
        // walls is never empty here. It starts with at least 6*4/5 = 4 entries, a removal happens
        // only above 2, and an addition always follows.
        const std::size_t which = static_cast<std::size_t>(pick(0, 1000)) % walls.size();
        walls[which]->setPosition(at(pick(0, width - 1), pick(0, height - 1)));
        if (walls.size() > 2 && pick(0, 1) == 1) {
          delete walls.back();
          walls.pop_back();
        }
        walls.push_back(place(pick(0, width - 1), pick(0, height - 1)));
      }
      fast_result = fast.cycleOnce(generation);
      ASSERT_EQ(fast_result, reference.cycleOnce()) << "step " << step;
      ASSERT_EQ(describe(fast.getOpenList()), describe(reference.getOpenList())) << "step " << step;
    }
    EXPECT_EQ(describe(cellsOf(fast.getPath())), describe(cellsOf(reference.getPath())));
    for (zn::Object *p_wall : walls)
      delete p_wall;
    delete p_mover;
    if (HasFatalFailure())
      return;
  }
}

// Boxes of any size, fractional places and even negative sizes, for the walls
// and for the object: the indexed search's painted grid agrees with the
// reference's collision queries cell for cell.
TEST_F(PathFindAgainstReference, SameResultsWithBoxesOfEveryShape) {
  // Builds a serialized box whose values have two decimals, drawn from pick(low*100,
  // high*100)/100. Corners fall in [-2,1], widths in [-1,4] and heights in [-1,3], so sizes can be
  // zero or negative.
  auto randomBox = [this]() {
    auto value = [this](int low, int high) { return pick(low * 100, high * 100) / 100.0f; };
    return "box-corner-x:" + std::to_string(value(-2, 1)) +
           ",box-corner-y:" + std::to_string(value(-2, 1)) +
           ",box-horizontal:" + std::to_string(value(-1, 4)) +
           ",box-vertical:" + std::to_string(value(-1, 3)) + ",";
  };
  for (int room = 0; room < 25; ++room) {
    SCOPED_TRACE("room " + std::to_string(room));
    const int width = pick(4, 30);
    const int height = pick(3, 15);
    setWorld(width, height);
    std::vector<zn::Object *> made;
    for (int i = 0; i < pick(0, width * height / 6); ++i) {
      zn::Object *p_wall = new zn::Object;
      p_wall->setPosition(
          zn::Vector(pick(-200, width * 100) / 100.0f, pick(-200, height * 100) / 100.0f));
      p_wall->deserialize(randomBox());
      made.push_back(p_wall);
    }
    const PathCell start{pick(0, width - 1), pick(0, height - 1)};
    const PathCell goal{pick(0, width - 1), pick(0, height - 1)};
    zn::Object *p_mover = place(start.x, start.y, zn::SPECTRAL);
    // Half the rooms also give the mover a random box instead of the default one.
    if (pick(0, 1) == 1)
      p_mover->deserialize(randomBox());
    made.push_back(p_mover);
    PathFind fast(p_mover, start, goal);
    ListWalkPathFind reference(p_mover, start, goal);
    int fast_result = 1;
    // The cap is cells + 5, like compareOn's, which stops a search that fails to finish.
    for (int step = 1; fast_result == 1 && step <= width * height + 5; ++step) {
      fast_result = fast.cycleOnce();
      ASSERT_EQ(fast_result, reference.cycleOnce()) << "step " << step;
      ASSERT_EQ(describe(fast.getOpenList()), describe(reference.getOpenList())) << "step " << step;
    }
    EXPECT_EQ(describe(cellsOf(fast.getPath())), describe(cellsOf(reference.getPath())));
    for (zn::Object *p_o : made)
      delete p_o;
    if (HasFatalFailure())
      return;
  }
}

// Forty rooms from 2x2 to 24x14, with up to 40 percent walls, compared without a target.
TEST_F(PathFindAgainstReference, SameExpansionOrderAndPathsOnRandomRooms) {
  for (int room = 0; room < 40; ++room) {
    SCOPED_TRACE("room " + std::to_string(room));
    compareOn(pick(2, 24), pick(2, 14), pick(0, 40), false);
    // An ASSERT inside compareOn leaves only compareOn, so the loop checks here and stops at the
    // first room that failed.
    if (HasFatalFailure())
      return;
  }
}

TEST_F(PathFindAgainstReference, SameResultsWhenSearchingForATarget) {
  for (int room = 0; room < 15; ++room) {
    SCOPED_TRACE("room " + std::to_string(room));
    compareOn(pick(2, 20), pick(2, 12), pick(0, 30), true);
    if (HasFatalFailure())
      return;
  }
}

// With no walls, many open cells share an f value, so the order of expansion rests entirely on how
// ties are broken.
TEST_F(PathFindAgainstReference, SameResultsInAnOpenRoomFullOfTies) {
  // With no walls many cells share an f value, so the tie-break decides.
  for (int room = 0; room < 10; ++room) {
    // Every room is at least 5x5, giving enough open cells for ties to occur.
    compareOn(pick(5, 30), pick(5, 20), 0, false);
    if (HasFatalFailure())
      return;
  }
}

} // namespace
