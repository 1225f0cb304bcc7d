// The map generators: for many seeds and sizes every floor cell is 4-connected to every
// other, at least a fifth of the map is floor and the rim is wall; the same seed gives the
// same map; each generator makes the kind of map it is named for; tiny and degenerate
// sizes give sensible maps.

#include <zintar/grid/MapGenerator.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Generator = std::function<zn::Grid<bool>(int, int, zn::Random &)>;

struct NamedGenerator {
  const char *name;
  Generator generate;
};

const std::vector<NamedGenerator> &generators() {
  static const std::vector<NamedGenerator> all = {{"caves", zn::generateCaves},
                                                  {"rooms", zn::generateRooms},
                                                  {"drunkard", zn::generateDrunkardWalk}};
  return all;
}

int floorCount(const zn::Grid<bool> &map) {
  int count = 0;
  for (int y = 0; y < map.getHeight(); y++)
    for (int x = 0; x < map.getWidth(); x++)
      count += map.get(x, y) ? 1 : 0;
  return count;
}

// The floor cells reached from the first one through orthogonal steps.
int reachableFromFirstFloor(const zn::Grid<bool> &map) {
  // seen marks each cell when it is pushed rather than when it is popped, so a floor cell
  // reachable from several neighbours is pushed and counted only once.
  zn::Grid<bool> seen(map.getWidth(), map.getHeight(), false);
  std::vector<std::pair<int, int>> stack;
  // Both loops stop as soon as the first floor cell in row-major order is pushed. A map with no
  // floor leaves the stack empty and returns 0, which still equals a floorCount of 0.
  for (int y = 0; y < map.getHeight() && stack.empty(); y++)
    for (int x = 0; x < map.getWidth() && stack.empty(); x++)
      if (map.get(x, y)) {
        stack.emplace_back(x, y);
        seen.set(x, y, true);
      }
  int reached = 0;
  while (!stack.empty()) {
    const auto cell = stack.back();
    stack.pop_back();
    reached++;
    // Only orthogonal steps are taken, so floor cells that touch only at a corner count as
    // separate regions. For cells on the rim, get is also called on cells one step past the edge.
    const int neighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &n : neighbours) {
      const int x = cell.first + n[0];
      const int y = cell.second + n[1];
      if (map.get(x, y) && !seen.get(x, y)) {
        seen.set(x, y, true);
        stack.emplace_back(x, y);
      }
    }
  }
  // This equals floorCount exactly when every floor cell lies in a single 4-connected region.
  return reached;
}

// Checks the top and bottom rows first, then the left and right columns. Any floor cell on those
// four lines fails the check.
bool rimIsWall(const zn::Grid<bool> &map) {
  for (int x = 0; x < map.getWidth(); x++)
    if (map.get(x, 0) || map.get(x, map.getHeight() - 1))
      return false;
  for (int y = 0; y < map.getHeight(); y++)
    if (map.get(0, y) || map.get(map.getWidth() - 1, y))
      return false;
  return true;
}

// Walls that are not on the rim: an open room has none.
int innerWalls(const zn::Grid<bool> &map) {
  int walls = 0;
  // Skips the outer ring of cells. When the width or height is below 3, the loops run zero times
  // and the count is 0.
  for (int y = 1; y < map.getHeight() - 1; y++)
    for (int x = 1; x < map.getWidth() - 1; x++)
      walls += map.get(x, y) ? 0 : 1;
  return walls;
}

// Draws floor as '.' and wall as '#', one text line per row, so that failure messages show the
// whole map.
std::string picture(const zn::Grid<bool> &map) {
  std::string text;
  for (int y = 0; y < map.getHeight(); y++) {
    for (int x = 0; x < map.getWidth(); x++)
      text += map.get(x, y) ? '.' : '#';
    text += '\n';
  }
  return text;
}

TEST(MapGenerator, EveryMapIsConnectedWithAFifthFloorAndAWallRim) {
  struct Size {
    int width;
    int height;
    int seeds;
  };
  // Each entry gives a width, a height and how many seeds to try. The narrow 13x60 map and the
  // large 200x100 and 300x300 maps test shapes far from the usual 80x40, with fewer seeds where
  // maps are big.
  const std::vector<Size> sizes = {{80, 40, 50}, {40, 20, 30},  {20, 12, 30}, {120, 60, 10},
                                   {13, 60, 20}, {200, 100, 3}, {300, 300, 2}};
  for (const NamedGenerator &generator : generators()) {
    for (const Size &size : sizes) {
      for (int seed = 1; seed <= size.seeds; seed++) {
        // Seeds run from 1 upwards and are cast to the unsigned 64-bit type that Random is built
        // from.
        zn::Random random(static_cast<std::uint64_t>(seed));
        const zn::Grid<bool> map = generator.generate(size.width, size.height, random);
        SCOPED_TRACE(std::string(generator.name) + " " + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + " seed " + std::to_string(seed));
        ASSERT_EQ(map.getWidth(), size.width);
        ASSERT_EQ(map.getHeight(), size.height);
        const int floor = floorCount(map);
        // floor * 5 >= width * height checks "at least a fifth" without dividing. For example,
        // 80x40 has 3200 cells, so it needs at least 640 floor cells.
        EXPECT_GE(floor * 5, size.width * size.height) << picture(map);
        EXPECT_EQ(reachableFromFirstFloor(map), floor) << picture(map);
        EXPECT_TRUE(rimIsWall(map)) << picture(map);
        // A real map, not the open room kept for when every attempt fails.
        EXPECT_GT(innerWalls(map), 0) << picture(map);
      }
    }
  }
}

TEST(MapGenerator, SameSeedSameMapOtherSeedOtherMap) {
  for (const NamedGenerator &generator : generators()) {
    SCOPED_TRACE(generator.name);
    zn::Random first(7);
    zn::Random again(7);
    const zn::Grid<bool> map = generator.generate(80, 40, first);
    // The two generators were seeded alike and have drawn nothing yet, so the maps must be equal
    // cell for cell.
    EXPECT_TRUE(map == generator.generate(80, 40, again));
    // Both generators drew the same numbers, so they stay in step.
    EXPECT_EQ(first.saveState(), again.saveState());
    // The next map from the same generator is another one.
    EXPECT_FALSE(map == generator.generate(80, 40, first));
    // A neighbouring seed must also give a different map, so the seed really steers the layout.
    zn::Random other(8);
    EXPECT_FALSE(map == generator.generate(80, 40, other));
  }
}

TEST(MapGenerator, TinyAndDegenerateSizes) {
  struct Case {
    int width;
    int height;
    int expected_width;
    int expected_height;
  };
  // Each case gives the requested size and the size expected back. A negative dimension comes back
  // as 0, and every other size is kept as asked.
  const std::vector<Case> cases = {
      {0, 0, 0, 0},   {-5, 10, 0, 10}, {10, -1, 10, 0},  {1, 1, 1, 1},     {1, 30, 1, 30},
      {30, 2, 30, 2}, {3, 3, 3, 3},    {3, 4, 3, 4},     {3, 5, 3, 5},     {4, 4, 4, 4},
      {5, 5, 5, 5},   {6, 6, 6, 6},    {7, 200, 7, 200}, {200, 7, 200, 7}, {11, 11, 11, 11}};
  for (const NamedGenerator &generator : generators()) {
    for (const Case &c : cases) {
      for (int seed = 1; seed <= 5; seed++) {
        SCOPED_TRACE(std::string(generator.name) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height) + " seed " + std::to_string(seed));
        zn::Random random(static_cast<std::uint64_t>(seed));
        const zn::Grid<bool> map = generator.generate(c.width, c.height, random);
        ASSERT_EQ(map.getWidth(), c.expected_width);
        ASSERT_EQ(map.getHeight(), c.expected_height);
        // For the empty cases cells is 0, so the one-fifth check passes trivially and the flood
        // fill finds 0 of 0.
        const int cells = c.expected_width * c.expected_height;
        const int floor = floorCount(map);
        EXPECT_GE(floor * 5, cells) << picture(map);
        EXPECT_EQ(reachableFromFirstFloor(map), floor) << picture(map);
        // These sizes have too little inside a rim to keep a fifth of the map as floor, so the
        // whole grid is expected to be floor. For example, 3x3 with a wall rim leaves 1 floor
        // cell, and 1*5 < 9. 3x4 leaves 2, and 2*5 < 12. 3x5 leaves 3, and 3*5 >= 15, so a rim
        // fits there.
        if (c.expected_width < 3 || c.expected_height < 3 || cells == 9 || cells == 12)
          EXPECT_EQ(floor, cells) << "too small for a rim: all floor\n" << picture(map);
        else
          EXPECT_TRUE(rimIsWall(map)) << picture(map);
      }
    }
  }
}

// Cells whose whole 3x3 block is floor, grouped 8-connected: the open areas of a map.
int openAreas(const zn::Grid<bool> &map) {
  // A cell is open when all nine cells of its 3x3 block are floor. For cells next to the edge, the
  // block includes reads through get beyond the grid.
  zn::Grid<bool> open(map.getWidth(), map.getHeight(), false);
  for (int y = 0; y < map.getHeight(); y++)
    for (int x = 0; x < map.getWidth(); x++) {
      bool all = true;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
          all = all && map.get(x + dx, y + dy);
      open.set(x, y, all);
    }
  // The second pass flood-fills open cells in all eight directions. Each open cell not yet seen
  // starts a new area.
  int areas = 0;
  zn::Grid<bool> seen(map.getWidth(), map.getHeight(), false);
  for (int y = 0; y < map.getHeight(); y++)
    for (int x = 0; x < map.getWidth(); x++) {
      if (!open.get(x, y) || seen.get(x, y))
        continue;
      areas++;
      std::vector<std::pair<int, int>> stack = {{x, y}};
      seen.set(x, y, true);
      while (!stack.empty()) {
        const auto cell = stack.back();
        stack.pop_back();
        // The step dx = dy = 0 revisits the cell itself, which is already marked seen, so it is
        // skipped.
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++)
            if (open.get(cell.first + dx, cell.second + dy) &&
                !seen.get(cell.first + dx, cell.second + dy)) {
              seen.set(cell.first + dx, cell.second + dy, true);
              stack.emplace_back(cell.first + dx, cell.second + dy);
            }
      }
    }
  return areas;
}

TEST(MapGeneratorKinds, RoomsAreSeparateOpenAreasJoinedByNarrowCorridors) {
  for (int seed = 1; seed <= 20; seed++) {
    zn::Random random(static_cast<std::uint64_t>(seed));
    const zn::Grid<bool> map = zn::generateRooms(80, 40, random);
    // Corridors narrower than three cells contain no open cell, so they never merge two rooms'
    // interiors. Six or more areas therefore means at least six distinct rooms.
    EXPECT_GE(openAreas(map), 6) << "seed " << seed << "\n" << picture(map);
    // floor * 10 < 80 * 40 * 7 means under 70% of the map is floor, that is, fewer than 2240 of
    // 3200 cells.
    EXPECT_LT(floorCount(map) * 10, 80 * 40 * 7) << picture(map);
  }
}

// The share of floor cells with at least five floor cells among their eight neighbours:
// high for rounded open spaces, low for ragged or thin passages.
double roundedShare(const zn::Grid<bool> &map) {
  int floor = 0;
  int rounded = 0;
  for (int y = 0; y < map.getHeight(); y++)
    for (int x = 0; x < map.getWidth(); x++) {
      if (!map.get(x, y))
        continue;
      int around = 0;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
          around += (dx || dy) && map.get(x + dx, y + dy) ? 1 : 0;
      floor++;
      rounded += around >= 5 ? 1 : 0;
    }
  // A map without floor gives 0 instead of dividing by zero.
  return floor > 0 ? static_cast<double>(rounded) / floor : 0.0;
}

TEST(MapGeneratorKinds, CavesAreRoundedWhereTheDrunkardIsRagged) {
  double walk_shares = 0.0;
  const int seeds = 20;
  for (int seed = 1; seed <= seeds; seed++) {
    zn::Random random(static_cast<std::uint64_t>(seed));
    const zn::Grid<bool> caves = zn::generateCaves(80, 40, random);
    // The walk draws from the same Random right after the caves, so each seed's walk depends on
    // how many numbers the cave generator used.
    const zn::Grid<bool> walk = zn::generateDrunkardWalk(80, 40, random);
    // More than 88% of cave floor cells must have at least five floor neighbours, and every cave
    // map must score higher than the walk made with it.
    EXPECT_GT(roundedShare(caves), 0.88) << "seed " << seed << "\n" << picture(caves);
    EXPECT_GT(roundedShare(caves), roundedShare(walk)) << "seed " << seed << "\n" << picture(walk);
    walk_shares += roundedShare(walk);
  }
  // Single walks may come out fairly round, so only their average over the 20 seeds must stay
  // below 0.8.
  EXPECT_LT(walk_shares / seeds, 0.8);
}

TEST(MapGeneratorKinds, DrunkardWalkDigsAboutTwoFifthsOfTheInside) {
  for (int seed = 1; seed <= 20; seed++) {
    zn::Random random(static_cast<std::uint64_t>(seed));
    const zn::Grid<bool> map = zn::generateDrunkardWalk(80, 40, random);
    // 78 * 38 is the 2964 cells left after the one-cell rim is removed.
    const int inside = 78 * 38;
    // 2964 * 2 / 5 is 5928 / 5, which truncates to 1185. So the dug floor must be exactly 1185 or
    // 1186 cells.
    EXPECT_GE(floorCount(map), inside * 2 / 5) << picture(map);
    EXPECT_LE(floorCount(map), inside * 2 / 5 + 1) << picture(map);
  }
}

} // namespace
