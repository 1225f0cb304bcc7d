#pragma once

#include <vector>

#include <zintar/core/Vector.h>

namespace zn {

/// Way points to travel through, in order, and the index of the one aimed at.
class Path {
public:
  /// An empty path.
  Path();

  /// The node at the index, or (0, 0) once the path is used up.
  Vector getCurrentNode() const;
  /// True when the index has passed the last node (always for an empty path).
  bool isAtEnd() const;

  /// The index of the node aimed at.
  int getIndex() const;
  /// Aims at node new_index: 0, or -1 (nothing changed) when there is no such node.
  int setIndex(int new_index);
  /// Aims at the next node, never past the end.
  void advance();

  /// Replaces the nodes; the index stays.
  void setNodes(const std::vector<Vector> &new_nodes);
  /// The way points, in order.
  const std::vector<Vector> &getNodes() const;
  /// Appends a way point.
  void addNode(Vector node);
  /// The number of way points.
  int getNodeCount() const;

  ///@{
  /// Same nodes and same index.
  bool operator==(const Path &other) const;
  bool operator!=(const Path &other) const;
  ///@}

private:
  std::vector<Vector> nodes;
  int index;
};

} // namespace zn
