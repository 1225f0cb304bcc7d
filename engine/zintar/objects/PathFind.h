#pragma once

#include <cstdint>
#include <vector>

#include <zintar/core/Box.h>
#include <zintar/objects/Path.h>

namespace zn {

class Object;

/// One cell of the search grid; its coordinates are also its world position.
struct PathCell {
  int x = 0; ///< column
  int y = 0; ///< row
};

///@{
/// Same column and row.
inline bool operator==(const PathCell &a, const PathCell &b) {
  return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const PathCell &a, const PathCell &b) {
  return !(a == b);
}
///@}

/// A node of the search grid, one per cell.
struct PathNode {
  float g = 0;                  ///< cost of the best way found so far from the start
  float f = 0;                  ///< g plus the straight-line distance to the goal
  PathCell parent{-1, -1};      ///< the cell the best way comes from
  bool is_open = false;         ///< on the open list
  bool is_closed = false;       ///< on the closed list
  std::uint32_t open_order = 0; ///< when the cell was first put on the open list
};

/// One A* search with eight neighbours over the world's grid of whole cells, run a
/// step at a time by the path manager. Membership of the open and closed lists is kept
/// as flags in the nodes and the next cell comes from a heap: the lowest f and, among
/// equal f, the cell put on the open list last.
class PathFind {
private:
  Object *object; ///< the object that is to move; its box decides which cells are free
  Object *target; ///< when set, the search also ends where the object meets it
  PathCell start;
  PathCell goal; ///< replaced by the cell reached when the search ends at the target
  int width;     ///< size of node_graph; 0 when the graph is absent
  int height;
  std::vector<PathNode> node_graph;  ///< row y, column x at y * width + x
  std::vector<PathCell> closed_list; ///< cells expanded, in order of expansion
  bool found;

  /// Candidates for the next cell; stale entries are skipped.
  struct OpenEntry {
    float f;
    std::uint32_t open_order;
    PathCell cell;
  };
  std::vector<OpenEntry> open_heap;
  int open_count;
  std::uint32_t next_open_order;

  /// Which cells are blocked, painted from a snapshot of the HARD
  /// objects (in the world's order) with their boxes, the object's box and the
  /// goal; painted again whenever any of these has changed since.
  struct HardObject {
    const Object *p_object;
    Box world_box;
  };
  std::vector<HardObject> hard_objects;
  Box object_box;
  PathCell blocked_goal;
  std::vector<signed char> blocked_grid;
  bool blocked_grid_painted;
  bool have_generation;
  std::uint64_t seen_generation;
  int report_count; ///< times the ended search has been reported to its object

  bool inGraph(PathCell cell) const;
  PathNode &node(PathCell cell);
  bool isBlockedByHardObjects(PathCell cell) const;
  bool isBlockedCached(PathCell cell);
  void refreshHardObjects();
  void paintBlockedGrid();
  PathCell chooseFromHeap();
  void closeCell(PathCell cell);
  bool isClosed(PathCell cell) const;
  bool isOpen(PathCell cell) const;
  void appendOpen(PathCell cell);
  void expand(PathCell cell, bool check_world);
  int step(bool check_world);
  float distanceToGoal(PathCell cell) const;

public:
  /// The node graph takes the size of the world boundary at this moment; a
  /// boundary with no whole cells leaves it absent.
  PathFind(Object *p_object, PathCell start_cell, PathCell goal_cell, Object *p_target = nullptr);
  ~PathFind();
  PathFind(const PathFind &) = delete;
  PathFind &operator=(const PathFind &) = delete;

  /// One step: 2 when the search has ended with success, 1 when it should be
  /// called again, 0 when there is no path (or no node graph).
  int cycleOnce();

  /// The same step for a caller that knows when the world may have changed: as
  /// long as world_generation stays the same, nothing has moved, appeared or
  /// gone since the last step, so the snapshot of obstacles need not be checked.
  int cycleOnce(std::uint64_t world_generation);

  /// The way from the start cell to the goal cell, index 0; empty unless found.
  Path getPath() const;

  /// The object the search is for.
  Object *getObject() const;
  /// The object searched for, or null when the goal is a place.
  Object *getTarget() const;
  /// The cell the search starts from.
  PathCell getStart() const;
  /// The goal cell; the cell reached when the search ended at the target.
  PathCell getGoal() const;
  /// Whether the search reached its goal.
  bool isFound() const;
  /// Counts one more report of the ended search to its object and returns the count.
  /// An object that keeps the search after its report hears of it again every cycle.
  int countReport();
  /// Whether the search has its grid of nodes (not when the world had no whole cells).
  bool hasNodeGraph() const;

  // Inspection, mainly for tests and tools.

  /// The open cells in the order in which they were first reached.
  std::vector<PathCell> getOpenList() const;
  /// The closed cells, in the order in which they were closed.
  const std::vector<PathCell> &getClosedList() const;
  /// The node of a cell; a default node for a cell outside the graph.
  PathNode getNode(PathCell cell) const;
};

} // namespace zn
