// Times the indexed path search against the list-walking reference on the same
// searches across a 100 x 30 room with walls both ways (the indexed one run by the
// path manager's cycles as in the game, the reference, kept with the tests, step by
// step), and checks that both find the same paths.
// Prints one line per search and the overall ratio, for a room of a few wall
// pieces (as the game's rooms are) and for one with an object per wall cell.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ListWalkPathFind.h"
#include <zintar/core/Box.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Vector.h>
#include <zintar/objects/EventPath.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/PathFind.h>
#include <zintar/objects/PathManager.h>
#include <zintar/world/WorldManager.h>

namespace {

using zn::PathCell;
using zn::PathFind;
using zn_test::ListWalkPathFind;

constexpr int WIDTH = 100;
constexpr int HEIGHT = 30;

struct Wall {
  int x, y, width, height; // cells covered, from the top-left cell
};

// A HARD wall piece covering whole cells, like a room's collidable.
void makeWall(const Wall &wall) {
  zn::Object *p_wall = new zn::Object;
  p_wall->setPosition(zn::Vector(static_cast<float>(wall.x), static_cast<float>(wall.y)));
  const std::string box =
      "box-corner-x:-0.5,box-corner-y:-0.5,box-horizontal:" + std::to_string(wall.width - 0.01) +
      ",box-vertical:" + std::to_string(wall.height - 0.01) + ",";
  p_wall->deserialize(box);
}

// One object per wall cell instead of a few large pieces.
void makeWallCells(const Wall &wall) {
  for (int y = wall.y; y < wall.y + wall.height; ++y)
    for (int x = wall.x; x < wall.x + wall.width; ++x)
      makeWall(Wall{x, y, 1, 1});
}

// Vertical walls that leave a gap at the top or the bottom in turn, and
// horizontal shelves between them, so every way winds up, down, left and right.
std::vector<Wall> roomLayout() {
  std::vector<Wall> walls;
  for (int i = 0; i < 6; ++i) {
    const int x = 14 + i * 14;
    walls.push_back(i % 2 == 0 ? Wall{x, 0, 1, HEIGHT - 4} : Wall{x, 4, 1, HEIGHT - 4});
  }
  for (int i = 0; i < 6; ++i) {
    const int x = 4 + i * 14;
    walls.push_back(Wall{x, 10, 7, 1});
    walls.push_back(Wall{x + 3, 20, 7, 1});
  }
  return walls;
}

struct Outcome {
  double milliseconds = 0;
  bool found = false;
  int steps = 0;
  std::vector<PathCell> path;
};

// The searching object: takes its search out of the path manager when it reports.
class Walker : public zn::Object {
public:
  PathFind *p_search = nullptr;
  int status = -1;

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::PATH_EVENT)
      return 0;
    status = dynamic_cast<const zn::EventPath *>(p_e)->getStatus();
    zn::PathManager::getInstance().removePathFind(p_search);
    return 1;
  }
};

// The cells of a path.
std::vector<PathCell> cellsOf(const zn::Path &path) {
  std::vector<PathCell> cells;
  for (const zn::Vector &node : path.getNodes())
    cells.push_back(PathCell{static_cast<int>(node.getX()), static_cast<int>(node.getY())});
  return cells;
}

double millisecondsSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
      .count();
}

// One indexed search run the way the game runs it, by the path manager's cycles.
Outcome runIndexed(Walker *p_walker, PathCell start, PathCell goal) {
  zn::PathManager &path_manager = zn::PathManager::getInstance();
  Outcome outcome;
  const auto begin = std::chrono::steady_clock::now();
  PathFind search(p_walker, start, goal);
  p_walker->p_search = &search;
  p_walker->status = -1;
  path_manager.addPathFind(&search);
  while (path_manager.getNumPathFinds() > 0)
    path_manager.cycle(1000);
  const zn::Path path = search.getPath();
  outcome.milliseconds = millisecondsSince(begin);
  outcome.found = search.isFound();
  outcome.steps = static_cast<int>(search.getClosedList().size());
  outcome.path = cellsOf(path);
  return outcome;
}

// One run of the list-walking reference, step by step to its end.
Outcome runReference(Walker *p_walker, PathCell start, PathCell goal) {
  Outcome outcome;
  const auto begin = std::chrono::steady_clock::now();
  ListWalkPathFind search(p_walker, start, goal);
  while (search.cycleOnce() == 1) {
  }
  const zn::Path path = search.getPath();
  outcome.milliseconds = millisecondsSince(begin);
  outcome.found = search.isFound();
  outcome.steps = static_cast<int>(search.getClosedList().size());
  outcome.path = cellsOf(path);
  return outcome;
}

// The best of several runs, to keep other work on the machine out of the figure.
template <typename Run>
Outcome bestOf(int runs, Run run, Walker *p_mover, PathCell start, PathCell goal) {
  Outcome best = run(p_mover, start, goal);
  for (int i = 1; i < runs; ++i) {
    Outcome next = run(p_mover, start, goal);
    if (next.milliseconds < best.milliseconds)
      best = next;
  }
  return best;
}

struct Trip {
  const char *name;
  PathCell start;
  PathCell goal;
};

bool benchRoom(const char *title, bool one_object_per_cell) {
  zn::WorldManager &world = zn::WorldManager::getInstance();
  world.startUp();
  world.setBoundary(zn::Box(zn::Vector(0, 0), WIDTH, HEIGHT));
  int wall_objects = 0;
  for (const Wall &wall : roomLayout()) {
    if (one_object_per_cell) {
      makeWallCells(wall);
      wall_objects += wall.width * wall.height;
    } else {
      makeWall(wall);
      ++wall_objects;
    }
  }
  Walker *p_mover = new Walker;
  p_mover->setSolidness(zn::SPECTRAL);

  const Trip trips[] = {
      {"left to right", {1, 15}, {98, 15}}, {"corner to corner", {0, 0}, {99, 29}},
      {"right to left", {97, 28}, {2, 1}},  {"unreachable", {1, 1}, {-5, -5}},
      {"short hop", {30, 12}, {40, 16}},
  };
  std::printf("\n%s (%d x %d cells, %d HARD wall objects)\n", title, WIDTH, HEIGHT, wall_objects);
  std::printf("%-18s %7s %6s %12s %14s %9s %6s\n", "search", "steps", "nodes", "indexed ms",
              "list-walk ms", "ratio", "same");
  double total_fast = 0;
  double total_reference = 0;
  bool all_same = true;
  for (const Trip &trip : trips) {
    p_mover->setPosition(
        zn::Vector(static_cast<float>(trip.start.x), static_cast<float>(trip.start.y)));
    const Outcome fast = bestOf(5, runIndexed, p_mover, trip.start, trip.goal);
    const Outcome reference = bestOf(2, runReference, p_mover, trip.start, trip.goal);
    const bool same = fast.found == reference.found && fast.steps == reference.steps &&
                      fast.path.size() == reference.path.size() &&
                      std::equal(fast.path.begin(), fast.path.end(), reference.path.begin());
    all_same = all_same && same;
    total_fast += fast.milliseconds;
    total_reference += reference.milliseconds;
    std::printf("%-18s %7d %6zu %12.3f %14.3f %8.1fx %6s\n", trip.name, fast.steps,
                fast.path.size(), fast.milliseconds, reference.milliseconds,
                reference.milliseconds / fast.milliseconds, same ? "yes" : "NO");
  }
  std::printf("%-18s %7s %6s %12.3f %14.3f %8.1fx %6s\n", "all", "", "", total_fast,
              total_reference, total_reference / total_fast, all_same ? "yes" : "NO");
  world.shutDown();
  return all_same;
}

} // namespace

int main() {
  // Keep the engine's log out of the working directory.
  setenv("ZINTAR_LOG", "/dev/null", 1);
  zn::LogManager::getInstance().startUp();
  zn::PathManager::getInstance().startUp();

  bool same = benchRoom("Room of wall pieces", false);
  same = benchRoom("Room with one object per wall cell", true) && same;
  std::printf("\n%s\n", same ? "Both searches found the same paths in the same number of steps."
                             : "MISMATCH between the searches.");
  return same ? 0 : 1;
}
