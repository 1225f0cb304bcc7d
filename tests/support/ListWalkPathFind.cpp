/*
 * Runs A* over a grid of whole cells sized to the world boundary, following the plain reference
 * rules. The constructor builds a row-major node graph unless the boundary is empty or too large.
 * Each cycleOnce takes the open cell with the lowest f, or the start when the open list is empty,
 * and moves it to the closed list. The search ends when that cell is the goal or when the object
 * placed there touches the target, and otherwise the cell's eight neighbours are expanded. getPath
 * follows parent links back from the goal.
 */
#include "support/ListWalkPathFind.h"

#include <algorithm>
#include <cmath>

#include <zintar/core/Geometry.h>
#include <zintar/objects/Object.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

namespace zn_test {

using zn::PathCell;
using zn::PathNode;

namespace {

// Same lengths as the engine's search: worked out in double, stored as float.
float straightLength(int dx, int dy) {
  // A diagonal step, for example, is sqrt(2) rounded to float, 1.41421354f, so repeated sums round
  // the same way each time.
  return static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

// 4,194,304 cells; a larger world leaves the graph empty and cycleOnce returns 0.
constexpr long long MAX_GRAPH_CELLS = 1LL << 22;

int wholeCells(float size) {
  // This test also catches NaN, giving 0 cells.
  if (!(size > 0))
    return 0;
  // Clamps before the int cast so a huge size cannot overflow; below that the fraction is dropped,
  // 100.7 giving 100.
  if (size >= 2.0e9f)
    return 2000000000;
  return static_cast<int>(size);
}

void boundaryCells(int &width, int &height) {
  const zn::Box boundary = zn::WorldManager::getInstance().getBoundary();
  width = wholeCells(boundary.getHorizontal());
  height = wholeCells(boundary.getVertical());
}

zn::Vector cellPosition(PathCell cell) {
  return zn::Vector(static_cast<float>(cell.x), static_cast<float>(cell.y));
}

} // namespace

ListWalkPathFind::ListWalkPathFind(zn::Object *p_object, PathCell start_cell, PathCell goal_cell,
                                   zn::Object *p_target)
    : object(p_object), target(p_target), start(start_cell), goal(goal_cell), width(0), height(0),
      found(false) {
  int boundary_width = 0;
  int boundary_height = 0;
  boundaryCells(boundary_width, boundary_height);
  // The product is taken in long long so that two large sides cannot overflow int.
  const long long cells = static_cast<long long>(boundary_width) * boundary_height;
  if (cells <= MAX_GRAPH_CELLS && boundary_width > 0 && boundary_height > 0) {
    width = boundary_width;
    height = boundary_height;
    node_graph.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                      PathNode());
  }
  if (inGraph(start))
    node(start).f = distanceToGoal(start);
}

bool ListWalkPathFind::inGraph(PathCell cell) const {
  return cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < height;
}

PathNode &ListWalkPathFind::node(PathCell cell) {
  // Has no bounds check; callers test inGraph first.
  return node_graph[static_cast<std::size_t>(cell.y) * width + cell.x];
}

PathNode ListWalkPathFind::getNode(PathCell cell) const {
  if (!inGraph(cell))
    return PathNode();
  return node_graph[static_cast<std::size_t>(cell.y) * width + cell.x];
}

float ListWalkPathFind::distanceToGoal(PathCell cell) const {
  return straightLength(cell.x - goal.x, cell.y - goal.y);
}

// Blocked when the first HARD object met there does not cover the goal point.
bool ListWalkPathFind::isBlocked(PathCell cell) const {
  const zn::ObjectList collisions =
      zn::WorldManager::getInstance().getCollisions(object, cellPosition(cell));
  zn::ObjectListIterator li(&collisions);
  for (li.first(); !li.isDone(); li.next()) {
    const zn::Object *p_other = li.currentObject();
    if (p_other->getSolidness() != zn::HARD)
      continue;
    // Only the first HARD object decides; if its box covers the goal point the cell counts as
    // free, so a goal inside a hard object can still be entered.
    return !zn::boxContainsPosition(zn::getWorldBox(p_other), cellPosition(goal));
  }
  return false;
}

// The lowest f on the open list; among equals, the cell put on it last.
PathCell ListWalkPathFind::chooseCurrent() const {
  PathCell current = start;
  float best = INFINITY;
  // Walks from the back with a strict <, so the last-added cell wins a tie: with f 5 at index 0
  // and at index 2, index 2 is chosen.
  for (auto it = open_list.rbegin(); it != open_list.rend(); ++it) {
    const float f = getNode(*it).f;
    if (f < best) {
      best = f;
      current = *it;
    }
  }
  return current;
}

bool ListWalkPathFind::isListed(const std::vector<PathCell> &list, PathCell cell) const {
  return std::find(list.begin(), list.end(), cell) != list.end();
}

void ListWalkPathFind::expand(PathCell current) {
  int boundary_width = 0;
  int boundary_height = 0;
  boundaryCells(boundary_width, boundary_height);
  // The smaller of the current boundary and the graph size bounds the neighbours, so a boundary
  // that has grown since construction cannot index past the graph.
  const int limit_x = std::min(boundary_width, width);
  const int limit_y = std::min(boundary_height, height);
  const float current_g = node(current).g;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const PathCell next{current.x + dx, current.y + dy};
      if ((dx == 0 && dy == 0) || next.x < 0 || next.x >= limit_x || next.y < 0 ||
          next.y >= limit_y)
        continue;
      // Closed and blocked cells are skipped; a cell already on the open list is looked at again.
      if (isListed(closed_list, next) || isBlocked(next))
        continue;
      // A diagonal step may pass one blocked corner, not two.
      if (dx != 0 && dy != 0 && isBlocked(PathCell{current.x + dx, current.y}) &&
          isBlocked(PathCell{current.x, current.y + dy}))
        continue;
      const float g = straightLength(dx, dy) + current_g;
      PathNode &reached = node(next);
      const bool was_open = isListed(open_list, next);
      // Only a strictly longer g is skipped, so an equal g still moves the cell's parent to the
      // current cell.
      if (was_open && g > reached.g)
        continue;
      // A cell is appended when first reached, which keeps the open list in first-reached order.
      if (!was_open)
        open_list.push_back(next);
      reached.parent = current;
      reached.g = g;
      reached.f = g + distanceToGoal(next);
    }
  }
}

int ListWalkPathFind::cycleOnce() {
  if (node_graph.empty())
    return 0;
  const PathCell current = chooseCurrent();
  // Reached when the start itself lies outside the graph.
  if (!inGraph(current))
    return 0;
  // Removes every copy of the cell from the open list.
  open_list.erase(std::remove(open_list.begin(), open_list.end(), current), open_list.end());
  closed_list.push_back(current);
  if (current == goal)
    found = true;
  if (target != nullptr && zn::boxIntersectsBox(zn::getWorldBox(object, cellPosition(current)),
                                                zn::getWorldBox(target, cellPosition(goal)))) {
    found = true;
    // The goal moves to the touching cell so that getPath ends there.
    goal = current;
  }
  if (found)
    return 2;
  expand(current);
  // 0 when no open cell remains after the expansion.
  return open_list.empty() ? 0 : 1;
}

zn::Path ListWalkPathFind::getPath() const {
  zn::Path path;
  if (!found || !inGraph(goal))
    return path;
  std::vector<zn::Vector> nodes;
  PathCell cell = goal;
  // The walk is bounded by the number of cells in the graph, and the path is empty if the start is
  // not reached within that bound or a parent falls outside the graph.
  while (cell != start && nodes.size() < node_graph.size()) {
    nodes.push_back(cellPosition(cell));
    cell = getNode(cell).parent;
    if (!inGraph(cell))
      return zn::Path();
  }
  if (cell != start)
    return zn::Path();
  nodes.push_back(cellPosition(start));
  // The nodes were gathered from the goal backwards, so reversing them puts the start first.
  std::reverse(nodes.begin(), nodes.end());
  path.setNodes(nodes);
  return path;
}

bool ListWalkPathFind::isFound() const {
  return found;
}

PathCell ListWalkPathFind::getGoal() const {
  return goal;
}

std::vector<PathCell> ListWalkPathFind::getOpenList() const {
  return open_list;
}

const std::vector<PathCell> &ListWalkPathFind::getClosedList() const {
  return closed_list;
}

} // namespace zn_test
