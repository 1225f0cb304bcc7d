#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

namespace zn {

/// A rectangle of values, one per cell, addressed by (x, y) with (0, 0) at the top left.
/// The grid toolkit's maps (transparency, costs, fields of view, generated floors) are
/// all grids. Reads outside the grid return a default value and writes there are ignored,
/// so callers can probe neighbours at the edge without a check of their own.
template <typename T> class Grid {
public:
  /// A width x height grid with every cell set to fill. A negative size counts as 0.
  Grid(int width, int height, T fill = T())
      : grid_width(width > 0 ? width : 0), grid_height(height > 0 ? height : 0),
        cells(static_cast<std::size_t>(grid_width) * static_cast<std::size_t>(grid_height),
              Stored(fill)) {}

  /// The number of columns.
  int getWidth() const { return grid_width; }
  /// The number of rows.
  int getHeight() const { return grid_height; }

  /// True when (x, y) is a cell of the grid.
  bool contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < grid_width && y < grid_height;
  }

  /// The value at (x, y); T() outside the grid.
  T get(int x, int y) const { return contains(x, y) ? T(cells[index(x, y)]) : T(); }

  /// Sets the value at (x, y); does nothing outside the grid.
  void set(int x, int y, T value) {
    if (contains(x, y)) {
      cells[index(x, y)] = Stored(value);
    }
  }

  /// Sets every cell to value.
  void fill(T value) { cells.assign(cells.size(), Stored(value)); }

  /// Equal sizes and equal values in every cell.
  bool operator==(const Grid &other) const {
    return grid_width == other.grid_width && grid_height == other.grid_height &&
           cells == other.cells;
  }
  /// Not equal.
  bool operator!=(const Grid &other) const { return !(*this == other); }

private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(grid_width) +
           static_cast<std::size_t>(x);
  }

  // A bool takes a byte of its own: reading and writing a cell is then a plain load or
  // store, where std::vector<bool> would mask bits (maps of bool are read cell by cell in
  // tight loops).
  using Stored = std::conditional_t<std::is_same<T, bool>::value, unsigned char, T>;

  int grid_width;
  int grid_height;
  std::vector<Stored> cells;
};

} // namespace zn
