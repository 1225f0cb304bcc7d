#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include <zintar/core/Box.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Vector.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/PathFind.h>
#include <zintar/world/WorldManager.h>

namespace path_test {

inline zn::Vector at(int x, int y) {
  return zn::Vector(static_cast<float>(x), static_cast<float>(y));
}

// The path's way points as cells.
inline std::vector<zn::PathCell> cellsOf(const zn::Path &path) {
  std::vector<zn::PathCell> cells;
  for (const zn::Vector &node : path.getNodes())
    cells.push_back(zn::PathCell{static_cast<int>(node.getX()), static_cast<int>(node.getY())});
  return cells;
}

inline std::string describe(const std::vector<zn::PathCell> &cells) {
  std::string text;
  for (const zn::PathCell &cell : cells)
    text += "(" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")";
  return text;
}

// A started world of a given size with a log in a fresh directory; objects
// made here belong to the world and go at its shut-down.
class PathRoom : public ::testing::Test {
protected:
  std::string dir;
  std::string log_path;

  void SetUp() override {
    dir = zn_test::makeTempDir();
    ASSERT_FALSE(dir.empty());
    log_path = dir + "/path.log";
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    setenv("ZINTAR_CONFIG", (dir + "/no-config.txt").c_str(), 1);
    ASSERT_EQ(zn::LogManager::getInstance().startUp(), 0);
    zn::LogManager::getInstance().setFlush(true);
    ASSERT_EQ(zn::WorldManager::getInstance().startUp(), 0);
  }

  void TearDown() override { zn::WorldManager::getInstance().shutDown(); }

  std::string logText() const { return zn_test::readFile(log_path); }

  void setWorld(int width, int height) {
    zn::WorldManager::getInstance().setBoundary(
        zn::Box(zn::Vector(0, 0), static_cast<float>(width), static_cast<float>(height)));
  }

  // An object of the default box (a little under one cell) at a cell.
  zn::Object *place(int x, int y, zn::Solidness solidness = zn::HARD) {
    zn::Object *p_o = new zn::Object;
    p_o->setPosition(at(x, y));
    p_o->setSolidness(solidness);
    return p_o;
  }

  // Walls at every '#' of the rows; returns the cell of the first other mark.
  zn::PathCell buildRoom(const std::vector<std::string> &rows, char mark = 'S') {
    setWorld(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    zn::PathCell marked{-1, -1};
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
      for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
        if (rows[y][x] == '#')
          place(x, y);
        else if (rows[y][x] == mark)
          marked = zn::PathCell{x, y};
      }
    return marked;
  }
};

} // namespace path_test
