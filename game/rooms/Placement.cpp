#include "rooms/Placement.h"

#include "GameSession.h"

#include <zintar/core/EventCollision.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

namespace {

zn::Box worldBoundary() {
  return zn::WorldManager::getInstance().getBoundary();
}

// The place moved the least so that the object's box lies wholly inside the world, when
// keep_inside_world is on; else the place as it is. A box larger than the world keeps its
// left or top edge at 0.
zn::Vector insideWorld(const zn::Object *p_object, zn::Vector place) {
  if (!GameSession::getInstance().keepInsideWorld())
    return place;
  const zn::Box world = worldBoundary();
  const zn::Box box = zn::getWorldBox(p_object, place);
  const float right_over = box.getCorner().getX() + box.getHorizontal() -
                           (world.getCorner().getX() + world.getHorizontal());
  const float bottom_over =
      box.getCorner().getY() + box.getVertical() - (world.getCorner().getY() + world.getVertical());
  // Whole cells only, so that the place stays on the grid.
  float x = place.getX() - std::ceil(std::max(0.0f, right_over));
  float y = place.getY() - std::ceil(std::max(0.0f, bottom_over));
  const float left_over = world.getCorner().getX() - (box.getCorner().getX() + x - place.getX());
  const float top_over = world.getCorner().getY() - (box.getCorner().getY() + y - place.getY());
  x += std::ceil(std::max(0.0f, left_over));
  y += std::ceil(std::max(0.0f, top_over));
  return zn::Vector(x, y);
}

// Whether the object's box at the place lies inside the world (always, without
// keep_inside_world).
bool fitsInWorld(const zn::Object *p_object, zn::Vector place) {
  const zn::Vector inside = insideWorld(p_object, place);
  return inside.getX() == place.getX() && inside.getY() == place.getY();
}

} // namespace

namespace {

// Whether a solid object that stays in the world overlaps the object placed there. Objects
// already marked for deletion (the walls of the room being left) are gone by the end of the
// frame and do not take up room.
bool placeTaken(const zn::Object *p_object, zn::Vector place) {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  const zn::ObjectList overlapping = world_manager.getCollisions(p_object, place);
  zn::ObjectListIterator it(&overlapping);
  for (it.first(); !it.isDone(); it.next()) {
    if (!world_manager.isMarkedForDelete(it.currentObject())) {
      return true;
    }
  }
  return false;
}

} // namespace

void placeObject(zn::Object *p_object, int first_column) {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  const float height = worldBoundary().getVertical();
  zn::Vector place = insideWorld(p_object, zn::Vector(static_cast<float>(first_column), height));
  // The climb always ends: once above everything in the world nothing overlaps; the lower
  // bound only guards against an object stretching ever upwards.
  const float lowest_row = -2 * height - 10;
  while (placeTaken(p_object, place) && place.getY() >= lowest_row) {
    place.setY(place.getY() - 5);
    if (place.getY() < 0) {
      world_manager.markForDelete(p_object);
    }
  }
  p_object->setPosition(place);
}

namespace {

// Whether a hard object that stays in the world stops the walker at the place; soft objects
// (items) and spectral ones (the room's background) are walked over.
bool blocksWalker(const zn::Object &walker, zn::Vector place) {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  const zn::ObjectList overlapping = world_manager.getCollisions(&walker, place);
  zn::ObjectListIterator it(&overlapping);
  for (it.first(); !it.isDone(); it.next()) {
    const zn::Object *p_other = it.currentObject();
    if (p_other->getSolidness() == zn::HARD && !world_manager.isMarkedForDelete(p_other)) {
      return true;
    }
  }
  return false;
}

// The whole cells of the world that the walker can walk to from where it stands, one cell at
// a time across or up and down, never through a hard object.
class WalkableArea {
public:
  explicit WalkableArea(const zn::Object &walker_object)
      : walker(walker_object), width(static_cast<int>(worldBoundary().getHorizontal())),
        height(static_cast<int>(worldBoundary().getVertical())),
        reached(static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0), false) {
    fill(static_cast<int>(walker.getPosition().getX()),
         static_cast<int>(walker.getPosition().getY()));
  }

  // Whether the walker, from some cell it can reach, touches the item standing at the place
  // (touching edges count, as they do for the world's collisions).
  bool touches(const zn::Object *p_item, zn::Vector place) const {
    const zn::Box item = zn::getWorldBox(p_item, place);
    // The walker's box stands at a fixed offset from its position: only the cells from which
    // that box can meet the item's are looked at.
    const zn::Box walker_box = zn::getWorldBox(&walker, zn::Vector(0, 0));
    const zn::Vector offset = walker_box.getCorner();
    const zn::Vector corner = item.getCorner();
    const int left =
        static_cast<int>(std::floor(corner.getX() - walker_box.getHorizontal() - offset.getX()));
    const int right =
        static_cast<int>(std::ceil(corner.getX() + item.getHorizontal() - offset.getX()));
    const int top =
        static_cast<int>(std::floor(corner.getY() - walker_box.getVertical() - offset.getY()));
    const int bottom =
        static_cast<int>(std::ceil(corner.getY() + item.getVertical() - offset.getY()));
    for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); y++) {
      for (int x = std::max(left, 0); x <= std::min(right, width - 1); x++) {
        if (isReached(x, y) &&
            zn::boxIntersectsBox(zn::getWorldBox(&walker, cellPlace(x, y)), item)) {
          return true;
        }
      }
    }
    return false;
  }

private:
  const zn::Object &walker;
  int width;
  int height;
  std::vector<bool> reached; // row y, column x at y * width + x

  static zn::Vector cellPlace(int x, int y) {
    return zn::Vector(static_cast<float>(x), static_cast<float>(y));
  }

  bool inside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }

  bool isReached(int x, int y) const {
    return inside(x, y) && reached[static_cast<std::size_t>(y * width + x)];
  }

  // Breadth-first from the walker's own cell, which counts as reached even when it is tight.
  void fill(int start_x, int start_y) {
    if (!inside(start_x, start_y)) {
      return;
    }
    std::vector<std::pair<int, int>> queue{{start_x, start_y}};
    reached[static_cast<std::size_t>(start_y * width + start_x)] = true;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (std::size_t next = 0; next < queue.size(); next++) {
      for (const auto &step : steps) {
        const int x = queue[next].first + step[0];
        const int y = queue[next].second + step[1];
        if (inside(x, y) && !isReached(x, y) && !blocksWalker(walker, cellPlace(x, y))) {
          reached[static_cast<std::size_t>(y * width + x)] = true;
          queue.emplace_back(x, y);
        }
      }
    }
  }
};

// The upward search of placeObject without its side effects: the bottom row of the column,
// then 5 rows higher each time the place is taken. False once it would climb above row 0.
bool climbToFreePlace(const zn::Object *p_object, int column, zn::Vector &place) {
  const zn::Vector start =
      insideWorld(p_object, zn::Vector(static_cast<float>(column), worldBoundary().getVertical()));
  for (float row = start.getY(); row >= 0; row -= 5) {
    place = zn::Vector(start.getX(), row);
    if (!placeTaken(p_object, place)) {
      return true;
    }
  }
  return false;
}

// Whether the item at the place overlaps nothing and the walker can come to touch it.
bool freeAndReachable(const zn::Object *p_object, zn::Vector place, const WalkableArea &area) {
  return fitsInWorld(p_object, place) && !placeTaken(p_object, place) &&
         area.touches(p_object, place);
}

// The free place within the walker's reach nearest to the column: the columns in order of
// distance (the left one first at equal distance), each from the bottom row up.
bool nearestReachablePlace(const zn::Object *p_object, int first_column, const WalkableArea &area,
                           zn::Vector &place) {
  const int width = static_cast<int>(worldBoundary().getHorizontal());
  const int height = static_cast<int>(worldBoundary().getVertical());
  std::vector<int> columns(static_cast<std::size_t>(std::max(width, 0)));
  std::iota(columns.begin(), columns.end(), 0);
  std::stable_sort(columns.begin(), columns.end(), [first_column](int a, int b) {
    return std::abs(a - first_column) < std::abs(b - first_column);
  });
  for (int column : columns) {
    for (int row = height; row >= 0; row--) {
      place = zn::Vector(static_cast<float>(column), static_cast<float>(row));
      if (freeAndReachable(p_object, place, area)) {
        return true;
      }
    }
  }
  return false;
}

} // namespace

bool placeWithinReach(zn::Object *p_object, int first_column, const zn::Object &walker) {
  const WalkableArea area(walker);
  zn::Vector place;
  if ((climbToFreePlace(p_object, first_column, place) && area.touches(p_object, place)) ||
      nearestReachablePlace(p_object, first_column, area, place)) {
    p_object->setPosition(place);
    return true;
  }
  zn::LogManager::getInstance().writeLog("placeWithinReach(): no free place within reach\n");
  placeObject(p_object, first_column);
  return false;
}

int spawnColumn() {
  const int half = static_cast<int>(worldBoundary().getHorizontal() * 0.5f);
  const int value = rand();
  return half + (half > 0 ? value % half : 0);
}

int itemColumn() {
  const int width = static_cast<int>(worldBoundary().getHorizontal());
  const int value = rand();
  return width > 0 ? value % width : 0;
}

bool isPlayerCollision(const zn::EventCollision &collision) {
  return collision.getObject1()->getType() == "Player" ||
         collision.getObject2()->getType() == "Player";
}
