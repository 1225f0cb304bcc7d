#pragma once

namespace zn {

/// One cell of a grid: column x, row y.
struct GridPoint {
  int x; ///< The column, 0 at the left.
  int y; ///< The row, 0 at the top.
};

/// Same column and row.
inline bool operator==(const GridPoint &a, const GridPoint &b) {
  return a.x == b.x && a.y == b.y;
}
/// Another column or row.
inline bool operator!=(const GridPoint &a, const GridPoint &b) {
  return !(a == b);
}

} // namespace zn
