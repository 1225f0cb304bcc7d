/*
 * Tests zn::computeFov, which returns a Grid<bool> of seen cells for a transparency grid, a
 * viewer, a radius (0 or below means unlimited), light_walls and an algorithm. The symmetric
 * shadowcast must equal libtcod's FOV_SYMMETRIC_SHADOWCAST on random maps. Permissive and
 * recursive are compared with FOV_PERMISSIVE_8 and FOV_SHADOW after toOurRules reshapes libtcod's
 * output to our radius disk and viewer-cell rule. Parameterized suites then check mutual sight,
 * convex rooms and the shared rules, and failures print both views through drawDifference.
 */
#include "GridFixtures.h"

#include <zintar/grid/Fov.h>
#include <zintar/grid/GridPoint.h>

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace {

using zn_grid_test::parseMap;
using zn_grid_test::randomTransparency;
using zn_grid_test::toTcod;

zn::Grid<bool> tcodFov(const zn::Grid<bool> &transparent, int x, int y, int radius,
                       bool light_walls, TCOD_fov_algorithm_t algorithm) {
  // Builds libtcod's map from the same grid, computes its view, then copies it cell by cell into a
  // Grid<bool> so it compares directly with ours. The TcodMap is freed on return.
  zn_grid_test::TcodMap map = toTcod(transparent);
  TCOD_map_compute_fov(map.get(), x, y, radius, light_walls, algorithm);
  zn::Grid<bool> seen(transparent.getWidth(), transparent.getHeight(), false);
  for (int cy = 0; cy < transparent.getHeight(); ++cy) {
    for (int cx = 0; cx < transparent.getWidth(); ++cx) {
      seen.set(cx, cy, TCOD_map_is_in_fov(map.get(), cx, cy));
    }
  }
  return seen;
}

// One random map with a viewer, drawn as the outside checks draw them: 20-80 x 12-52
// cells, 5-40 % walls, radius 0 or 3-17, light walls on or off.
struct RandomCase {
  // Starts empty and is replaced in randomCase.
  zn::Grid<bool> transparent{0, 0};
  int x = 0;
  int y = 0;
  int radius = 0;
  bool light_walls = false;

  std::string describe(const zn::Grid<bool> &ours, const zn::Grid<bool> &theirs) const {
    std::ostringstream text;
    text << "viewer (" << x << "," << y << ") radius " << radius << " light_walls " << light_walls
         << " ('+' ours only, '-' libtcod's only)\n"
         << zn_grid_test::drawDifference(transparent, x, y, ours, theirs);
    return text.str();
  }
};

// Every field is drawn from one shared generator, so the order of the draws fixes each map for a
// given seed.
RandomCase randomCase(std::mt19937 &random) {
  RandomCase c;
  const int width = std::uniform_int_distribution<int>(20, 80)(random);
  const int height = std::uniform_int_distribution<int>(12, 52)(random);
  const double walls = std::uniform_real_distribution<double>(0.05, 0.40)(random);
  c.transparent = randomTransparency(random, width, height, walls);
  c.x = std::uniform_int_distribution<int>(0, width - 1)(random);
  c.y = std::uniform_int_distribution<int>(0, height - 1)(random);
  // A radius of 0 is drawn 30% of the time and means unlimited sight.
  c.radius = std::bernoulli_distribution(0.3)(random)
                 ? 0
                 : std::uniform_int_distribution<int>(3, 17)(random);
  c.light_walls = std::bernoulli_distribution(0.5)(random);
  return c;
}

// libtcod's view cut to the round radius dx² + dy² <= r² (its permissive and recursive
// algorithms keep the whole square |dx|, |dy| <= r), with the viewer's own cell following
// our rule: seen when transparent or light_walls is on (libtcod's permissive always marks it).
zn::Grid<bool> toOurRules(zn::Grid<bool> view, const RandomCase &c) {
  const long long r2 = static_cast<long long>(c.radius) * c.radius;
  for (int y = 0; y < view.getHeight(); ++y) {
    for (int x = 0; x < view.getWidth(); ++x) {
      const long long dx = x - c.x;
      const long long dy = y - c.y;
      // Radius 0 keeps everything. With radius 3, a cell at offset (2,2), where 8 <= 9, stays, but
      // one at offset (3,1), where 10 > 9, is dropped.
      if (c.radius > 0 && dx * dx + dy * dy > r2) {
        view.set(x, y, false);
      }
    }
  }
  // This overwrites whatever libtcod gave: our viewer sees its own cell when that cell is floor or
  // light_walls is on.
  view.set(c.x, c.y, c.transparent.get(c.x, c.y) || c.light_walls);
  return view;
}

struct Pairing {
  zn::FovAlgorithm ours;
  TCOD_fov_algorithm_t theirs;
  const char *name;
};

// The algorithms that match libtcod's cell for cell on every map.
class FovMatchesLibtcod : public ::testing::TestWithParam<Pairing> {};

// Seed 2022 fixes all thousand maps, and ASSERT_EQ stops at the first differing map and prints it.
TEST_P(FovMatchesLibtcod, OnAThousandRandomMaps) {
  std::mt19937 random(2022);
  for (int i = 0; i < 1000; ++i) {
    const RandomCase c = randomCase(random);
    const zn::Grid<bool> ours =
        zn::computeFov(c.transparent, c.x, c.y, c.radius, c.light_walls, GetParam().ours);
    const zn::Grid<bool> theirs =
        tcodFov(c.transparent, c.x, c.y, c.radius, c.light_walls, GetParam().theirs);
    ASSERT_EQ(ours, theirs) << "map " << i << ": " << c.describe(ours, theirs);
  }
}

// Only the symmetric pairing is listed, so it is the only algorithm held to a cell-for-cell match.
// The test name comes from the pairing's name.
INSTANTIATE_TEST_SUITE_P(Algorithms, FovMatchesLibtcod,
                         ::testing::Values(Pairing{zn::FovAlgorithm::SYMMETRIC_SHADOWCAST,
                                                   FOV_SYMMETRIC_SHADOWCAST, "Symmetric"}),
                         [](const ::testing::TestParamInfo<Pairing> &info) {
                           return std::string(info.param.name);
                         });

TEST(Fov, PermissiveMatchesLibtcodsPermissiveEightInsideTheRoundRadius) {
  std::mt19937 random(8);
  for (int i = 0; i < 300; ++i) {
    const RandomCase c = randomCase(random);
    const zn::Grid<bool> ours = zn::computeFov(c.transparent, c.x, c.y, c.radius, c.light_walls,
                                               zn::FovAlgorithm::PERMISSIVE);
    const zn::Grid<bool> theirs =
        toOurRules(tcodFov(c.transparent, c.x, c.y, c.radius, c.light_walls, FOV_PERMISSIVE_8), c);
    ASSERT_EQ(ours, theirs) << "map " << i << ": " << c.describe(ours, theirs);
  }
}

// Classic recursive shadowcasting lights a cell when any part of it meets the lit slopes;
// libtcod's FOV_SHADOW is stricter at some corners. Ours must see everything libtcod's sees,
// and the cells only ours sees must stay a small share.
TEST(Fov, RecursiveSeesAllOfLibtcodsShadowAndLittleMore) {
  std::mt19937 random(9);
  long long seen_by_both = 0;
  long long seen_only_by_ours = 0;
  for (int i = 0; i < 300; ++i) {
    const RandomCase c = randomCase(random);
    const zn::Grid<bool> ours = zn::computeFov(c.transparent, c.x, c.y, c.radius, c.light_walls,
                                               zn::FovAlgorithm::RECURSIVE_SHADOWCAST);
    const zn::Grid<bool> theirs =
        toOurRules(tcodFov(c.transparent, c.x, c.y, c.radius, c.light_walls, FOV_SHADOW), c);
    for (int y = 0; y < ours.getHeight(); ++y) {
      for (int x = 0; x < ours.getWidth(); ++x) {
        // Any cell that libtcod sees and ours misses fails at once. Counts add up across all 300
        // maps.
        ASSERT_TRUE(ours.get(x, y) || !theirs.get(x, y))
            << "libtcod sees (" << x << "," << y << ") in map " << i << ": "
            << c.describe(ours, theirs);
        seen_by_both += ours.get(x, y) && theirs.get(x, y);
        seen_only_by_ours += ours.get(x, y) && !theirs.get(x, y);
      }
    }
  }
  // Extra cells must number fewer than a tenth of the shared ones: 39 extra against 400 shared
  // passes, 40 does not.
  EXPECT_LT(seen_only_by_ours * 10, seen_by_both) << seen_only_by_ours << " of " << seen_by_both;
}

struct AlgorithmName {
  zn::FovAlgorithm algorithm;
  const char *name;
};

// FovSymmetry picks entries 0 and 2 by index, so reordering this list changes which algorithms it
// covers.
const AlgorithmName ALL_ALGORITHMS[] = {
    {zn::FovAlgorithm::SYMMETRIC_SHADOWCAST, "Symmetric"},
    {zn::FovAlgorithm::RECURSIVE_SHADOWCAST, "Recursive"},
    {zn::FovAlgorithm::PERMISSIVE, "Permissive"},
};

// Gives each AlgorithmName suite its test-name suffix.
std::string algorithmName(const ::testing::TestParamInfo<AlgorithmName> &info) {
  return info.param.name;
}

// Seeing is mutual between floor cells: from every floor cell of small random maps, each
// floor cell it sees sees it back.
class FovSymmetry : public ::testing::TestWithParam<AlgorithmName> {};

TEST_P(FovSymmetry, BetweenFloorCellsOnRandomMaps) {
  std::mt19937 random(11);
  for (int map = 0; map < 12; ++map) {
    const int width = std::uniform_int_distribution<int>(8, 30)(random);
    const int height = std::uniform_int_distribution<int>(6, 20)(random);
    // The wall share rises from 0.1 by 0.025 per map. Every third map has unlimited radius, and
    // the others use 4 + map, from 5 to 15.
    const zn::Grid<bool> transparent = randomTransparency(random, width, height, 0.1 + map * 0.025);
    const int radius = map % 3 == 0 ? 0 : 4 + map;
    // One view per cell is computed first and stored at y * width + x, so each pair can be checked
    // both ways without recomputing. Walls stay dark.
    std::vector<zn::Grid<bool>> views;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        views.push_back(zn::computeFov(transparent, x, y, radius, false, GetParam().algorithm));
      }
    }
    for (int ay = 0; ay < height; ++ay) {
      for (int ax = 0; ax < width; ++ax) {
        if (!transparent.get(ax, ay)) {
          continue;
        }
        const zn::Grid<bool> &from_a = views[static_cast<std::size_t>(ay * width + ax)];
        for (int by = 0; by < height; ++by) {
          for (int bx = 0; bx < width; ++bx) {
            const zn::Grid<bool> &from_b = views[static_cast<std::size_t>(by * width + bx)];
            // Only floor targets are compared. FAIL returns from the test at the first mismatch.
            if (transparent.get(bx, by) && from_a.get(bx, by) != from_b.get(ax, ay)) {
              FAIL() << "(" << ax << "," << ay << ") sees (" << bx << "," << by
                     << "): " << from_a.get(bx, by) << ", back: " << from_b.get(ax, ay)
                     << " radius " << radius << "\n"
                     << zn_grid_test::drawDifference(transparent, ax, ay, from_a, from_b);
            }
          }
        }
      }
    }
  }
}

// Covers entries 0 and 2, the symmetric and permissive algorithms.
INSTANTIATE_TEST_SUITE_P(Algorithms, FovSymmetry,
                         ::testing::Values(ALL_ALGORITHMS[0], ALL_ALGORITHMS[2]), algorithmName);

// In a convex room (rectangles and an octagon, walled all round) a viewer anywhere on the
// floor sees every floor cell and every wall beside the floor: walls are expansive. It sees
// no cell further out than a wall touching the floor at a corner.
zn::Grid<bool> roomCells(const zn::Grid<bool> &transparent, bool with_corners) {
  // Marks a cell when it or an orthogonal neighbour is transparent, and also for a diagonal
  // neighbour when with_corners is set. Neighbours off the grid read as false. For "###", "#.#",
  // "###" without corners, the centre and its four orthogonal walls are marked; with corners, all
  // nine cells are.
  zn::Grid<bool> cells(transparent.getWidth(), transparent.getHeight(), false);
  for (int y = 0; y < transparent.getHeight(); ++y) {
    for (int x = 0; x < transparent.getWidth(); ++x) {
      for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) {
          const bool beside = nx == x || ny == y;
          if (transparent.get(nx, ny) && (beside || with_corners)) {
            cells.set(x, y, true);
          }
        }
      }
    }
  }
  return cells;
}

class FovConvexRoom : public ::testing::TestWithParam<AlgorithmName> {};

TEST_P(FovConvexRoom, ShowsEveryFloorCellAndEveryWallBesideIt) {
  const std::vector<std::vector<std::string>> rooms = {
      {"###", "#.#", "###"},
      {"########", "#......#", "########"},
      {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"},
      {"##############", "#............#", "#............#", "#............#", "#............#",
       "##############"},
      {"###########", "####...####", "###.....###", "##.......##", "#.........#", "#.........#",
       "##.......##", "###.....###", "####...####", "###########"},
  };
  for (const std::vector<std::string> &room : rooms) {
    const zn::Grid<bool> transparent = parseMap(room);
    // A seen cell must be in may_see, and an unseen cell must be outside must_see. Cells between
    // the two sets, such as walls touching the floor only at a corner, may go either way.
    const zn::Grid<bool> must_see = roomCells(transparent, false);
    const zn::Grid<bool> may_see = roomCells(transparent, true);
    for (int y = 0; y < transparent.getHeight(); ++y) {
      for (int x = 0; x < transparent.getWidth(); ++x) {
        if (!transparent.get(x, y)) {
          continue;
        }
        // Radius 0 with light_walls on, so the whole room and its walls are in range.
        const zn::Grid<bool> seen =
            zn::computeFov(transparent, x, y, 0, true, GetParam().algorithm);
        for (int cy = 0; cy < transparent.getHeight(); ++cy) {
          for (int cx = 0; cx < transparent.getWidth(); ++cx) {
            ASSERT_TRUE(seen.get(cx, cy) ? may_see.get(cx, cy) : !must_see.get(cx, cy))
                << "viewer (" << x << "," << y << "), cell (" << cx << "," << cy << ")\n"
                << zn_grid_test::drawDifference(transparent, x, y, seen, must_see);
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Algorithms, FovConvexRoom, ::testing::ValuesIn(ALL_ALGORITHMS),
                         algorithmName);

// The rules every algorithm shares: radius, light_walls and the viewer's own cell.
class FovRules : public ::testing::TestWithParam<AlgorithmName> {};

TEST_P(FovRules, ViewerOutsideTheMapOrOnAnEmptyMapSeesNothing) {
  const zn::Grid<bool> open(10, 6, true);
  for (const zn::GridPoint viewer :
       {zn::GridPoint{-1, 2}, zn::GridPoint{10, 2}, zn::GridPoint{3, -1}, zn::GridPoint{3, 6}}) {
    const zn::Grid<bool> seen =
        zn::computeFov(open, viewer.x, viewer.y, 0, true, GetParam().algorithm);
    // A viewer off the map gets a grid of the same size with nothing seen, even with light_walls
    // on.
    EXPECT_EQ(seen, zn::Grid<bool>(10, 6, false)) << viewer.x << "," << viewer.y;
  }
  const zn::Grid<bool> empty(0, 0);
  // A 0x0 grid gives a 0x0 result.
  EXPECT_EQ(zn::computeFov(empty, 0, 0, 5, true, GetParam().algorithm), empty);
}

TEST_P(FovRules, ViewerInAWallSeesItselfOnlyWithLightWalls) {
  const zn::Grid<bool> transparent = parseMap({"....", ".#..", "...."});
  // light_walls alone decides whether a viewer standing in a wall sees its own cell.
  EXPECT_TRUE(zn::computeFov(transparent, 1, 1, 0, true, GetParam().algorithm).get(1, 1));
  const zn::Grid<bool> dark = zn::computeFov(transparent, 1, 1, 0, false, GetParam().algorithm);
  EXPECT_FALSE(dark.get(1, 1));
  EXPECT_TRUE(dark.get(2, 1)) << "the view goes on around a viewer standing in a wall";
}

TEST_P(FovRules, LightWallsDecidesWhetherWallsAreSeen) {
  const zn::Grid<bool> transparent = parseMap({"#####", "#...#", "#####"});
  const zn::Grid<bool> lit = zn::computeFov(transparent, 2, 1, 0, true, GetParam().algorithm);
  const zn::Grid<bool> dark = zn::computeFov(transparent, 2, 1, 0, false, GetParam().algorithm);
  EXPECT_TRUE(lit.get(0, 0));
  EXPECT_TRUE(lit.get(4, 1));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // With walls dark, the view of this closed room is exactly its floor: every floor cell is
      // seen and no wall is.
      EXPECT_EQ(dark.get(x, y), transparent.get(x, y)) << x << "," << y;
    }
  }
}

TEST_P(FovRules, RadiusKeepsTheRoundDiskItsAlgorithmKeeps) {
  const zn::Grid<bool> open(41, 41, true);
  // The symmetric algorithm keeps the open disk d2 < r2, while the others keep the closed disk d2
  // <= r2. At radius 3, the cell at offset (3,0), where d2 is 9, is seen only under the closed
  // rule.
  const bool strict = GetParam().algorithm == zn::FovAlgorithm::SYMMETRIC_SHADOWCAST;
  for (const int radius : {1, 3, 7, 12}) {
    const zn::Grid<bool> seen = zn::computeFov(open, 20, 20, radius, false, GetParam().algorithm);
    for (int y = 0; y < 41; ++y) {
      for (int x = 0; x < 41; ++x) {
        const int d2 = (x - 20) * (x - 20) + (y - 20) * (y - 20);
        const bool inside = strict ? d2 < radius * radius : d2 <= radius * radius;
        ASSERT_EQ(seen.get(x, y), inside) << "radius " << radius << " cell " << x << "," << y;
      }
    }
  }
  // A radius of 0 and a negative radius both see the whole open grid.
  EXPECT_EQ(zn::computeFov(open, 20, 20, 0, false, GetParam().algorithm), open);
  EXPECT_EQ(zn::computeFov(open, 20, 20, -3, false, GetParam().algorithm), open)
      << "a negative radius is unlimited like 0";
}

INSTANTIATE_TEST_SUITE_P(Algorithms, FovRules, ::testing::ValuesIn(ALL_ALGORITHMS), algorithmName);

} // namespace
