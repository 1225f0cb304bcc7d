#include <zintar/grid/MapGenerator.h>

#include <zintar/grid/GridPoint.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <vector>

namespace zn {

namespace {

// Attempts a generator makes before it settles for an open room.
constexpr int ATTEMPTS = 20;
// Caves: the chance that a cell starts as wall, smoothing passes, and the size below which
// a cavern is filled in rather than joined.
constexpr double CAVE_WALL_CHANCE = 0.45;
constexpr int CAVE_SMOOTHING = 5;
constexpr int CAVE_SMALLEST_POCKET = 6;
// Rooms: parts are split while wider or taller than these, never into halves below the
// smallest, and a room fills at least this share of its part in each direction.
constexpr int ROOM_PART_WIDTH = 16;
constexpr int ROOM_PART_HEIGHT = 10;
constexpr int ROOM_SMALLEST_PART = 6;
constexpr double ROOM_SMALLEST_SHARE = 0.5;
// Drunkard's walk: the share of the inside to dig, and steps per walker before a new one
// starts from a random dug cell, and the chance of keeping on in the same direction (which
// draws long winding passages rather than one round blob).
constexpr double WALK_OPEN_SHARE = 0.4;
constexpr int WALK_STEPS_PER_WALKER = 200;
constexpr double WALK_KEEP_DIRECTION = 0.6;

const int STEP_X[4] = {1, -1, 0, 0};
const int STEP_Y[4] = {0, 0, 1, -1};

bool insideRim(const Grid<bool> &map, int x, int y) {
  return x > 0 && y > 0 && x < map.getWidth() - 1 && y < map.getHeight() - 1;
}

int countFloor(const Grid<bool> &map) {
  int count = 0;
  for (int y = 0; y < map.getHeight(); y++)
    for (int x = 0; x < map.getWidth(); x++)
      count += map.get(x, y) ? 1 : 0;
  return count;
}

// At least a fifth of all cells, rounded up.
int floorNeeded(int width, int height) {
  return (width * height + 4) / 5;
}

// Too small for a wall rim around a fifth of floor.
bool tooSmallForRim(int width, int height) {
  return width < 3 || height < 3 || (width - 2) * (height - 2) < floorNeeded(width, height);
}

Grid<bool> openRoom(int width, int height) {
  Grid<bool> map(width, height, false);
  const bool rim = !tooSmallForRim(width, height);
  for (int y = 0; y < map.getHeight(); y++)
    for (int x = 0; x < map.getWidth(); x++)
      map.set(x, y, !rim || insideRim(map, x, y));
  return map;
}

// Labels each 4-connected region of floor 0, 1, 2...; wall is -1. Returns each region's
// cells as indices y * width + x.
std::vector<std::vector<int>> labelRegions(const Grid<bool> &map, Grid<int> *p_labels) {
  const int width = map.getWidth();
  std::vector<std::vector<int>> regions;
  std::vector<GridPoint> stack;
  for (int y = 0; y < map.getHeight(); y++) {
    for (int x = 0; x < width; x++) {
      if (!map.get(x, y) || p_labels->get(x, y) >= 0)
        continue;
      const int label = static_cast<int>(regions.size());
      regions.emplace_back();
      stack.push_back({x, y});
      p_labels->set(x, y, label);
      while (!stack.empty()) {
        const GridPoint cell = stack.back();
        stack.pop_back();
        regions.back().push_back(cell.y * width + cell.x);
        for (int d = 0; d < 4; d++) {
          const int nx = cell.x + STEP_X[d];
          const int ny = cell.y + STEP_Y[d];
          if (map.get(nx, ny) && p_labels->get(nx, ny) < 0) {
            p_labels->set(nx, ny, label);
            stack.push_back({nx, ny});
          }
        }
      }
    }
  }
  return regions;
}

// Fills regions smaller than smallest_pocket (but never the largest), then joins every
// other region to the largest. A breadth-first search grows from the joined floor through
// the inside of the rim; the first cell it reaches of a region not yet joined gets a
// tunnel dug back along the search to the joined floor, and the region joins the search's
// sources. Each cell is searched once, so this takes time in proportion to the map.
void joinRegions(Grid<bool> *p_map, int smallest_pocket) {
  const int width = p_map->getWidth();
  Grid<int> labels(width, p_map->getHeight(), -1);
  const std::vector<std::vector<int>> regions = labelRegions(*p_map, &labels);
  if (regions.size() <= 1)
    return;
  std::size_t largest = 0;
  for (std::size_t i = 1; i < regions.size(); i++)
    if (regions[i].size() > regions[largest].size())
      largest = i;
  std::vector<bool> joined(regions.size(), false);
  for (std::size_t i = 0; i < regions.size(); i++) {
    if (i == largest || static_cast<int>(regions[i].size()) >= smallest_pocket)
      continue;
    for (int index : regions[i]) {
      p_map->set(index % width, index / width, false);
      labels.set(index % width, index / width, -1);
    }
    joined[i] = true; // nothing left to join
  }
  Grid<int> came_from(width, p_map->getHeight(), -1);
  Grid<bool> dug(width, p_map->getHeight(), false); // floor joined to the largest region
  std::deque<int> queue;
  const auto addSources = [&](std::size_t region) {
    joined[region] = true;
    for (int index : regions[region]) {
      dug.set(index % width, index / width, true);
      if (came_from.get(index % width, index / width) < 0) {
        came_from.set(index % width, index / width, index);
        queue.push_back(index);
      }
    }
  };
  addSources(largest);
  while (!queue.empty()) {
    const int index = queue.front();
    queue.pop_front();
    const int x = index % width;
    const int y = index / width;
    const int label = labels.get(x, y);
    if (label >= 0 && !joined[static_cast<std::size_t>(label)]) {
      for (int at = came_from.get(x, y); !dug.get(at % width, at / width);
           at = came_from.get(at % width, at / width)) {
        p_map->set(at % width, at / width, true);
        dug.set(at % width, at / width, true);
      }
      addSources(static_cast<std::size_t>(label));
    }
    for (int d = 0; d < 4; d++) {
      const int nx = x + STEP_X[d];
      const int ny = y + STEP_Y[d];
      if (insideRim(*p_map, nx, ny) && came_from.get(nx, ny) < 0) {
        came_from.set(nx, ny, index);
        queue.push_back(ny * width + nx);
      }
    }
  }
}

// Runs a generator until its map has enough floor, then falls back to an open room. The
// generator's map must already be 4-connected.
Grid<bool> generate(int width, int height, const std::function<Grid<bool>()> &attempt) {
  if (tooSmallForRim(width, height))
    return openRoom(width, height);
  for (int i = 0; i < ATTEMPTS; i++) {
    Grid<bool> map = attempt();
    if (countFloor(map) >= floorNeeded(width, height))
      return map;
  }
  return openRoom(width, height);
}

// ---- Caves ---------------------------------------------------------------------------

int wallsAround(const Grid<bool> &map, int x, int y) {
  int walls = 0;
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      walls += map.get(x + dx, y + dy) ? 0 : 1; // outside the map counts as wall
  return walls;
}

Grid<bool> caveAttempt(int width, int height, Random &random) {
  Grid<bool> map(width, height, false);
  for (int y = 1; y < height - 1; y++)
    for (int x = 1; x < width - 1; x++)
      map.set(x, y, random.getDouble() >= CAVE_WALL_CHANCE);
  // Each pass: a cell becomes wall when five or more of the nine cells around and under it
  // are wall, else floor. Lone walls vanish and ragged edges round off.
  for (int pass = 0; pass < CAVE_SMOOTHING; pass++) {
    Grid<bool> next(width, height, false);
    for (int y = 1; y < height - 1; y++)
      for (int x = 1; x < width - 1; x++)
        next.set(x, y, wallsAround(map, x, y) < 5);
    map = next;
  }
  joinRegions(&map, CAVE_SMALLEST_POCKET);
  return map;
}

// ---- Rooms ---------------------------------------------------------------------------

struct Rect {
  int x;
  int y;
  int width;
  int height;
  GridPoint centre() const { return {x + width / 2, y + height / 2}; }
};

// A side of at least ROOM_SMALLEST_PART on either side of the cut, or -1 when it cannot.
int cutPosition(int length, Random &random) {
  if (length < 2 * ROOM_SMALLEST_PART)
    return -1;
  return random.getInt(ROOM_SMALLEST_PART, length - ROOM_SMALLEST_PART);
}

// A room inside the part, leaving the part's last column and row as wall so that rooms of
// neighbouring parts do not merge.
Rect placeRoom(const Rect &part, Random &random) {
  const int room_space_x = part.width > 3 ? part.width - 1 : part.width;
  const int room_space_y = part.height > 3 ? part.height - 1 : part.height;
  const int least_width = static_cast<int>(room_space_x * ROOM_SMALLEST_SHARE + 0.999);
  const int least_height = static_cast<int>(room_space_y * ROOM_SMALLEST_SHARE + 0.999);
  const int width = random.getInt(least_width > 0 ? least_width : 1, room_space_x);
  const int height = random.getInt(least_height > 0 ? least_height : 1, room_space_y);
  return {part.x + random.getInt(0, room_space_x - width),
          part.y + random.getInt(0, room_space_y - height), width, height};
}

// Digs the cells from a to b, which share a row or a column.
void digStraight(Grid<bool> *p_map, GridPoint a, GridPoint b) {
  for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); y++)
    for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); x++)
      p_map->set(x, y, true);
}

// Splits the part or fills it with a room; returns the rooms made, and joins the two
// halves of each split by a corridor between their nearest rooms.
std::vector<Rect> splitOrFill(const Rect &part, Random &random, Grid<bool> *p_map) {
  const bool too_wide = part.width > ROOM_PART_WIDTH;
  const bool too_tall = part.height > ROOM_PART_HEIGHT;
  bool vertical_cut =
      too_wide && (!too_tall || part.width * ROOM_PART_HEIGHT >= part.height * ROOM_PART_WIDTH);
  int cut = -1;
  if (too_wide || too_tall) {
    cut = cutPosition(vertical_cut ? part.width : part.height, random);
    if (cut < 0 && too_wide && too_tall) {
      vertical_cut = !vertical_cut;
      cut = cutPosition(vertical_cut ? part.width : part.height, random);
    }
  }
  if (cut < 0) {
    const Rect room = placeRoom(part, random);
    for (int y = room.y; y < room.y + room.height; y++)
      for (int x = room.x; x < room.x + room.width; x++)
        p_map->set(x, y, true);
    return {room};
  }
  const Rect first =
      vertical_cut ? Rect{part.x, part.y, cut, part.height} : Rect{part.x, part.y, part.width, cut};
  const Rect second = vertical_cut ? Rect{part.x + cut, part.y, part.width - cut, part.height}
                                   : Rect{part.x, part.y + cut, part.width, part.height - cut};
  std::vector<Rect> rooms = splitOrFill(first, random, p_map);
  const std::vector<Rect> others = splitOrFill(second, random, p_map);
  // The nearest pair of room centres across the cut.
  GridPoint from = rooms.front().centre();
  GridPoint to = others.front().centre();
  int best = -1;
  for (const Rect &a : rooms)
    for (const Rect &b : others) {
      const int distance =
          std::abs(a.centre().x - b.centre().x) + std::abs(a.centre().y - b.centre().y);
      if (best < 0 || distance < best) {
        best = distance;
        from = a.centre();
        to = b.centre();
      }
    }
  // An L: along one axis, then the other, bending at a random corner.
  const bool horizontal_first = random.getInt(0, 1) == 0;
  const GridPoint bend = horizontal_first ? GridPoint{to.x, from.y} : GridPoint{from.x, to.y};
  digStraight(p_map, from, bend);
  digStraight(p_map, bend, to);
  rooms.insert(rooms.end(), others.begin(), others.end());
  return rooms;
}

Grid<bool> roomsAttempt(int width, int height, Random &random) {
  Grid<bool> map(width, height, false);
  splitOrFill(Rect{1, 1, width - 2, height - 2}, random, &map);
  return map;
}

// ---- Drunkard's walk -----------------------------------------------------------------

Grid<bool> walkAttempt(int width, int height, Random &random) {
  Grid<bool> map(width, height, false);
  const int inside = (width - 2) * (height - 2);
  int target = static_cast<int>(inside * WALK_OPEN_SHARE);
  if (target < floorNeeded(width, height))
    target = floorNeeded(width, height);
  if (target > inside)
    target = inside;
  std::vector<GridPoint> dug;
  GridPoint at{width / 2, height / 2};
  map.set(at.x, at.y, true);
  dug.push_back(at);
  // Each step is to an orthogonal neighbour of a dug cell, so the floor stays one region.
  // The walk's length is bounded; what it has dug by then is kept.
  const long long most_steps = 200LL * inside + 1000;
  int steps_left = WALK_STEPS_PER_WALKER;
  int direction = 0;
  for (long long step = 0; step < most_steps && static_cast<int>(dug.size()) < target; step++) {
    if (steps_left-- <= 0) {
      at = dug[static_cast<std::size_t>(random.getInt(0, static_cast<int>(dug.size()) - 1))];
      steps_left = WALK_STEPS_PER_WALKER;
    }
    if (random.getDouble() >= WALK_KEEP_DIRECTION)
      direction = random.getInt(0, 3);
    const int d = direction;
    const GridPoint next{at.x + STEP_X[d], at.y + STEP_Y[d]};
    if (!insideRim(map, next.x, next.y))
      continue;
    at = next;
    if (!map.get(at.x, at.y)) {
      map.set(at.x, at.y, true);
      dug.push_back(at);
    }
  }
  return map;
}

} // namespace

Grid<bool> generateCaves(int width, int height, Random &random) {
  return generate(width, height, [&] { return caveAttempt(width, height, random); });
}

Grid<bool> generateRooms(int width, int height, Random &random) {
  return generate(width, height, [&] { return roomsAttempt(width, height, random); });
}

Grid<bool> generateDrunkardWalk(int width, int height, Random &random) {
  return generate(width, height, [&] { return walkAttempt(width, height, random); });
}

} // namespace zn
