#pragma once

#include <zintar/grid/Grid.h>
#include <zintar/grid/GridPoint.h>

#include <vector>

namespace zn {

/// The cost of the cheapest walk from every cell to the nearest of some goals, over a
/// grid of per-cell costs: a "Dijkstra map". Monsters walk it downhill to the goals
/// (getStep()), or, turned into a flee map, away from them.
///
/// A step into a cell costs that cell's cost, times diagonal_cost for a diagonal step.
/// Cells whose cost is 0, negative or not finite are blocked. By default a diagonal step
/// may pass between two blocked cells (as libtcod's allows); setCornerCutting(false)
/// forbids a diagonal step beside any blocked cell.
class DijkstraMap {
public:
  /// A map over cost (copied); diagonal_cost 0 (or negative) allows no diagonal steps.
  /// Every cell is unreachable until compute() runs.
  DijkstraMap(const Grid<float> &cost, float diagonal_cost);

  /// Whether a diagonal step may pass a blocked cell at its side (default true). Takes
  /// effect at the next compute() and in getStep().
  void setCornerCutting(bool allowed);

  /// Fills the map with the cost from each cell to its nearest goal. A goal on a blocked
  /// cell holds 0 and the walk spreads from it (as libtcod's does from its root), though no
  /// step leads into it. Goals outside the map are skipped; with none left every cell is
  /// unreachable.
  void compute(const std::vector<GridPoint> &goals);

  /// Turns the computed map into a flee map: every reachable value is multiplied by factor
  /// (negative, such as -1.2) and the map is relaxed again so that each cell holds the
  /// cheapest walk to a spot far from the goals. Walking it downhill leads away from the
  /// goals without running into dead ends near them. A factor of 0 or more is refused
  /// (returns -1, the map unchanged); otherwise returns 0.
  int makeFleeMap(float factor);

  /// The value at (x, y): the cost to the nearest goal, or after makeFleeMap() the flee
  /// value (zero or negative). -1 for a cell that is unreachable or outside the map; use
  /// isReachable() to tell it from a flee value.
  float getDistance(int x, int y) const;

  /// True when (x, y) lies in the map and a walk joins it to a goal.
  bool isReachable(int x, int y) const;

  /// The neighbour of (x, y) with the lowest value, if lower than the value at (x, y):
  /// the next step downhill. Returns 0 and sets next, or -1 (next unchanged) at a goal,
  /// at a local minimum, or from an unreachable cell or one outside the map.
  int getStep(int x, int y, GridPoint &next) const;

  /// The walk downhill from (x, y), without (x, y) itself, until no neighbour is lower:
  /// empty when (x, y) is a goal, unreachable or outside the map.
  std::vector<GridPoint> getPath(int x, int y) const;

private:
  bool isOpen(int x, int y) const;
  bool canStep(int x, int y, int dx, int dy) const;
  void relax(std::vector<int> &&seeds);
  bool relaxInBuckets(const std::vector<int> &seeds);
  void findMoves();
  void pushOrLower(int cell);
  int popLowest();

  int map_width;
  int map_height;
  std::vector<float> cell_cost;
  float diagonal_step;
  bool corner_cutting = true;
  std::vector<double> value;        // +infinity where unreachable
  std::vector<unsigned char> moves; // per cell, a bit per allowed direction
  bool moves_stale = true;
  float lowest_cost = 0.0f; // the cheapest and dearest open cell costs
  float highest_cost = 0.0f;
  std::vector<std::vector<int>> buckets; // open cells by value band, reused between searches
  std::vector<unsigned char> settled;
  std::vector<int> heap;          // open cells, a binary heap on value
  std::vector<int> heap_position; // each cell's place in heap, -1 when not in it
};

} // namespace zn
