/*
 * Checks zn::DijkstraMap against three references: libtcod's own Dijkstra map for one goal on unit
 * costs, the per-cell least of separate one-goal maps, and a slow Bellman-Ford relaxation over
 * random cost ranges. Each test builds a cost grid, where 0 marks a blocked cell, and constructs a
 * map with a diagonal factor. It may then set corner cutting, and it calls compute with the goals
 * before reading getDistance, isReachable, getStep or getPath. Random maps come from
 * randomTransparency, and randomFloorCell forces each chosen goal onto floor. The later tests pin
 * down step costs, corner cutting, bad goals and the flee map with hand-traced numbers.
 */
#include "GridFixtures.h"

#include <zintar/grid/DijkstraMap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using zn_grid_test::parseMap;
using zn_grid_test::randomTransparency;

// Cost 1 on floor, 0 (blocked) on walls.
zn::Grid<float> unitCosts(const zn::Grid<bool> &floor) {
  // Every cell starts at 0 and only floor cells are raised to 1, so a wall keeps cost 0 and is
  // closed to the map.
  zn::Grid<float> cost(floor.getWidth(), floor.getHeight(), 0.0f);
  for (int y = 0; y < floor.getHeight(); ++y) {
    for (int x = 0; x < floor.getWidth(); ++x) {
      cost.set(x, y, floor.get(x, y) ? 1.0f : 0.0f);
    }
  }
  return cost;
}

// Picks any cell uniformly and forces it to floor in the caller's grid, so the goal is always open
// in floor. A cost grid built from floor before this call still holds 0 at that cell, which is why
// later tests set goal costs afterwards.
zn::GridPoint randomFloorCell(std::mt19937 &random, zn::Grid<bool> &floor) {
  const zn::GridPoint cell{std::uniform_int_distribution<int>(0, floor.getWidth() - 1)(random),
                           std::uniform_int_distribution<int>(0, floor.getHeight() - 1)(random)};
  floor.set(cell.x, cell.y, true);
  return cell;
}

TEST(DijkstraMap, MatchesLibtcodForOneGoalAndUnitCosts) {
  std::mt19937 random(31);
  for (int i = 0; i < 300; ++i) {
    const int width = std::uniform_int_distribution<int>(20, 80)(random);
    const int height = std::uniform_int_distribution<int>(12, 52)(random);
    const double walls = std::uniform_real_distribution<double>(0.05, 0.40)(random);
    zn::Grid<bool> floor = randomTransparency(random, width, height, walls);
    zn::GridPoint goal = randomFloorCell(random, floor);
    // Every fifth map turns the goal back into a wall. With the parity switch below, maps 0, 10,
    // 20 pair this with 1.41 diagonals and maps 5, 15, 25 pair it with 1.0.
    if (i % 5 == 0) {
      floor.set(goal.x, goal.y, false); // a goal standing in a wall
    }
    const float diagonal = i % 2 == 0 ? 1.41f : 1.0f;

    zn::DijkstraMap ours(unitCosts(floor), diagonal);
    ours.compute({goal});
    zn_grid_test::TcodMap map = zn_grid_test::toTcod(floor);
    // libtcod takes the same diagonal cost, and toTcod marks walls unwalkable, matching cost 0 in
    // unitCosts.
    TCOD_dijkstra_t theirs = TCOD_dijkstra_new(map.get(), diagonal);
    TCOD_dijkstra_compute(theirs, goal.x, goal.y);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const float expected = TCOD_dijkstra_get_distance(theirs, x, y);
        // libtcod gives a negative distance to cells it cannot reach, so our reachability must
        // agree with the sign of its value.
        ASSERT_EQ(ours.isReachable(x, y), expected >= 0.0f)
            << "map " << i << " cell " << x << "," << y << " libtcod " << expected;
        // This also runs for unreachable cells, so our value there must match libtcod's within
        // 0.001 as well.
        ASSERT_NEAR(ours.getDistance(x, y), expected, 0.001f)
            << "map " << i << " cell " << x << "," << y;
      }
    }
    // The Dijkstra handle is freed by hand each round, while the TcodMap frees itself at the end
    // of the loop body.
    TCOD_dijkstra_delete(theirs);
  }
}

// With several goals and uneven costs each cell holds the cheapest of the one-goal maps.
TEST(DijkstraMap, SeveralGoalsGiveTheLeastOfTheirSingleMaps) {
  std::mt19937 random(32);
  std::uniform_real_distribution<float> cell_cost(0.5f, 4.0f);
  zn::Grid<bool> floor = randomTransparency(random, 40, 25, 0.25);
  zn::Grid<float> cost(40, 25, 0.0f);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Floor cells draw a cost from 0.5 to 4 and walls stay at 0. The goals are picked only after
      // this, so a goal may still sit on a cell of cost 0.
      cost.set(x, y, floor.get(x, y) ? cell_cost(random) : 0.0f);
    }
  }
  const std::vector<zn::GridPoint> goals = {randomFloorCell(random, floor),
                                            randomFloorCell(random, floor),
                                            randomFloorCell(random, floor)};
  // Gives each goal cost 1 after the goals are chosen, since a goal may have been a wall with cost
  // 0 and would otherwise stay blocked for walks from the other goals.
  for (int g = 0; g < 3; ++g) {
    cost.set(goals[static_cast<std::size_t>(g)].x, goals[static_cast<std::size_t>(g)].y, 1.0f);
  }
  zn::DijkstraMap all(cost, 1.5f);
  all.compute(goals);
  std::vector<zn::DijkstraMap> singles;
  for (const zn::GridPoint &goal : goals) {
    singles.emplace_back(cost, 1.5f);
    singles.back().compute({goal});
  }
  int reachable = 0;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Starts at infinity, so a cell that no single map reaches stays non-finite, which is what
      // the reachability assertion compares against.
      float least = std::numeric_limits<float>::infinity();
      for (const zn::DijkstraMap &single : singles) {
        if (single.isReachable(x, y)) {
          least = std::min(least, single.getDistance(x, y));
        }
      }
      ASSERT_EQ(all.isReachable(x, y), std::isfinite(least)) << x << "," << y;
      if (all.isReachable(x, y)) {
        ++reachable;
        ASSERT_NEAR(all.getDistance(x, y), least, 1e-4f) << x << "," << y;
      }
    }
  }
  // The three goals alone count as reachable, so a count above 3 shows that the walk spread beyond
  // them.
  EXPECT_GT(reachable, 3) << "the fixture must reach beyond the goals";
}

// The same walks found by plain repeated relaxation (Bellman-Ford), slow but obviously
// right, over cost ranges narrow and very wide, with and without corner cutting.
std::vector<double> bellmanFord(const zn::Grid<float> &cost, float diagonal, bool cutting,
                                const std::vector<zn::GridPoint> &goals) {
  const int width = cost.getWidth();
  const int height = cost.getHeight();
  const double none = std::numeric_limits<double>::infinity();
  // Every distance starts at infinity, and goals are set to 0 without checking their cost, so a
  // goal standing in a wall still counts.
  std::vector<double> distance(static_cast<std::size_t>(width * height), none);
  for (const zn::GridPoint &goal : goals) {
    distance[static_cast<std::size_t>(goal.y * width + goal.x)] = 0.0;
  }
  // A cell is open only for a cost above 0. NaN fails that comparison, and reads outside the grid
  // give the default 0, so the border needs no bounds check.
  const auto open = [&](int x, int y) { return cost.get(x, y) > 0.0f; };
  // Sweeps the whole grid until a full pass changes nothing. A pass can only lower distances, so
  // the loop ends holding the cheapest walks.
  for (bool changed = true; changed;) {
    changed = false;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const double here = distance[static_cast<std::size_t>(y * width + x)];
        // The here < none test skips cells not yet reached, so a step is never added to infinity.
        for (int dy = -1; dy <= 1 && here < none; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const bool diagonal_step = dx != 0 && dy != 0;
            // Skips the cell itself and closed neighbours. It also skips diagonals when the factor
            // is 0 or below, or when cutting is off and either orthogonal cell beside the corner
            // is closed. For example, from (0,0) to (1,1) with walls at (1,0) and (0,1), the
            // diagonal is allowed only with cutting.
            if ((dx == 0 && dy == 0) || !open(x + dx, y + dy) ||
                (diagonal_step &&
                 (diagonal <= 0.0f || (!cutting && !(open(x + dx, y) && open(x, y + dy)))))) {
              continue;
            }
            // A step costs what the entered cell costs, times the diagonal factor for a diagonal
            // step: entering a cell of cost 2 diagonally with factor 1.41 adds 2.82.
            const double step = cost.get(x + dx, y + dy) * (diagonal_step ? diagonal : 1.0f);
            double &there = distance[static_cast<std::size_t>((y + dy) * width + x + dx)];
            // An update must improve the distance by more than 1e-12, so rounding noise cannot
            // keep changed true forever.
            if (here + step < there - 1e-12) {
              there = here + step;
              changed = true;
            }
          }
        }
      }
    }
  }
  return distance;
}

TEST(DijkstraMap, MatchesRepeatedRelaxationOverNarrowAndWideCostRanges) {
  std::mt19937 random(34);
  struct Case {
    float low;
    float high;
    float diagonal;
    bool cutting;
  };
  // Cases in order: unit costs with cutting, uneven costs without cutting, diagonals off (factor
  // 0), a diagonal cheaper than a straight step (0.7), and costs spanning 0.001 to 50 both with
  // cutting and without, the last case with factor 2.5.
  const Case cases[] = {{1.0f, 1.0f, 1.41f, true},    {0.5f, 4.0f, 1.41f, false},
                        {0.5f, 4.0f, 0.0f, true},     {0.2f, 3.0f, 0.7f, true},
                        {0.001f, 50.0f, 1.41f, true}, {0.001f, 50.0f, 2.5f, false}};
  for (const Case &c : cases) {
    zn::Grid<bool> floor = randomTransparency(random, 18, 12, 0.25);
    std::uniform_real_distribution<float> cell_cost(c.low, c.high);
    zn::Grid<float> cost(18, 12, 0.0f);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 18; ++x) {
        cost.set(x, y, floor.get(x, y) ? cell_cost(random) : 0.0f);
      }
    }
    const std::vector<zn::GridPoint> goals = {randomFloorCell(random, floor),
                                              randomFloorCell(random, floor)};
    // Goals get the case's highest cost after they are chosen, since the cost grid was filled
    // while they could still be walls at 0.
    for (const zn::GridPoint &goal : goals) {
      cost.set(goal.x, goal.y, c.high);
    }
    zn::DijkstraMap map(cost, c.diagonal);
    map.setCornerCutting(c.cutting);
    map.compute(goals);
    const std::vector<double> expected = bellmanFord(cost, c.diagonal, c.cutting, goals);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 18; ++x) {
        const double want = expected[static_cast<std::size_t>(y * 18 + x)];
        ASSERT_EQ(map.isReachable(x, y), std::isfinite(want))
            << "costs " << c.low << "-" << c.high << " cell " << x << "," << y;
        if (std::isfinite(want)) {
          // The tolerance grows with the distance: a want of 100 allows an error of about 0.101,
          // which absorbs float rounding along long walks over wide costs.
          ASSERT_NEAR(map.getDistance(x, y), want, 1e-3 * (1.0 + want))
              << "costs " << c.low << "-" << c.high << " cell " << x << "," << y;
        }
      }
    }
  }
}

// Walking downhill from any cell reaches a goal through ever lower values; where every
// step costs the same the walk is a shortest one, its steps adding up to the distance.
TEST(DijkstraMap, PathDownhillEndsAtAGoal) {
  std::mt19937 random(33);
  for (const float diagonal : {1.0f, 1.41f}) {
    // Diagonal 1.0 runs with cutting on and 1.41 runs with cutting off, so both the equal-step
    // case and the corner rule are exercised.
    const bool corner_cutting = diagonal == 1.0f;
    zn::Grid<bool> floor = randomTransparency(random, 30, 20, 0.3);
    const zn::GridPoint goal = randomFloorCell(random, floor);
    const zn::Grid<float> cost = unitCosts(floor);
    zn::DijkstraMap map(cost, diagonal);
    map.setCornerCutting(corner_cutting);
    map.compute({goal});
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 30; ++x) {
        if (!map.isReachable(x, y) || (x == goal.x && y == goal.y)) {
          continue;
        }
        // getPath leaves out the start and ends at the goal. Each step must land on a strictly
        // lower value than the cell before it.
        const std::vector<zn::GridPoint> path = map.getPath(x, y);
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(path.back(), goal) << "from " << x << "," << y;
        double walked = 0.0;
        zn::GridPoint here{x, y};
        for (const zn::GridPoint &step : path) {
          const bool is_diagonal = step.x != here.x && step.y != here.y;
          if (is_diagonal && !corner_cutting) {
            // Without cutting, a diagonal step needs both orthogonal cells beside the corner to be
            // floor.
            ASSERT_TRUE(floor.get(step.x, here.y) && floor.get(here.x, step.y));
          }
          ASSERT_LT(map.getDistance(step.x, step.y), map.getDistance(here.x, here.y));
          walked += is_diagonal ? diagonal : 1.0f;
          here = step;
        }
        // When every step costs 1, the walked length equals the distance. With 1.41 diagonals a
        // downhill walk need not be the shortest, so it is only required to be at least the
        // distance.
        if (diagonal == 1.0f) {
          ASSERT_NEAR(walked, map.getDistance(x, y), 1e-4) << "from " << x << "," << y;
        } else {
          ASSERT_GE(walked, map.getDistance(x, y) - 1e-4) << "from " << x << "," << y;
        }
      }
    }
  }
}

TEST(DijkstraMap, CornerCuttingDecidesTheDiagonalBetweenTwoWalls) {
  // The only way from the top left to the bottom right is the diagonal between two walls.
  const zn::Grid<float> cost = unitCosts(parseMap({".#", "#."}));
  struct Case {
    float diagonal;
    bool cutting;
    float expected; // -1: unreachable
  };
  // With cutting, the step costs the entered cell's 1 times 1.41. Without cutting, the walls
  // beside the corner block the step. A factor of 0 or below turns diagonals off. In the last
  // three cases (1,1) is unreachable and reads -1.
  const Case cases[] = {
      {1.41f, true, 1.41f}, {1.41f, false, -1.0f}, {0.0f, true, -1.0f}, {-2.0f, true, -1.0f}};
  for (const Case &c : cases) {
    zn::DijkstraMap map(cost, c.diagonal);
    map.setCornerCutting(c.cutting);
    map.compute({{0, 0}});
    EXPECT_FLOAT_EQ(map.getDistance(1, 1), c.expected)
        << "diagonal " << c.diagonal << " cutting " << c.cutting;
  }
}

TEST(DijkstraMap, StepCostIsTheEnteredCellsCostTimesTheDiagonalFactor) {
  // Costs are 1 5 2 in row 0 and 1 1 0.5 in row 1, with diagonal factor 2. Going straight to (2,0)
  // through (1,0) costs 5 + 2 = 7. Going diagonally to (1,1) costs 1 x 2 = 2, then 0.5 into (2,1)
  // and 2 up into (2,0), which gives 4.5.
  zn::Grid<float> cost(3, 2, 1.0f);
  cost.set(1, 0, 5.0f);
  cost.set(2, 0, 2.0f);
  cost.set(2, 1, 0.5f);
  zn::DijkstraMap map(cost, 2.0f);
  map.compute({{0, 0}});
  EXPECT_FLOAT_EQ(map.getDistance(1, 0), 5.0f); // straight in: 5
  EXPECT_FLOAT_EQ(map.getDistance(1, 1), 2.0f); // diagonal: 1 x 2
  EXPECT_FLOAT_EQ(map.getDistance(2, 1), 2.5f); // diagonal then 0.5
  EXPECT_FLOAT_EQ(map.getDistance(2, 0), 4.5f); // diagonal, 0.5, then 2
}

TEST(DijkstraMap, BadCostsAndGoalsAreBlockedOrSkipped) {
  zn::Grid<float> cost(5, 1, 1.0f);
  // A NaN cost in the middle splits the row, so (3,0) is cut off from the goal at (0,0) as well.
  cost.set(2, 0, std::numeric_limits<float>::quiet_NaN());
  zn::DijkstraMap map(cost, 1.0f);
  map.compute({{0, 0}});
  EXPECT_FALSE(map.isReachable(2, 0)) << "a NaN cost blocks";
  EXPECT_FALSE(map.isReachable(3, 0));

  // Negative, zero and infinite costs each block the cell and cut off the far end.
  for (const float bad : {-1.0f, 0.0f, std::numeric_limits<float>::infinity()}) {
    cost.set(2, 0, bad);
    zn::DijkstraMap blocked(cost, 1.0f);
    blocked.compute({{0, 0}});
    EXPECT_FALSE(blocked.isReachable(4, 0)) << "cost " << bad;
  }

  cost.set(2, 0, 1.0f);
  // Cell 4 becomes a wall and serves as the goal. It still gets distance 0, and (0,0) is four
  // steps of cost 1 away.
  cost.set(4, 0, 0.0f);
  zn::DijkstraMap in_wall(cost, 1.0f);
  in_wall.compute({{4, 0}});
  EXPECT_FLOAT_EQ(in_wall.getDistance(4, 0), 0.0f) << "a goal in a wall still counts";
  EXPECT_FLOAT_EQ(in_wall.getDistance(0, 0), 4.0f);
  zn::GridPoint beside{0, 0};
  // From (3,0) the only lower neighbour is the wall goal, which cannot be entered, so getStep
  // gives -1.
  EXPECT_EQ(in_wall.getStep(3, 0, beside), -1) << "no step leads into the wall";

  zn::DijkstraMap skipped(cost, 1.0f);
  // Every one of these goals lies outside the 5x1 grid and is dropped, so no cell, inside or out,
  // is reachable and every read gives -1.
  skipped.compute({{-1, 0}, {5, 0}, {9, 9}});
  for (int x = -1; x <= 5; ++x) {
    EXPECT_FALSE(skipped.isReachable(x, 0));
    EXPECT_FLOAT_EQ(skipped.getDistance(x, 0), -1.0f);
  }
  // A failed getStep leaves its out-parameter untouched, which is checked through its starting
  // value (7,7).
  zn::GridPoint next{7, 7};
  EXPECT_EQ(skipped.getStep(1, 0, next), -1);
  EXPECT_EQ(next, (zn::GridPoint{7, 7}));
  EXPECT_TRUE(skipped.getPath(1, 0).empty());

  // On a 0x0 grid, compute has nothing to fill and any read gives -1.
  zn::DijkstraMap empty(zn::Grid<float>(0, 0), 1.0f);
  empty.compute({{0, 0}});
  EXPECT_FLOAT_EQ(empty.getDistance(0, 0), -1.0f);
}

TEST(DijkstraMap, GoalHasNoStep) {
  zn::DijkstraMap map(zn::Grid<float>(4, 4, 1.0f), 1.0f);
  map.compute({{2, 2}});
  zn::GridPoint next{0, 0};
  // The goal has no lower neighbour, so getStep refuses there. From (2,0), two rows away, it
  // succeeds and moves to a cell at distance 1.
  EXPECT_EQ(map.getStep(2, 2, next), -1);
  EXPECT_EQ(map.getStep(2, 0, next), 0);
  EXPECT_EQ(map.getDistance(next.x, next.y), 1.0f);
}

// A corridor with the threat near its left dead end: a plain "go uphill" flee runs into
// the dead end; the relaxed flee map runs past the threat to the far end instead.
TEST(DijkstraMap, FleeMapLeadsPastTheThreatAwayFromADeadEnd) {
  std::string corridor(62, '.');
  // One row of 62 floor cells with the threat at (5,0): the far end (61,0) is 56 steps away, while
  // the dead end (0,0) is only 5.
  const zn::Grid<float> cost = unitCosts(parseMap({corridor}));
  zn::DijkstraMap map(cost, 1.41f);
  map.compute({{5, 0}});
  // Factors 0 and 1.2 are refused with -1 and leave the distances as they were.
  EXPECT_EQ(map.makeFleeMap(0.0f), -1);
  EXPECT_EQ(map.makeFleeMap(1.2f), -1);
  EXPECT_FLOAT_EQ(map.getDistance(61, 0), 56.0f) << "a refused factor leaves the map alone";
  ASSERT_EQ(map.makeFleeMap(-1.2f), 0);
  zn::GridPoint next{0, 0};
  // From (3,0) the first step goes toward the threat, to (4,0), and the path ends at the far end.
  ASSERT_EQ(map.getStep(3, 0, next), 0);
  EXPECT_EQ(next, (zn::GridPoint{4, 0}));
  EXPECT_EQ(map.getPath(3, 0).back(), (zn::GridPoint{61, 0}));
  EXPECT_NEAR(map.getDistance(61, 0), -1.2f * 56.0f, 1e-4f);
  // (3,0) ends at -67.2 + 58 = -9.2, which is the far end's scaled value plus the 58 steps between
  // them. That is below its own scaled value of -2.4.
  EXPECT_NEAR(map.getDistance(3, 0), -1.2f * 56.0f + 58.0f, 1e-4f);
  // Every cell stays reachable even though its value is negative, and no cell exceeds its scaled
  // one-goal distance.
  for (int x = 0; x < 62; ++x) {
    EXPECT_TRUE(map.isReachable(x, 0));
    EXPECT_LE(map.getDistance(x, 0), -1.2f * static_cast<float>(std::abs(x - 5)) + 1e-4f);
  }
}

} // namespace
