#include <zintar/grid/DijkstraMap.h>

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace zn {

namespace {

constexpr double UNREACHABLE = std::numeric_limits<double>::infinity();

struct Direction {
  int dx;
  int dy;
};

// Orthogonal steps first, so that among equally low neighbours getStep() prefers them.
constexpr Direction DIRECTIONS[8] = {{0, -1},  {-1, 0}, {1, 0},  {0, 1},
                                     {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

bool isUsableCost(float cost) {
  return std::isfinite(cost) && cost > 0.0f;
}

} // namespace

DijkstraMap::DijkstraMap(const Grid<float> &cost, float diagonal_cost)
    : map_width(cost.getWidth()), map_height(cost.getHeight()),
      cell_cost(static_cast<std::size_t>(map_width) * static_cast<std::size_t>(map_height)),
      diagonal_step(isUsableCost(diagonal_cost) ? diagonal_cost : 0.0f),
      value(cell_cost.size(), UNREACHABLE) {
  for (int y = 0; y < map_height; ++y) {
    for (int x = 0; x < map_width; ++x) {
      const float c = cost.get(x, y);
      cell_cost[static_cast<std::size_t>(y * map_width + x)] = isUsableCost(c) ? c : 0.0f;
    }
  }
}

void DijkstraMap::setCornerCutting(bool allowed) {
  corner_cutting = allowed;
}

bool DijkstraMap::isOpen(int x, int y) const {
  return x >= 0 && y >= 0 && x < map_width && y < map_height &&
         cell_cost[static_cast<std::size_t>(y * map_width + x)] > 0.0f;
}

// Whether a step by (dx, dy) from the open cell (x, y) is allowed.
bool DijkstraMap::canStep(int x, int y, int dx, int dy) const {
  if (!isOpen(x + dx, y + dy)) {
    return false;
  }
  if (dx == 0 || dy == 0) {
    return true;
  }
  if (diagonal_step == 0.0f) {
    return false;
  }
  return corner_cutting || (isOpen(x + dx, y) && isOpen(x, y + dy));
}

void DijkstraMap::compute(const std::vector<GridPoint> &goals) {
  value.assign(value.size(), UNREACHABLE);
  std::vector<int> seeds;
  for (const GridPoint &goal : goals) {
    if (isOpen(goal.x, goal.y)) {
      const int index = goal.y * map_width + goal.x;
      value[static_cast<std::size_t>(index)] = 0.0;
      seeds.push_back(index);
    }
  }
  relax(std::move(seeds));
}

int DijkstraMap::makeFleeMap(float factor) {
  if (!(factor < 0.0f)) {
    return -1;
  }
  std::vector<int> seeds;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != UNREACHABLE) {
      value[i] *= factor;
      seeds.push_back(static_cast<int>(i));
    }
  }
  relax(std::move(seeds));
  return 0;
}

// Dijkstra's algorithm from the seeds, whose values are set: lowers every cell to the
// cheapest seed value plus walk.
void DijkstraMap::relax(std::vector<int> &&seeds) {
  using Entry = std::pair<double, int>;
  std::vector<Entry> storage;
  storage.reserve(value.size());
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open(std::greater<Entry>(),
                                                                           std::move(storage));
  for (const int seed : seeds) {
    open.push({value[static_cast<std::size_t>(seed)], seed});
  }
  while (!open.empty()) {
    const Entry top = open.top();
    open.pop();
    if (top.first > value[static_cast<std::size_t>(top.second)]) {
      continue; // a stale entry: the cell was lowered after it was queued
    }
    const int x = top.second % map_width;
    const int y = top.second / map_width;
    for (const Direction &d : DIRECTIONS) {
      if (!canStep(x, y, d.dx, d.dy)) {
        continue;
      }
      const int next = top.second + d.dy * map_width + d.dx;
      const double step =
          d.dx != 0 && d.dy != 0
              ? static_cast<double>(cell_cost[static_cast<std::size_t>(next)]) * diagonal_step
              : cell_cost[static_cast<std::size_t>(next)];
      const double candidate = top.first + step;
      if (candidate < value[static_cast<std::size_t>(next)]) {
        value[static_cast<std::size_t>(next)] = candidate;
        open.push({candidate, next});
      }
    }
  }
}

bool DijkstraMap::isReachable(int x, int y) const {
  return x >= 0 && y >= 0 && x < map_width && y < map_height &&
         value[static_cast<std::size_t>(y * map_width + x)] != UNREACHABLE;
}

float DijkstraMap::getDistance(int x, int y) const {
  if (!isReachable(x, y)) {
    return -1.0f;
  }
  return static_cast<float>(value[static_cast<std::size_t>(y * map_width + x)]);
}

int DijkstraMap::getStep(int x, int y, GridPoint &next) const {
  if (!isReachable(x, y)) {
    return -1;
  }
  double lowest = value[static_cast<std::size_t>(y * map_width + x)];
  int found = -1;
  for (const Direction &d : DIRECTIONS) {
    if (!canStep(x, y, d.dx, d.dy)) {
      continue;
    }
    const double there = value[static_cast<std::size_t>((y + d.dy) * map_width + x + d.dx)];
    if (there < lowest) {
      lowest = there;
      next = {x + d.dx, y + d.dy};
      found = 0;
    }
  }
  return found;
}

std::vector<GridPoint> DijkstraMap::getPath(int x, int y) const {
  std::vector<GridPoint> path;
  GridPoint here{x, y};
  GridPoint next{x, y};
  // Each step goes strictly downhill, so the walk ends; the bound is a guard only.
  while (path.size() < value.size() && getStep(here.x, here.y, next) == 0) {
    path.push_back(next);
    here = next;
  }
  return path;
}

} // namespace zn
