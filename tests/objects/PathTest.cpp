/*
 * Unit tests for Path, a list of Vector nodes with a cursor index. A default path is empty and
 * already at its end. advance moves the cursor and stops at the node count. setIndex takes only
 * the index of an existing node, and copies keep their own nodes.
 */
#include <gtest/gtest.h>

#include <zintar/objects/Path.h>

using zn::Path;
using zn::Vector;

TEST(Path, NewPathIsAtItsEnd) {
  const Path path;
  EXPECT_EQ(path.getIndex(), 0);
  EXPECT_TRUE(path.isAtEnd());
  EXPECT_EQ(path.getCurrentNode(), Vector(0, 0));
}

TEST(Path, AdvanceWalksTheNodesAndStopsAtTheEnd) {
  Path path;
  path.setNodes({Vector(1, 2), Vector(3, 4)});
  EXPECT_EQ(path.getCurrentNode(), Vector(1, 2));
  path.advance();
  EXPECT_EQ(path.getCurrentNode(), Vector(3, 4));
  path.advance();
  EXPECT_TRUE(path.isAtEnd());
  // Past the last node, the current node reads as Vector(0, 0).
  EXPECT_EQ(path.getCurrentNode(), Vector(0, 0));
  path.advance();
  EXPECT_EQ(path.getIndex(), 2) << "never past the number of nodes";
}

TEST(Path, SetIndexAcceptsOnlyExistingNodes) {
  Path path;
  path.setNodes({Vector(1, 2), Vector(3, 4), Vector(5, 6)});
  struct Case {
    int index;
    int result;
    int after;
  };
  // Each case is {index, result, index after}: index 3, one past the last node, and index -1 both
  // return -1 and leave the index at 2.
  const Case cases[] = {{2, 0, 2}, {3, -1, 2}, {-1, -1, 2}, {0, 0, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(path.setIndex(c.index), c.result) << c.index;
    EXPECT_EQ(path.getIndex(), c.after) << c.index;
  }
  EXPECT_EQ(Path().setIndex(0), -1) << "an empty path has no node 0";
}

TEST(Path, ReplacingTheNodesKeepsTheIndexAndCopiesAreIndependent) {
  Path path;
  path.setNodes({Vector(1, 2), Vector(3, 4)});
  path.advance();
  Path copy = path;
  // The index stays at 1 even though only one node remains, so the path is at its end.
  path.setNodes({Vector(7, 7)});
  EXPECT_EQ(path.getIndex(), 1);
  EXPECT_TRUE(path.isAtEnd());
  EXPECT_EQ(copy.getIndex(), 1);
  EXPECT_EQ(copy.getCurrentNode(), Vector(3, 4));
  copy.addNode(Vector(9, 9));
  EXPECT_EQ(copy.getNodeCount(), 3);
  EXPECT_EQ(path.getNodeCount(), 1);
}
