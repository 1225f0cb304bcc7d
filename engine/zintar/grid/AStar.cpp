/*
 * A* over a flat row-major copy of the cost grid, where unusable costs are stored as 0 to mark
 * blocked cells. compute() keeps candidates in a min priority queue of (walked cost plus estimate,
 * cell) and leaves stale duplicates in it, skipping them when popped. The per-cell arrays outlive
 * each search, and the search stamps in visit and done stand in for clearing them; tracePath()
 * then follows came_from back from the end.
 */
#include <zintar/grid/AStar.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>

namespace zn {

namespace {

struct Direction {
  int dx;
  int dy;
};

constexpr Direction DIRECTIONS[8] = {{0, -1},  {-1, 0}, {1, 0},  {0, 1},
                                     {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

bool isUsableCost(float cost) {
  return std::isfinite(cost) && cost > 0.0f;
}

} // namespace

AStar::AStar(const Grid<float> &cost, float diagonal_cost)
    : map_width(cost.getWidth()), map_height(cost.getHeight()),
      cell_cost(static_cast<std::size_t>(map_width) * static_cast<std::size_t>(map_height)),
      diagonal_step(isUsableCost(diagonal_cost) ? diagonal_cost : 0.0f), walked(cell_cost.size()),
      came_from(cell_cost.size()), visit(cell_cost.size(), 0), done(cell_cost.size(), 0) {
  for (int y = 0; y < map_height; ++y) {
    for (int x = 0; x < map_width; ++x) {
      const float c = cost.get(x, y);
      const float usable = isUsableCost(c) ? c : 0.0f;
      cell_cost[static_cast<std::size_t>(y * map_width + x)] = usable;
      // cheapest_cost stays 0 only when no cell is open, and then compute rejects every end.
      if (usable > 0.0f && (cheapest_cost == 0.0f || usable < cheapest_cost)) {
        cheapest_cost = usable;
      }
    }
  }
}

void AStar::setCornerCutting(bool allowed) {
  corner_cutting = allowed;
}

bool AStar::isOpen(int x, int y) const {
  return x >= 0 && y >= 0 && x < map_width && y < map_height &&
         cell_cost[static_cast<std::size_t>(y * map_width + x)] > 0.0f;
}

bool AStar::canStep(int x, int y, int dx, int dy) const {
  if (!isOpen(x + dx, y + dy)) {
    return false;
  }
  if (dx == 0 || dy == 0) {
    return true;
  }
  if (diagonal_step == 0.0f) {
    return false;
  }
  // Without corner cutting both side cells must be open: a step by (1, 1) from (2, 2) needs (3, 2)
  // and (2, 3).
  return corner_cutting || (isOpen(x + dx, y) && isOpen(x, y + dy));
}

// A lower bound of the cost from (x, y) to (x1, y1), times the cheapest cell cost: the
// fewest steps' cost when each step may move one column, one row or (at diagonal_step)
// both. Diagonals dearer than two straight steps never help; diagonals cheaper than one
// straight step make every move worth one diagonal.
double AStar::estimate(int x, int y, int x1, int y1) const {
  const int dx = std::abs(x1 - x);
  const int dy = std::abs(y1 - y);
  const double diagonal = diagonal_step;
  double steps = 0.0;
  // With diagonal 1.5, dx 4 and dy 1 the estimate is three straight steps plus one diagonal, 3 +
  // 1.5 = 4.5; with diagonal 0.5 it is max(4, 1) * 0.5 = 2.
  if (diagonal == 0.0 || diagonal >= 2.0) {
    steps = dx + dy;
  } else if (diagonal >= 1.0) {
    steps = std::abs(dx - dy) + std::min(dx, dy) * diagonal;
  } else {
    steps = std::max(dx, dy) * diagonal;
  }
  return steps * cheapest_cost;
}

int AStar::compute(int x0, int y0, int x1, int y1) {
  path.clear();
  path_cost = -1.0f;
  // The start is only range-checked, so a walker standing in a blocked cell can still leave it.
  const bool start_inside = x0 >= 0 && y0 >= 0 && x0 < map_width && y0 < map_height;
  if (!start_inside || !isOpen(x1, y1)) {
    return -1;
  }
  if (++search == 0) { // the counter wrapped: forget every old mark
    std::fill(visit.begin(), visit.end(), 0);
    std::fill(done.begin(), done.end(), 0);
    search = 1;
  }
  const int start = y0 * map_width + x0;
  const int end = y1 * map_width + x1;
  using Entry = std::pair<double, int>; // estimated total, cell
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  walked[static_cast<std::size_t>(start)] = 0.0;
  visit[static_cast<std::size_t>(start)] = search;
  open.push({estimate(x0, y0, x1, y1), start});
  while (!open.empty()) {
    const int cell = open.top().second;
    open.pop();
    // A cell can be queued several times as cheaper routes appear; only its first, lowest pop is
    // expanded.
    if (done[static_cast<std::size_t>(cell)] == search) {
      continue;
    }
    done[static_cast<std::size_t>(cell)] = search;
    // Tested when popped rather than when queued: the estimate never exceeds the real remaining
    // cost, so the end's walked cost is the cheapest once it comes off the queue.
    if (cell == end) {
      path_cost = static_cast<float>(walked[static_cast<std::size_t>(end)]);
      tracePath(start, end);
      return 0;
    }
    const int x = cell % map_width;
    const int y = cell / map_width;
    const double here = walked[static_cast<std::size_t>(cell)];
    for (const Direction &d : DIRECTIONS) {
      if (!canStep(x, y, d.dx, d.dy)) {
        continue;
      }
      const int next = cell + d.dy * map_width + d.dx;
      const std::size_t n = static_cast<std::size_t>(next);
      if (done[n] == search) {
        continue;
      }
      const bool diagonal = d.dx != 0 && d.dy != 0;
      // Entering a cell costs that cell's cost, so a diagonal into a cell of cost 2 with
      // diagonal_step 1.5 adds 3.
      const double step =
          diagonal ? static_cast<double>(cell_cost[n]) * diagonal_step : cell_cost[n];
      const double candidate = here + step;
      // A visit stamp from another search means walked[n] is left over, so the cell counts as
      // unreached.
      if (visit[n] != search || candidate < walked[n]) {
        visit[n] = search;
        walked[n] = candidate;
        came_from[n] = cell;
        open.push({candidate + estimate(x + d.dx, y + d.dy, x1, y1), next});
      }
    }
  }
  return -1;
}

void AStar::tracePath(int start, int end) {
  // came_from of the start is never read; when start equals end the loop runs zero times and the
  // path stays empty.
  for (int cell = end; cell != start; cell = came_from[static_cast<std::size_t>(cell)]) {
    path.push_back({cell % map_width, cell / map_width});
  }
  std::reverse(path.begin(), path.end());
}

const std::vector<GridPoint> &AStar::getPath() const {
  return path;
}

float AStar::getCost() const {
  return path_cost;
}

} // namespace zn
