#include "GridFixtures.h"

#include <zintar/grid/AStar.h>
#include <zintar/grid/DijkstraMap.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using zn_grid_test::randomTransparency;

zn::GridPoint randomCell(std::mt19937 &random, int width, int height) {
  return {std::uniform_int_distribution<int>(0, width - 1)(random),
          std::uniform_int_distribution<int>(0, height - 1)(random)};
}

// The cost of walking path from start: each step costs the entered cell's cost, times
// diagonal for a diagonal step. Fails the test on a step that is not to a neighbour or that
// enters a blocked cell.
double walkCost(const zn::Grid<float> &cost, float diagonal, zn::GridPoint start,
                const std::vector<zn::GridPoint> &path) {
  double total = 0.0;
  zn::GridPoint here = start;
  for (const zn::GridPoint &step : path) {
    const int dx = std::abs(step.x - here.x);
    const int dy = std::abs(step.y - here.y);
    EXPECT_TRUE(dx <= 1 && dy <= 1 && dx + dy > 0)
        << "(" << here.x << "," << here.y << ") to (" << step.x << "," << step.y << ")";
    EXPECT_GT(cost.get(step.x, step.y), 0.0f) << "enters a blocked cell";
    total += cost.get(step.x, step.y) * (dx + dy == 2 ? diagonal : 1.0f);
    here = step;
  }
  return total;
}

TEST(AStar, CostsNoMoreThanLibtcodsPathAndFindsOneExactlyWhenItDoes) {
  std::mt19937 random(41);
  int found = 0;
  for (int i = 0; i < 300; ++i) {
    const int width = std::uniform_int_distribution<int>(20, 80)(random);
    const int height = std::uniform_int_distribution<int>(12, 52)(random);
    zn::Grid<bool> floor = randomTransparency(
        random, width, height, std::uniform_real_distribution<double>(0.05, 0.40)(random));
    const zn::GridPoint from = randomCell(random, width, height);
    const zn::GridPoint to = randomCell(random, width, height);
    floor.set(from.x, from.y, true);
    floor.set(to.x, to.y, true);
    zn::Grid<float> cost(width, height, 0.0f);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        cost.set(x, y, floor.get(x, y) ? 1.0f : 0.0f);
      }
    }

    zn::AStar ours(cost, 1.41f);
    const int result = ours.compute(from.x, from.y, to.x, to.y);
    zn_grid_test::TcodMap map = zn_grid_test::toTcod(floor);
    TCOD_path_t theirs = TCOD_path_new_using_map(map.get(), 1.41f);
    const bool tcod_found = TCOD_path_compute(theirs, from.x, from.y, to.x, to.y);
    ASSERT_EQ(result == 0, tcod_found) << "map " << i;
    if (tcod_found) {
      ++found;
      std::vector<zn::GridPoint> tcod_path;
      for (int k = 0; k < TCOD_path_size(theirs); ++k) {
        zn::GridPoint cell{};
        TCOD_path_get(theirs, k, &cell.x, &cell.y);
        tcod_path.push_back(cell);
      }
      const double tcod_cost = walkCost(cost, 1.41f, from, tcod_path);
      const double our_cost = walkCost(cost, 1.41f, from, ours.getPath());
      ASSERT_NEAR(our_cost, ours.getCost(), 1e-3) << "map " << i;
      ASSERT_LE(our_cost, tcod_cost + 1e-3) << "map " << i;
      if (!ours.getPath().empty()) {
        ASSERT_EQ(ours.getPath().back(), to);
      }
    }
    TCOD_path_delete(theirs);
  }
  EXPECT_GT(found, 100) << "too few maps with a path to prove anything";
}

// Over uneven costs, with and without corner cutting and diagonals, every path found costs
// exactly the Dijkstra distance between its ends: A* is optimal, and finds a path exactly
// where one exists.
TEST(AStar, CostsTheDijkstraDistanceOverUnevenCosts) {
  std::mt19937 random(42);
  struct Case {
    float diagonal;
    bool corner_cutting;
  };
  const Case cases[] = {{1.41f, true}, {1.41f, false}, {0.0f, true}, {0.6f, true}, {3.0f, false}};
  for (const Case &c : cases) {
    zn::Grid<bool> floor = randomTransparency(random, 40, 30, 0.25);
    zn::Grid<float> cost(40, 30, 0.0f);
    std::uniform_real_distribution<float> cell_cost(0.3f, 5.0f);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        cost.set(x, y, floor.get(x, y) ? cell_cost(random) : 0.0f);
      }
    }
    zn::AStar astar(cost, c.diagonal);
    astar.setCornerCutting(c.corner_cutting);
    for (int pair = 0; pair < 40; ++pair) {
      const zn::GridPoint from = randomCell(random, 40, 30);
      const zn::GridPoint to = randomCell(random, 40, 30);
      // A Dijkstra map grown from "from" holds at "to" the cheapest walk from "from" to
      // "to" paying for every cell entered, which is what A* minimises.
      zn::DijkstraMap distances(cost, c.diagonal);
      distances.setCornerCutting(c.corner_cutting);
      distances.compute({from});
      if (cost.get(from.x, from.y) <= 0.0f) {
        continue; // the map cannot grow from a blocked cell; the fixture below covers it
      }
      const int result = astar.compute(from.x, from.y, to.x, to.y);
      const bool expect_path = distances.isReachable(to.x, to.y) && cost.get(to.x, to.y) > 0.0f;
      ASSERT_EQ(result == 0, expect_path) << "diagonal " << c.diagonal << " pair " << pair;
      if (result != 0) {
        EXPECT_FLOAT_EQ(astar.getCost(), -1.0f);
        EXPECT_TRUE(astar.getPath().empty());
        continue;
      }
      const double walked = walkCost(cost, c.diagonal, from, astar.getPath());
      ASSERT_NEAR(walked, astar.getCost(), 1e-3);
      ASSERT_NEAR(astar.getCost(), distances.getDistance(to.x, to.y), 1e-3)
          << "diagonal " << c.diagonal << " pair " << pair;
      if (!c.corner_cutting) {
        zn::GridPoint here = from;
        for (const zn::GridPoint &step : astar.getPath()) {
          if (step.x != here.x && step.y != here.y) {
            ASSERT_GT(cost.get(step.x, here.y), 0.0f);
            ASSERT_GT(cost.get(here.x, step.y), 0.0f);
          }
          here = step;
        }
      }
    }
  }
}

TEST(AStar, EndsOutsideOrBlockedAndTheSameCell) {
  zn::Grid<float> cost(6, 3, 1.0f);
  cost.set(3, 1, 0.0f);
  zn::AStar astar(cost, 1.0f);
  struct Case {
    zn::GridPoint from;
    zn::GridPoint to;
    int result;
    std::size_t steps;
  };
  const Case cases[] = {
      {{0, 1}, {5, 1}, 0, 5},   // around the blocked cell
      {{0, 1}, {3, 1}, -1, 0},  // into the blocked cell
      {{-1, 1}, {5, 1}, -1, 0}, // start outside
      {{0, 1}, {6, 1}, -1, 0},  // end outside
      {{3, 1}, {5, 1}, 0, 2},   // a walker standing in a blocked cell can leave it
      {{2, 2}, {2, 2}, 0, 0},   // already there
  };
  for (const Case &c : cases) {
    EXPECT_EQ(astar.compute(c.from.x, c.from.y, c.to.x, c.to.y), c.result)
        << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    EXPECT_EQ(astar.getPath().size(), c.steps);
    EXPECT_FLOAT_EQ(astar.getCost(), c.result == 0 ? static_cast<float>(c.steps) : -1.0f);
  }
}

} // namespace
