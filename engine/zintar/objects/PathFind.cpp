#include <zintar/objects/PathFind.h>

#include <algorithm>
#include <cmath>

#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

namespace zn {

namespace {

// Length of a step (dx, dy) or of the straight line to the goal: worked out in
// double precision and stored as float, so both searches add the same values.
float straightLength(int dx, int dy) {
  return static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

// The most cells a node graph may have (about 100 MB of nodes).
constexpr long long MAX_GRAPH_CELLS = 1LL << 22;

// A size in whole cells, truncated; sizes beyond int's range are held at its
// edge, and a size that is not a number counts as none.
int wholeCells(float size) {
  if (!(size > 0))
    return 0;
  if (size >= 2.0e9f)
    return 2000000000;
  return static_cast<int>(size);
}

// The world boundary's size in whole cells (truncated).
void boundaryCells(int &width, int &height) {
  const Box boundary = WorldManager::getInstance().getBoundary();
  width = wholeCells(boundary.getHorizontal());
  height = wholeCells(boundary.getVertical());
}

Vector cellPosition(PathCell cell) {
  return Vector(static_cast<float>(cell.x), static_cast<float>(cell.y));
}

// Heap order: the top is the lowest f and, among equal f, the entry appended to the
// open list last.
bool comesAfter(float f_a, std::uint32_t order_a, float f_b, std::uint32_t order_b) {
  if (f_a != f_b)
    return f_a > f_b;
  return order_a < order_b;
}

enum : signed char { FREE = 0, BLOCKED = 1 };

// The whole cell at or below a coordinate, clamped well inside int's range.
int cellBelow(float value) {
  const float limit = 1.0e9f;
  return static_cast<int>(std::floor(std::max(-limit, std::min(limit, value))));
}

// The cells c (along one axis) at which a box of offset and size, placed at c,
// can meet a wall from wall_at over wall_size: every cell where the edges of the
// two can touch, whatever the signs of the sizes, with a margin of one cell.
void candidateCells(float wall_at, float wall_size, float offset, float size, int &from, int &to) {
  const float wall_low = std::min(wall_at, wall_at + wall_size);
  const float wall_high = std::max(wall_at, wall_at + wall_size);
  from = cellBelow(wall_low - offset - std::max(size, 0.0f)) - 1;
  to = cellBelow(wall_high - offset - std::min(size, 0.0f)) + 1;
}

} // namespace

PathFind::PathFind(Object *p_object, PathCell start_cell, PathCell goal_cell, Object *p_target)
    : object(p_object), target(p_target), start(start_cell), goal(goal_cell), width(0), height(0),
      found(false), open_count(0), next_open_order(0), blocked_goal{0, 0},
      blocked_grid_painted(false), have_generation(false), seen_generation(0), report_count(0) {
  int boundary_width = 0;
  int boundary_height = 0;
  boundaryCells(boundary_width, boundary_height);
  const long long cells = static_cast<long long>(boundary_width) * boundary_height;
  if (cells > MAX_GRAPH_CELLS) {
    LogManager::getInstance().writeLog(
        "PathFind::PathFind(): Error! world of %d x %d cells too large for a node graph.",
        boundary_width, boundary_height);
  } else if (boundary_width > 0 && boundary_height > 0) {
    width = boundary_width;
    height = boundary_height;
    node_graph.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                      PathNode());
  }
  if (inGraph(start)) {
    PathNode &first = node(start);
    first.g = 0;
    first.f = distanceToGoal(start);
  }
  blocked_grid.assign(node_graph.size(), FREE);
}

PathFind::~PathFind() = default;

bool PathFind::inGraph(PathCell cell) const {
  return cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < height;
}

PathNode &PathFind::node(PathCell cell) {
  return node_graph[static_cast<std::size_t>(cell.y) * width + cell.x];
}

PathNode PathFind::getNode(PathCell cell) const {
  if (!inGraph(cell))
    return PathNode();
  return node_graph[static_cast<std::size_t>(cell.y) * width + cell.x];
}

float PathFind::distanceToGoal(PathCell cell) const {
  return straightLength(cell.x - goal.x, cell.y - goal.y);
}

// A cell is blocked when the first HARD object the object would meet there does not
// cover the goal point; SOFT objects never block. Worked out from the snapshot of the
// HARD objects, in the same order as the world's collision list.
bool PathFind::isBlockedByHardObjects(PathCell cell) const {
  const Box moved = getWorldBox(object, cellPosition(cell));
  for (const HardObject &hard : hard_objects)
    if (boxIntersectsBox(hard.world_box, moved))
      return !boxContainsPosition(hard.world_box, cellPosition(goal));
  return false;
}

// Takes a fresh snapshot of what decides whether a cell is blocked, and
// forgets the answers of cells if anything in it changed.
void PathFind::refreshHardObjects() {
  bool same = blocked_grid_painted && object->getBox() == object_box && goal == blocked_goal;
  std::size_t count = 0;
  const ObjectList &solid = WorldManager::getInstance().getSceneGraph().solidObjects();
  ObjectListIterator li(&solid);
  for (li.first(); !li.isDone(); li.next()) {
    const Object *p_other = li.currentObject();
    if (p_other == object || p_other->getSolidness() != HARD)
      continue;
    const HardObject now{p_other, getWorldBox(p_other)};
    if (count < hard_objects.size()) {
      HardObject &before = hard_objects[count];
      if (before.p_object != now.p_object || before.world_box != now.world_box) {
        before = now;
        same = false;
      }
    } else {
      hard_objects.push_back(now);
      same = false;
    }
    ++count;
  }
  if (count != hard_objects.size()) {
    hard_objects.resize(count);
    same = false;
  }
  if (!same) {
    object_box = object->getBox();
    blocked_goal = goal;
    paintBlockedGrid();
    blocked_grid_painted = true;
  }
}

// Marks every cell of the graph free or blocked. Each HARD object paints the
// cells where the object's box would meet it, the last object first, so that
// where several meet, the first in the world's order decides, as it does in
// the world's collision list. Candidate cells get a margin of one and are then checked exactly.
void PathFind::paintBlockedGrid() {
  std::fill(blocked_grid.begin(), blocked_grid.end(), FREE);
  const Vector goal_point = cellPosition(goal);
  const Box &mover = object_box;
  for (auto it = hard_objects.rbegin(); it != hard_objects.rend(); ++it) {
    const Box &wall = it->world_box;
    int x_from = 0;
    int x_to = 0;
    int y_from = 0;
    int y_to = 0;
    candidateCells(wall.getCorner().getX(), wall.getHorizontal(), mover.getCorner().getX(),
                   mover.getHorizontal(), x_from, x_to);
    candidateCells(wall.getCorner().getY(), wall.getVertical(), mover.getCorner().getY(),
                   mover.getVertical(), y_from, y_to);
    const signed char answer = boxContainsPosition(wall, goal_point) ? FREE : BLOCKED;
    for (int y = std::max(y_from, 0); y <= std::min(y_to, height - 1); ++y)
      for (int x = std::max(x_from, 0); x <= std::min(x_to, width - 1); ++x)
        if (boxIntersectsBox(wall, getWorldBox(object, cellPosition(PathCell{x, y}))))
          blocked_grid[static_cast<std::size_t>(y) * width + x] = answer;
  }
}

bool PathFind::isBlockedCached(PathCell cell) {
  if (!inGraph(cell))
    return isBlockedByHardObjects(cell);
  return blocked_grid[static_cast<std::size_t>(cell.y) * width + cell.x] == BLOCKED;
}

PathCell PathFind::chooseFromHeap() {
  auto after = [](const OpenEntry &a, const OpenEntry &b) {
    return comesAfter(a.f, a.open_order, b.f, b.open_order);
  };
  while (!open_heap.empty()) {
    std::pop_heap(open_heap.begin(), open_heap.end(), after);
    const OpenEntry top = open_heap.back();
    open_heap.pop_back();
    const PathNode &candidate = node(top.cell);
    // Entries left behind by a lowered f, or by a cell since closed, are stale.
    if (candidate.is_open && candidate.f == top.f)
      return top.cell;
  }
  return start;
}

bool PathFind::isClosed(PathCell cell) const {
  return node_graph[static_cast<std::size_t>(cell.y) * width + cell.x].is_closed;
}

bool PathFind::isOpen(PathCell cell) const {
  return node_graph[static_cast<std::size_t>(cell.y) * width + cell.x].is_open;
}

void PathFind::closeCell(PathCell cell) {
  PathNode &closing = node(cell);
  if (closing.is_open) {
    closing.is_open = false;
    --open_count;
  }
  closing.is_closed = true;
  closed_list.push_back(cell);
}

void PathFind::appendOpen(PathCell cell) {
  PathNode &opening = node(cell);
  opening.open_order = next_open_order++;
  opening.is_open = true;
  ++open_count;
}

void PathFind::expand(PathCell current, bool check_world) {
  int boundary_width = 0;
  int boundary_height = 0;
  boundaryCells(boundary_width, boundary_height);
  const int limit_x = std::min(boundary_width, width);
  const int limit_y = std::min(boundary_height, height);

  if (check_world || !blocked_grid_painted)
    refreshHardObjects();
  const float current_g = node(current).g;

  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0)
        continue;
      const PathCell next{current.x + dx, current.y + dy};
      if (next.x < 0 || next.x >= limit_x || next.y < 0 || next.y >= limit_y)
        continue;
      if (isClosed(next))
        continue;
      if (isBlockedCached(next))
        continue;
      // A diagonal step may pass one blocked corner, not two.
      if (dx != 0 && dy != 0 && isBlockedCached(PathCell{current.x + dx, current.y}) &&
          isBlockedCached(PathCell{current.x, current.y + dy}))
        continue;

      const float g = straightLength(dx, dy) + current_g;
      PathNode &reached = node(next);
      const bool was_open = isOpen(next);
      if (was_open && g > reached.g)
        continue;
      if (!was_open)
        appendOpen(next);
      const float old_f = reached.f;
      reached.parent = current;
      reached.g = g;
      reached.f = g + distanceToGoal(next);
      if (!was_open || reached.f != old_f) {
        open_heap.push_back(OpenEntry{reached.f, reached.open_order, next});
        std::push_heap(open_heap.begin(), open_heap.end(),
                       [](const OpenEntry &a, const OpenEntry &b) {
                         return comesAfter(a.f, a.open_order, b.f, b.open_order);
                       });
      }
    }
  }
}

int PathFind::cycleOnce() {
  return step(true);
}

int PathFind::cycleOnce(std::uint64_t world_generation) {
  const bool check_world = !have_generation || world_generation != seen_generation;
  have_generation = true;
  seen_generation = world_generation;
  return step(check_world);
}

int PathFind::step(bool check_world) {
  if (node_graph.empty()) {
    LogManager::getInstance().writeLog(
        "PathFind::cycleOnce(): node graph not allocated.  Cannot find path.");
    return 0;
  }
  const PathCell current = chooseFromHeap();
  if (!inGraph(current)) {
    // Only the start can lie outside the graph: the search cannot begin there.
    LogManager::getInstance().writeLog(
        "PathFind::cycleOnce(): start (%d, %d) outside the world.  Cannot find path.", current.x,
        current.y);
    return 0;
  }
  closeCell(current);

  if (current == goal)
    found = true;
  if (target != nullptr && boxIntersectsBox(getWorldBox(object, cellPosition(current)),
                                            getWorldBox(target, cellPosition(goal)))) {
    found = true;
    goal = current;
  }
  if (found)
    return 2;

  expand(current, check_world);
  return open_count > 0 ? 1 : 0;
}

Path PathFind::getPath() const {
  Path path;
  if (!found || !inGraph(goal))
    return path;
  std::vector<Vector> nodes;
  PathCell cell = goal;
  // Every parent was expanded before its child, so the walk reaches the start;
  // the bound only guards against a graph that was never filled in.
  const std::size_t most = node_graph.size();
  while (cell != start && nodes.size() < most) {
    nodes.push_back(cellPosition(cell));
    const PathCell parent = getNode(cell).parent;
    if (!inGraph(parent))
      return Path();
    cell = parent;
  }
  if (cell != start)
    return Path();
  nodes.push_back(cellPosition(start));
  std::reverse(nodes.begin(), nodes.end());
  path.setNodes(nodes);
  return path;
}

int PathFind::countReport() {
  return ++report_count;
}

Object *PathFind::getObject() const {
  return object;
}

Object *PathFind::getTarget() const {
  return target;
}

PathCell PathFind::getStart() const {
  return start;
}

PathCell PathFind::getGoal() const {
  return goal;
}

bool PathFind::isFound() const {
  return found;
}

bool PathFind::hasNodeGraph() const {
  return !node_graph.empty();
}

std::vector<PathCell> PathFind::getOpenList() const {
  std::vector<PathCell> cells;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (getNode(PathCell{x, y}).is_open)
        cells.push_back(PathCell{x, y});
  std::sort(cells.begin(), cells.end(), [this](PathCell a, PathCell b) {
    return getNode(a).open_order < getNode(b).open_order;
  });
  return cells;
}

const std::vector<PathCell> &PathFind::getClosedList() const {
  return closed_list;
}

} // namespace zn
