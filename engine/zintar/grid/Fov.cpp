#include <zintar/grid/Fov.h>

#include <algorithm>
#include <vector>

namespace zn {

namespace {

// What every algorithm shares: the map, the result, the viewer and the rules of what
// may be marked seen.
struct Viewer {
  const Grid<bool> &transparent;
  Grid<bool> &seen;
  int origin_x;
  int origin_y;
  long long radius_squared; // 0: no limit
  bool strict_radius;       // keep dx² + dy² < r² rather than <= r²
  bool light_walls;

  bool withinRadius(long long dx, long long dy) const {
    if (radius_squared == 0) {
      return true;
    }
    const long long distance = dx * dx + dy * dy;
    return strict_radius ? distance < radius_squared : distance <= radius_squared;
  }

  bool isOpaque(int x, int y) const { return !transparent.get(x, y); }

  // Marks (x, y), which lies at (dx, dy) from the viewer, as seen if the rules allow it.
  void reveal(int x, int y, long long dx, long long dy, bool opaque) const {
    if ((opaque && !light_walls) || !withinRadius(dx, dy)) {
      return;
    }
    seen.set(x, y, true);
  }
};

int floorDiv(long long numerator, long long denominator) {
  const long long quotient = numerator / denominator;
  return static_cast<int>(quotient * denominator > numerator ? quotient - 1 : quotient);
}

int ceilDiv(long long numerator, long long denominator) {
  return -floorDiv(-numerator, denominator);
}

// ---- Symmetric shadowcasting ----------------------------------------------------------
// Each quadrant is scanned row by row outwards. A row holds the columns between a start
// and an end slope; opaque cells narrow the slopes of the rows behind them. Slopes are
// exact fractions (column / depth, denominator positive), so no cell is decided by a
// rounding error.

struct Slope {
  long long num;
  long long den;
};

struct Row {
  int depth;
  Slope start;
  Slope end;
};

// Maps (depth, column) of a quadrant onto the map.
struct Quadrant {
  int column_x;
  int column_y;
  int depth_x;
  int depth_y;
  bool ties_away_at_start; // how the row's first column rounds a tie; its last rounds the other way
};

// numerator / denominator (denominator > 0) rounded to the nearest integer, a tie away from
// zero or towards it.
int roundTie(long long numerator, long long denominator, bool away_from_zero) {
  const bool up = away_from_zero == (numerator >= 0);
  return up ? floorDiv(2 * numerator + denominator, 2 * denominator)
            : ceilDiv(2 * numerator - denominator, 2 * denominator);
}

enum class Previous { NONE, WALL, FLOOR };

// Floor cells are seen only when their centre lies inside the row's slopes; this is what
// makes seeing mutual. The test is made in single precision, as libtcod makes it, so that
// centres lying on a slope to within a rounding error are decided the same way.
struct SymmetricTest {
  float lowest;  // depth * start slope
  float highest; // depth * end slope

  explicit SymmetricTest(const Row &row)
      : lowest(static_cast<float>(row.depth) *
               (static_cast<float>(row.start.num) / static_cast<float>(row.start.den))),
        highest(static_cast<float>(row.depth) *
                (static_cast<float>(row.end.num) / static_cast<float>(row.end.den))) {}

  bool contains(int column) const {
    const float centre = static_cast<float>(column);
    return centre >= lowest && centre <= highest;
  }
};

Slope slopeBefore(int depth, int column) {
  return {2LL * column - 1, 2LL * depth};
}

void scanQuadrant(const Viewer &viewer, const Quadrant &quadrant, int max_depth, int first_column,
                  int last_column) {
  std::vector<Row> rows{{1, {-1, 1}, {1, 1}}};
  while (!rows.empty()) {
    Row row = rows.back();
    rows.pop_back();
    if (row.depth > max_depth) {
      continue;
    }
    const long long depth = row.depth;
    // The row runs from the column nearest depth * start to the one nearest depth * end.
    // Where a slope ends exactly between two columns, the tie goes as libtcod sends it:
    // towards the centre column at one end and away from it at the other, the ends
    // swapped between the north and west quadrants and the south and east ones.
    const int low = std::max(
        first_column, roundTie(depth * row.start.num, row.start.den, quadrant.ties_away_at_start));
    const int high = std::min(
        last_column, roundTie(depth * row.end.num, row.end.den, !quadrant.ties_away_at_start));
    const SymmetricTest symmetric(row);
    Previous previous = Previous::NONE;
    int x = viewer.origin_x + low * quadrant.column_x + row.depth * quadrant.depth_x;
    int y = viewer.origin_y + low * quadrant.column_y + row.depth * quadrant.depth_y;
    for (int column = low; column <= high;
         ++column, x += quadrant.column_x, y += quadrant.column_y) {
      const bool wall = viewer.isOpaque(x, y);
      if (wall || symmetric.contains(column)) {
        viewer.reveal(x, y, column, depth, wall);
      }
      if (previous == Previous::WALL && !wall) {
        row.start = slopeBefore(row.depth, column);
      }
      if (previous == Previous::FLOOR && wall) {
        rows.push_back({row.depth + 1, row.start, slopeBefore(row.depth, column)});
      }
      previous = wall ? Previous::WALL : Previous::FLOOR;
    }
    if (previous == Previous::FLOOR) {
      rows.push_back({row.depth + 1, row.start, row.end});
    }
  }
}

void symmetricShadowcast(const Viewer &viewer, int radius) {
  const int width = viewer.transparent.getWidth();
  const int height = viewer.transparent.getHeight();
  const int ox = viewer.origin_x;
  const int oy = viewer.origin_y;
  // Cells at depth radius or more lie outside dx² + dy² < radius².
  const int depth_limit = radius > 0 ? radius - 1 : std::max(width, height);
  const Quadrant north{1, 0, 0, -1, false};
  const Quadrant south{1, 0, 0, 1, true};
  const Quadrant east{0, 1, 1, 0, true};
  const Quadrant west{0, 1, -1, 0, false};
  scanQuadrant(viewer, north, std::min(depth_limit, oy), -ox, width - 1 - ox);
  scanQuadrant(viewer, south, std::min(depth_limit, height - 1 - oy), -ox, width - 1 - ox);
  scanQuadrant(viewer, east, std::min(depth_limit, width - 1 - ox), -oy, height - 1 - oy);
  scanQuadrant(viewer, west, std::min(depth_limit, ox), -oy, height - 1 - oy);
}

// ---- Recursive shadowcasting ----------------------------------------------------------
// One octant at a time, rows outwards, cells from the diagonal towards the axis. A cell is
// lit when its slope range meets the lit range [end, start]; a run of opaque cells starts
// a recursive scan of the part before it and then narrows the range.

struct Octant {
  int xx;
  int xy;
  int yx;
  int yy;
};

void castLight(const Viewer &viewer, const Octant &octant, int first_row, double start, double end,
               int last_row) {
  if (start < end) {
    return;
  }
  double next_start = start;
  for (int j = first_row; j <= last_row; ++j) {
    const int dy = -j;
    bool blocked = false;
    for (int dx = -j; dx <= 0; ++dx) {
      const double left_slope = (dx - 0.5) / (dy + 0.5);
      const double right_slope = (dx + 0.5) / (dy - 0.5);
      if (start < right_slope) {
        continue;
      }
      if (end > left_slope) {
        break;
      }
      const int x = viewer.origin_x + dx * octant.xx + dy * octant.xy;
      const int y = viewer.origin_y + dx * octant.yx + dy * octant.yy;
      const bool opaque = viewer.isOpaque(x, y);
      viewer.reveal(x, y, dx, dy, opaque);
      if (blocked) {
        if (opaque) {
          next_start = right_slope;
          continue;
        }
        blocked = false;
        start = next_start;
      } else if (opaque && j < last_row) {
        blocked = true;
        castLight(viewer, octant, j + 1, start, left_slope, last_row);
        next_start = right_slope;
      }
    }
    if (blocked) {
      break;
    }
  }
}

void recursiveShadowcast(const Viewer &viewer, int radius) {
  // No map cell lies further than the map's longer side, whatever the radius.
  const int map_reach = std::max(viewer.transparent.getWidth(), viewer.transparent.getHeight());
  const int last_row = radius > 0 ? std::min(radius, map_reach) : map_reach;
  static const Octant octants[8] = {{1, 0, 0, 1},   {0, 1, 1, 0},   {0, -1, 1, 0}, {-1, 0, 0, 1},
                                    {-1, 0, 0, -1}, {0, -1, -1, 0}, {0, 1, -1, 0}, {1, 0, 0, -1}};
  for (const Octant &octant : octants) {
    castLight(viewer, octant, 1, 1.0, 0.0, last_row);
  }
}

// ---- Precise permissive field of view -------------------------------------------------
// Each quadrant is walked in diagonals outwards. The open part of the quadrant is a list
// of views, each between a shallow and a steep line from a corner of the viewer's square
// to a corner beyond. An opaque cell inside a view bends its lines (a "bump") or splits
// it in two; a view whose lines meet on the viewer's square is closed.

struct ViewLine {
  int xi;
  int yi;
  int xf;
  int yf;

  // Positive when (x, y) lies above the line (further from the quadrant's x axis).
  long long side(int x, int y) const {
    return static_cast<long long>(yf - yi) * (xf - x) - static_cast<long long>(xf - xi) * (yf - y);
  }
  bool isBelow(int x, int y) const { return side(x, y) > 0; }
  bool isBelowOrContains(int x, int y) const { return side(x, y) >= 0; }
  bool isAbove(int x, int y) const { return side(x, y) < 0; }
  bool isAboveOrContains(int x, int y) const { return side(x, y) <= 0; }
  bool contains(int x, int y) const { return side(x, y) == 0; }
  bool isCollinear(const ViewLine &other) const {
    return contains(other.xi, other.yi) && contains(other.xf, other.yf);
  }
};

struct Bump {
  int x;
  int y;
  int parent; // index into the bump list, -1 for none
};

struct View {
  ViewLine shallow;
  ViewLine steep;
  int shallow_bump;
  int steep_bump;
};

class PermissiveQuadrant {
public:
  PermissiveQuadrant(const Viewer &viewer, int sign_x, int sign_y)
      : viewer(viewer), sign_x(sign_x), sign_y(sign_y) {}

  void scan(int extent_x, int extent_y) {
    const int far_x = std::max(extent_x, 1);
    const int far_y = std::max(extent_y, 1);
    views.push_back({{0, 1, far_x, 0}, {1, 0, 0, far_y}, -1, -1});
    const int last_diagonal = extent_x + extent_y;
    for (int i = 1; i <= last_diagonal && !views.empty(); ++i) {
      const int first_j = std::max(0, i - extent_x);
      const int last_j = std::min(i, extent_y);
      std::size_t view_index = 0;
      for (int j = first_j; j <= last_j && view_index < views.size(); ++j) {
        visit(i - j, j, view_index);
      }
    }
  }

private:
  void visit(int x, int y, std::size_t &view_index) {
    // The cell's corners nearest to the steep and the shallow side.
    const int top_left_x = x;
    const int top_left_y = y + 1;
    const int bottom_right_x = x + 1;
    const int bottom_right_y = y;
    while (view_index < views.size() &&
           views[view_index].steep.isBelowOrContains(bottom_right_x, bottom_right_y)) {
      ++view_index;
    }
    if (view_index == views.size() ||
        views[view_index].shallow.isAboveOrContains(top_left_x, top_left_y)) {
      return;
    }
    const int map_x = viewer.origin_x + x * sign_x;
    const int map_y = viewer.origin_y + y * sign_y;
    const bool opaque = viewer.isOpaque(map_x, map_y);
    viewer.reveal(map_x, map_y, x, y, opaque);
    if (!opaque) {
      return;
    }
    const View &view = views[view_index];
    const bool cuts_shallow = view.shallow.isAbove(bottom_right_x, bottom_right_y);
    const bool cuts_steep = view.steep.isBelow(top_left_x, top_left_y);
    if (cuts_shallow && cuts_steep) {
      views.erase(views.begin() + static_cast<std::ptrdiff_t>(view_index));
    } else if (cuts_shallow) {
      addShallowBump(top_left_x, top_left_y, view_index);
      keepIfOpen(view_index);
    } else if (cuts_steep) {
      addSteepBump(bottom_right_x, bottom_right_y, view_index);
      keepIfOpen(view_index);
    } else {
      // The cell sits inside the view: split it into the part below and the part above.
      views.insert(views.begin() + static_cast<std::ptrdiff_t>(view_index), views[view_index]);
      std::size_t upper_index = view_index + 1;
      addSteepBump(bottom_right_x, bottom_right_y, view_index);
      if (!keepIfOpen(view_index)) {
        --upper_index;
      }
      addShallowBump(top_left_x, top_left_y, upper_index);
      keepIfOpen(upper_index);
    }
  }

  void addShallowBump(int x, int y, std::size_t view_index) {
    View &view = views[view_index];
    view.shallow.xf = x;
    view.shallow.yf = y;
    bumps.push_back({x, y, view.shallow_bump});
    view.shallow_bump = static_cast<int>(bumps.size()) - 1;
    for (int bump = view.steep_bump; bump >= 0; bump = bumps[bump].parent) {
      if (view.shallow.isAbove(bumps[bump].x, bumps[bump].y)) {
        view.shallow.xi = bumps[bump].x;
        view.shallow.yi = bumps[bump].y;
      }
    }
  }

  void addSteepBump(int x, int y, std::size_t view_index) {
    View &view = views[view_index];
    view.steep.xf = x;
    view.steep.yf = y;
    bumps.push_back({x, y, view.steep_bump});
    view.steep_bump = static_cast<int>(bumps.size()) - 1;
    for (int bump = view.shallow_bump; bump >= 0; bump = bumps[bump].parent) {
      if (view.steep.isBelow(bumps[bump].x, bumps[bump].y)) {
        view.steep.xi = bumps[bump].x;
        view.steep.yi = bumps[bump].y;
      }
    }
  }

  // Removes the view when its two lines have closed onto one line through the viewer's
  // square; false when it did.
  bool keepIfOpen(std::size_t view_index) {
    const View &view = views[view_index];
    if (view.shallow.isCollinear(view.steep) &&
        (view.shallow.contains(0, 1) || view.shallow.contains(1, 0))) {
      views.erase(views.begin() + static_cast<std::ptrdiff_t>(view_index));
      return false;
    }
    return true;
  }

  const Viewer &viewer;
  int sign_x;
  int sign_y;
  std::vector<View> views;
  std::vector<Bump> bumps;
};

void permissive(const Viewer &viewer, int radius) {
  const int width = viewer.transparent.getWidth();
  const int height = viewer.transparent.getHeight();
  const int reach = radius > 0 ? radius : std::max(width, height);
  const int left = std::min(viewer.origin_x, reach);
  const int right = std::min(width - 1 - viewer.origin_x, reach);
  const int up = std::min(viewer.origin_y, reach);
  const int down = std::min(height - 1 - viewer.origin_y, reach);
  PermissiveQuadrant(viewer, 1, 1).scan(right, down);
  PermissiveQuadrant(viewer, 1, -1).scan(right, up);
  PermissiveQuadrant(viewer, -1, -1).scan(left, up);
  PermissiveQuadrant(viewer, -1, 1).scan(left, down);
}

} // namespace

Grid<bool> computeFov(const Grid<bool> &transparent, int x, int y, int radius, bool light_walls,
                      FovAlgorithm algorithm) {
  Grid<bool> seen(transparent.getWidth(), transparent.getHeight(), false);
  if (!transparent.contains(x, y)) {
    return seen;
  }
  const long long reach = radius > 0 ? radius : 0;
  const bool symmetric = algorithm == FovAlgorithm::SYMMETRIC_SHADOWCAST;
  const Viewer viewer{transparent, seen, x, y, reach * reach, symmetric, light_walls};
  if (transparent.get(x, y) || light_walls) {
    seen.set(x, y, true);
  }
  switch (algorithm) {
  case FovAlgorithm::SYMMETRIC_SHADOWCAST:
    symmetricShadowcast(viewer, radius);
    break;
  case FovAlgorithm::RECURSIVE_SHADOWCAST:
    recursiveShadowcast(viewer, radius);
    break;
  case FovAlgorithm::PERMISSIVE:
    permissive(viewer, radius);
    break;
  }
  return seen;
}

} // namespace zn
