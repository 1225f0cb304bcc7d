#pragma once

#include <zintar/grid/Grid.h>
#include <zintar/grid/GridPoint.h>

#include <cstdint>
#include <vector>

namespace zn {

/// Cheapest paths between two cells over a grid of per-cell costs, found by A*.
/// The costs follow DijkstraMap's rules: a step into a cell costs that cell's cost, times
/// diagonal_cost for a diagonal step; cells whose cost is 0, negative or not finite are
/// blocked; diagonal steps may pass between two blocked cells unless setCornerCutting(false).
/// One AStar serves many searches on the same costs and reuses its memory.
class AStar {
public:
  /// A path finder over cost (copied); diagonal_cost 0 (or negative) allows no diagonal steps.
  AStar(const Grid<float> &cost, float diagonal_cost);

  /// Whether a diagonal step may pass a blocked cell at its side (default true).
  void setCornerCutting(bool allowed);

  /// Finds a cheapest path from (x0, y0) to (x1, y1). The start may be any cell of the map
  /// (a walker may stand in a blocked cell); the end must be an open cell. Returns 0 when a
  /// path was found, -1 when there is none or either end lies outside the map.
  int compute(int x0, int y0, int x1, int y1);

  /// The last path found, without the start and with the end; empty after a failed
  /// search or when start and end are the same cell.
  const std::vector<GridPoint> &getPath() const;

  /// The cost of the last path found; -1 after a failed search.
  float getCost() const;

private:
  bool isOpen(int x, int y) const;
  bool canStep(int x, int y, int dx, int dy) const;
  double estimate(int x, int y, int x1, int y1) const;
  void tracePath(int start, int end);

  int map_width;
  int map_height;
  std::vector<float> cell_cost;
  float diagonal_step;
  float cheapest_cost = 0.0f; // the lowest open cell cost, scaling the estimate
  bool corner_cutting = true;
  std::vector<double> walked;       // cost from the start, valid where visit == search
  std::vector<int> came_from;       // previous cell on the best known path
  std::vector<std::uint32_t> visit; // search number that last touched the cell
  std::vector<std::uint32_t> done;  // search number that closed the cell
  std::uint32_t search = 0;
  std::vector<GridPoint> path;
  float path_cost = -1.0f;
};

} // namespace zn
