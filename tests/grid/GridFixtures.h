#pragma once

// Random maps for the grid toolkit's tests and their libtcod twins. libtcod.h comes first
// on purpose: it defines MIN, MAX, ABS, CLAMP and LERP as macros, and the grid headers
// must build after it.
#include <libtcod.h>

#include <zintar/grid/Grid.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zn_grid_test {

/// libtcod's map, deleted when it goes out of scope.
struct TcodMapDeleter {
  void operator()(TCOD_Map *map) const { TCOD_map_delete(map); }
};
using TcodMap = std::unique_ptr<TCOD_Map, TcodMapDeleter>;

/// A width x height map whose cells are opaque walls with the given probability.
inline zn::Grid<bool> randomTransparency(std::mt19937 &random, int width, int height,
                                         double wall_chance) {
  std::bernoulli_distribution wall(wall_chance);
  zn::Grid<bool> transparent(width, height, true);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      transparent.set(x, y, !wall(random));
    }
  }
  return transparent;
}

/// libtcod's map with the same cells: transparent cells are walkable, walls are neither.
inline TcodMap toTcod(const zn::Grid<bool> &transparent) {
  TcodMap map(TCOD_map_new(transparent.getWidth(), transparent.getHeight()));
  for (int y = 0; y < transparent.getHeight(); ++y) {
    for (int x = 0; x < transparent.getWidth(); ++x) {
      const bool open = transparent.get(x, y);
      TCOD_map_set_properties(map.get(), x, y, open, open);
    }
  }
  return map;
}

/// A map drawn with '#' for walls and anything else for floor, one string per row.
inline zn::Grid<bool> parseMap(const std::vector<std::string> &rows) {
  const int height = static_cast<int>(rows.size());
  const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
  zn::Grid<bool> transparent(width, height, true);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      transparent.set(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#');
    }
  }
  return transparent;
}

/// The grid as text, '1' for true and '0' for false, one line per row (for failure output).
inline std::string draw(const zn::Grid<bool> &grid) {
  std::string text;
  for (int y = 0; y < grid.getHeight(); ++y) {
    for (int x = 0; x < grid.getWidth(); ++x) {
      text += grid.get(x, y) ? '1' : '0';
    }
    text += '\n';
  }
  return text;
}

/// Two fields of view over their map, for failure output: '@' the viewer, 'o' seen in both,
/// '+' seen only in ours, '-' seen only in theirs, else '#' for a wall and '.' for floor.
inline std::string drawDifference(const zn::Grid<bool> &transparent, int viewer_x, int viewer_y,
                                  const zn::Grid<bool> &ours, const zn::Grid<bool> &theirs) {
  std::string text;
  for (int y = 0; y < transparent.getHeight(); ++y) {
    for (int x = 0; x < transparent.getWidth(); ++x) {
      char mark = transparent.get(x, y) ? '.' : '#';
      if (ours.get(x, y) && theirs.get(x, y)) {
        mark = 'o';
      } else if (ours.get(x, y)) {
        mark = '+';
      } else if (theirs.get(x, y)) {
        mark = '-';
      }
      text += x == viewer_x && y == viewer_y ? '@' : mark;
    }
    text += '\n';
  }
  return text;
}

} // namespace zn_grid_test
