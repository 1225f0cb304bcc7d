#include <zintar/grid/DijkstraMap.h>

#include <algorithm>
#include <cmath>
#include <limits>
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
      const float usable = isUsableCost(c) ? c : 0.0f;
      cell_cost[static_cast<std::size_t>(y * map_width + x)] = usable;
      if (usable > 0.0f) {
        lowest_cost = lowest_cost == 0.0f ? usable : std::min(lowest_cost, usable);
        highest_cost = std::max(highest_cost, usable);
      }
    }
  }
}

void DijkstraMap::setCornerCutting(bool allowed) {
  moves_stale = moves_stale || allowed != corner_cutting;
  corner_cutting = allowed;
}

// Lists each cell's allowed steps once, so that the search tests a bit, not the map.
void DijkstraMap::findMoves() {
  moves.assign(cell_cost.size(), 0);
  for (int y = 0; y < map_height; ++y) {
    for (int x = 0; x < map_width; ++x) {
      unsigned char bits = 0;
      for (int d = 0; d < 8; ++d) {
        if (canStep(x, y, DIRECTIONS[d].dx, DIRECTIONS[d].dy)) {
          bits = static_cast<unsigned char>(bits | (1u << d));
        }
      }
      moves[static_cast<std::size_t>(y * map_width + x)] = bits;
    }
  }
  moves_stale = false;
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
    // A goal may be a blocked cell (someone standing in a doorway or a wall): it holds 0
    // and the walk spreads from it, as libtcod's does from its root.
    const bool inside = goal.x >= 0 && goal.y >= 0 && goal.x < map_width && goal.y < map_height;
    if (inside) {
      const int index = goal.y * map_width + goal.x;
      value[static_cast<std::size_t>(index)] = 0.0;
      seeds.push_back(index);
    }
  }
  if (!relaxInBuckets(seeds)) {
    relax(std::move(seeds));
  }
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

// The open cells form a binary heap ordered by value; a cell is in it at most once and
// moves up when its value drops, so no stale entries are ever popped.
void DijkstraMap::pushOrLower(int cell) {
  int place = heap_position[static_cast<std::size_t>(cell)];
  if (place < 0) {
    place = static_cast<int>(heap.size());
    heap.push_back(cell);
  }
  const double key = value[static_cast<std::size_t>(cell)];
  while (place > 0) {
    const int parent = (place - 1) / 2;
    const int above = heap[static_cast<std::size_t>(parent)];
    if (value[static_cast<std::size_t>(above)] <= key) {
      break;
    }
    heap[static_cast<std::size_t>(place)] = above;
    heap_position[static_cast<std::size_t>(above)] = place;
    place = parent;
  }
  heap[static_cast<std::size_t>(place)] = cell;
  heap_position[static_cast<std::size_t>(cell)] = place;
}

int DijkstraMap::popLowest() {
  const int lowest = heap.front();
  heap_position[static_cast<std::size_t>(lowest)] = -1;
  const int last = heap.back();
  heap.pop_back();
  if (heap.empty()) {
    return lowest;
  }
  const double key = value[static_cast<std::size_t>(last)];
  const int size = static_cast<int>(heap.size());
  int place = 0;
  for (;;) {
    int child = 2 * place + 1;
    if (child >= size) {
      break;
    }
    if (child + 1 < size &&
        value[static_cast<std::size_t>(heap[static_cast<std::size_t>(child + 1)])] <
            value[static_cast<std::size_t>(heap[static_cast<std::size_t>(child)])]) {
      ++child;
    }
    const int below = heap[static_cast<std::size_t>(child)];
    if (value[static_cast<std::size_t>(below)] >= key) {
      break;
    }
    heap[static_cast<std::size_t>(place)] = below;
    heap_position[static_cast<std::size_t>(below)] = place;
    place = child;
  }
  heap[static_cast<std::size_t>(place)] = last;
  heap_position[static_cast<std::size_t>(last)] = place;
  return lowest;
}

// Dijkstra's algorithm from seeds of value 0 with the open cells kept in bands of values
// as wide as the cheapest step (Dial's buckets). A step from a band always lands in a
// later one, so every cell of the band being walked is final and the band needs no order.
// Needs a ring of about dearest step / cheapest step bands; false (nothing done) when
// that would be too many, and the heap is used instead.
bool DijkstraMap::relaxInBuckets(const std::vector<int> &seeds) {
  const double cheapest_step = static_cast<double>(lowest_cost) *
                               (diagonal_step > 0.0f ? std::min(1.0f, diagonal_step) : 1.0);
  const double dearest_step = static_cast<double>(highest_cost) * std::max(1.0f, diagonal_step);
  if (seeds.empty() || !(cheapest_step > 0.0)) {
    return seeds.empty();
  }
  const double bands = std::floor(dearest_step / cheapest_step) + 2.0;
  if (bands > 4096.0) {
    return false;
  }
  if (moves_stale) {
    findMoves();
  }
  const std::size_t ring = static_cast<std::size_t>(bands);
  buckets.resize(ring);
  for (std::vector<int> &bucket : buckets) {
    bucket.clear();
  }
  settled.assign(value.size(), 0);
  int offsets[8];
  double factors[8];
  for (int d = 0; d < 8; ++d) {
    offsets[d] = DIRECTIONS[d].dy * map_width + DIRECTIONS[d].dx;
    factors[d] = DIRECTIONS[d].dx != 0 && DIRECTIONS[d].dy != 0 ? diagonal_step : 1.0;
  }
  const double band_width = cheapest_step;
  std::size_t pending = seeds.size();
  buckets[0] = seeds;
  for (std::size_t band = 0; pending > 0; ++band) {
    std::vector<int> &bucket = buckets[band % ring];
    // Indexed, not iterated: a rounding error may add to the band being walked.
    for (std::size_t i = 0; i < bucket.size(); ++i) {
      const int cell = bucket[i];
      --pending;
      if (settled[static_cast<std::size_t>(cell)]) {
        continue; // queued again later with a lower value, already walked
      }
      settled[static_cast<std::size_t>(cell)] = 1;
      const double here = value[static_cast<std::size_t>(cell)];
      const unsigned char bits = moves[static_cast<std::size_t>(cell)];
      for (int d = 0; d < 8; ++d) {
        if ((bits & (1u << d)) == 0) {
          continue;
        }
        const int next = cell + offsets[d];
        const double candidate = here + cell_cost[static_cast<std::size_t>(next)] * factors[d];
        if (candidate < value[static_cast<std::size_t>(next)]) {
          value[static_cast<std::size_t>(next)] = candidate;
          const std::size_t target =
              std::max(band, static_cast<std::size_t>(candidate / band_width));
          buckets[target % ring].push_back(next);
          ++pending;
        }
      }
    }
    bucket.clear();
  }
  return true;
}

// Dijkstra's algorithm from the seeds, whose values are set: lowers every cell to the
// cheapest seed value plus walk.
void DijkstraMap::relax(std::vector<int> &&seeds) {
  if (moves_stale) {
    findMoves();
  }
  int offsets[8];
  double factors[8];
  for (int d = 0; d < 8; ++d) {
    offsets[d] = DIRECTIONS[d].dy * map_width + DIRECTIONS[d].dx;
    factors[d] = DIRECTIONS[d].dx != 0 && DIRECTIONS[d].dy != 0 ? diagonal_step : 1.0;
  }
  heap.clear();
  heap_position.assign(value.size(), -1);
  for (const int seed : seeds) {
    pushOrLower(seed);
  }
  while (!heap.empty()) {
    const int cell = popLowest();
    const double here = value[static_cast<std::size_t>(cell)];
    const unsigned char bits = moves[static_cast<std::size_t>(cell)];
    for (int d = 0; d < 8; ++d) {
      if ((bits & (1u << d)) == 0) {
        continue;
      }
      const int next = cell + offsets[d];
      const double candidate = here + cell_cost[static_cast<std::size_t>(next)] * factors[d];
      if (candidate < value[static_cast<std::size_t>(next)]) {
        value[static_cast<std::size_t>(next)] = candidate;
        pushOrLower(next);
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
