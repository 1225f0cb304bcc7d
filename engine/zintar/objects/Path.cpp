/*
 * Keeps the way points in a vector with an index into it; advancing moves the index up to the node
 * count, which marks the path as used up.
 */
#include <zintar/objects/Path.h>

namespace zn {

Path::Path() : index(0) {}

Vector Path::getCurrentNode() const {
  if (isAtEnd())
    return Vector();
  return nodes[static_cast<std::size_t>(index)];
}

bool Path::isAtEnd() const {
  // Tested with >= because setNodes keeps the index, which may then lie past a shorter node list.
  return index < 0 || index >= getNodeCount();
}

int Path::getIndex() const {
  return index;
}

int Path::setIndex(int new_index) {
  if (new_index < 0 || new_index >= getNodeCount())
    return -1;
  index = new_index;
  return 0;
}

void Path::advance() {
  // Stops at the count, so a used-up path stays at its end.
  if (index < getNodeCount())
    index++;
}

void Path::setNodes(const std::vector<Vector> &new_nodes) {
  nodes = new_nodes;
}

const std::vector<Vector> &Path::getNodes() const {
  return nodes;
}

void Path::addNode(Vector node) {
  nodes.push_back(node);
}

int Path::getNodeCount() const {
  return static_cast<int>(nodes.size());
}

bool Path::operator==(const Path &other) const {
  return index == other.index && nodes == other.nodes;
}

bool Path::operator!=(const Path &other) const {
  return !(*this == other);
}

} // namespace zn
