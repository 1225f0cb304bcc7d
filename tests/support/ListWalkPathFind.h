#pragma once

#include <vector>

#include <zintar/objects/Path.h>
#include <zintar/objects/PathFind.h>

namespace zn_test {

// The slow reference for the engine's A* search (zn::PathFind): the same rules written
// the plain way. The open and closed lists are walked from end to end, and every cell is
// tested for blocking by asking the world for collisions. It must expand the same cells
// in the same order, keep the same open list and find the same paths as PathFind, which
// the path tests and the path benchmark check it against.
class ListWalkPathFind {
public:
  // The node graph takes the size of the world boundary at this moment.
  ListWalkPathFind(zn::Object *p_object, zn::PathCell start_cell, zn::PathCell goal_cell,
                   zn::Object *p_target = nullptr);

  // One step: 2 when the search has ended with success, 1 when it should be called
  // again, 0 when there is no path (or no node graph).
  int cycleOnce();

  // The way from the start cell to the goal cell; empty unless found.
  zn::Path getPath() const;

  bool isFound() const;
  zn::PathCell getGoal() const;
  // The open cells in the order in which they were first reached.
  std::vector<zn::PathCell> getOpenList() const;
  const std::vector<zn::PathCell> &getClosedList() const;
  // The node of a cell; a default node for a cell outside the graph.
  zn::PathNode getNode(zn::PathCell cell) const;

private:
  zn::Object *object;
  zn::Object *target;
  zn::PathCell start;
  zn::PathCell goal;
  int width;
  int height;
  std::vector<zn::PathNode> node_graph; // row y, column x at y * width + x
  std::vector<zn::PathCell> open_list;
  std::vector<zn::PathCell> closed_list;
  bool found;

  bool inGraph(zn::PathCell cell) const;
  zn::PathNode &node(zn::PathCell cell);
  bool isBlocked(zn::PathCell cell) const;
  zn::PathCell chooseCurrent() const;
  bool isListed(const std::vector<zn::PathCell> &list, zn::PathCell cell) const;
  void expand(zn::PathCell current);
  float distanceToGoal(zn::PathCell cell) const;
};

} // namespace zn_test
