#include "GridFixtures.h"

#include <zintar/grid/Line.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// libtcod's Bresenham line with the start cell in front.
std::vector<zn::GridPoint> tcodLine(int x0, int y0, int x1, int y1) {
  std::vector<zn::GridPoint> cells{{x0, y0}};
  TCOD_bresenham_data_t data;
  TCOD_line_init_mt(x0, y0, x1, y1, &data);
  int x = x0;
  int y = y0;
  while (!TCOD_line_step_mt(&x, &y, &data)) {
    cells.push_back({x, y});
  }
  return cells;
}

void expectSameLine(int x0, int y0, int x1, int y1) {
  const std::vector<zn::GridPoint> ours = zn::line(x0, y0, x1, y1);
  const std::vector<zn::GridPoint> theirs = tcodLine(x0, y0, x1, y1);
  ASSERT_EQ(ours.size(), theirs.size())
      << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
  for (std::size_t i = 0; i < ours.size(); ++i) {
    ASSERT_EQ(ours[i], theirs[i]) << "cell " << i << " of (" << x0 << "," << y0 << ")-(" << x1
                                  << "," << y1 << "): ours (" << ours[i].x << "," << ours[i].y
                                  << "), libtcod (" << theirs[i].x << "," << theirs[i].y << ")";
  }
}

// Every direction and every tie: all segments from the centre of a 21 x 21 square to each
// of its cells, and from each cell back to the centre.
TEST(Line, MatchesLibtcodFromACentreToEveryCellAndBack) {
  for (int y = -10; y <= 10; ++y) {
    for (int x = -10; x <= 10; ++x) {
      expectSameLine(0, 0, x, y);
      expectSameLine(x, y, 0, 0);
    }
  }
}

TEST(Line, MatchesLibtcodOnRandomSegments) {
  std::mt19937 random(22);
  std::uniform_int_distribution<int> coordinate(-300, 300);
  for (int i = 0; i < 20000; ++i) {
    expectSameLine(coordinate(random), coordinate(random), coordinate(random), coordinate(random));
  }
}

TEST(Line, RunsFromStartToEndThroughTouchingCells) {
  struct Case {
    int x0, y0, x1, y1;
    std::size_t cells;
  };
  const Case cases[] = {
      {3, 4, 3, 4, 1},                    // a cell to itself
      {0, 0, 7, 0, 8},                    // horizontal
      {0, 5, 0, -2, 8},                   // vertical, upwards
      {2, 2, -3, -3, 6},                  // diagonal
      {-5, 1, 9, 6, 15},                  // shallow: one cell per column
      {1, -8, -2, 8, 17},                 // steep: one cell per row
      {2147483600, 0, 2147483647, 3, 48}, // near the largest int
  };
  for (const Case &c : cases) {
    const std::vector<zn::GridPoint> cells = zn::line(c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(cells.size(), c.cells) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    EXPECT_EQ(cells.front(), (zn::GridPoint{c.x0, c.y0}));
    EXPECT_EQ(cells.back(), (zn::GridPoint{c.x1, c.y1}));
    for (std::size_t i = 1; i < cells.size(); ++i) {
      EXPECT_LE(std::abs(cells[i].x - cells[i - 1].x), 1);
      EXPECT_LE(std::abs(cells[i].y - cells[i - 1].y), 1);
      EXPECT_NE(cells[i], cells[i - 1]);
    }
  }
}

} // namespace
