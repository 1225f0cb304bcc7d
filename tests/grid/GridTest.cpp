/*
 * Checks zn::Grid's bounds rules. Reads outside give a default-constructed value rather than the
 * fill value, and writes outside are dropped. A negative size becomes 0, and equality needs the
 * same shape as well as the same cells.
 */
#include <zintar/grid/Grid.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Grid, ReadsOutsideGiveTheDefaultAndWritesThereAreIgnored) {
  zn::Grid<int> grid(4, 3, 7);
  grid.set(3, 2, 9);
  struct Case {
    int x, y;
    bool inside;
    int value;
  };
  // Outside reads give 0, not the fill value 7.
  const Case cases[] = {{0, 0, true, 7},  {3, 2, true, 9},   {4, 0, false, 0},
                        {0, 3, false, 0}, {-1, 1, false, 0}, {1, -1, false, 0}};
  for (const Case &c : cases) {
    // Inside, the cell is rewritten with its own value. Outside, 5 is written and must not appear
    // anywhere.
    grid.set(c.x, c.y, c.inside ? grid.get(c.x, c.y) : 5); // a write outside must not land
    EXPECT_EQ(grid.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(grid.get(c.x, c.y), c.value) << c.x << "," << c.y;
  }
  EXPECT_EQ(grid, ([] {
              zn::Grid<int> expected(4, 3, 7);
              expected.set(3, 2, 9);
              return expected;
            }()))
      << "writes outside changed a cell inside";
}

TEST(Grid, NegativeSizesAreEmptyAndEqualityNeedsSizeAndCells) {
  // A negative width becomes 0 while the height stays 5, so the grid holds no cell.
  const zn::Grid<bool> empty(-3, 5, true);
  EXPECT_EQ(empty.getWidth(), 0);
  EXPECT_EQ(empty.getHeight(), 5);
  EXPECT_FALSE(empty.contains(0, 0));

  zn::Grid<bool> a(3, 2, false);
  const zn::Grid<bool> b(2, 3, false);
  EXPECT_NE(a, b) << "same cell count, other shape";
  zn::Grid<bool> c(3, 2, false);
  c.set(2, 1, true);
  EXPECT_NE(a, c);
  EXPECT_TRUE(c.get(2, 1));
  EXPECT_FALSE(c.get(1, 1));
  a.fill(true);
  c.fill(true);
  EXPECT_EQ(a, c);

  zn::Grid<std::string> names(2, 2, "x");
  names.set(1, 0, "y");
  EXPECT_EQ(names.get(1, 0), "y");
  // A read outside gives an empty string, not the fill value "x".
  EXPECT_EQ(names.get(5, 5), "");
}

} // namespace
