/*
 * Answers overlap and containment questions for boxes whose corner and sizes give closed ranges on
 * each axis. It places an object's box at a world position and converts between world and view
 * coordinates using the world manager's view corner. getNormal combines these: it finds the
 * furthest position along the mover's velocity whose box misses the obstacle, then tests the eight
 * obstacle-sized cells around the obstacle.
 */
#include <zintar/core/Geometry.h>

#include <cmath>

#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

namespace zn {
namespace {

// The ranges are closed, so ends that only touch still overlap: [0,2] and [2,3] do, since 2 <= 2.
bool spansOverlap(float a_start, float a_size, float b_start, float b_size) {
  return (b_start <= a_start && a_start <= b_start + b_size) ||
         (a_start <= b_start && b_start <= a_start + a_size);
}

// Bisects the fraction of the velocity over seven halving steps. A trial that hits moves the
// fraction back, and a miss is kept and moves it forward. With velocity (8,0) and no hit up to
// 0.6, the trials 0.5 and 0.5625 and 0.59375 miss, the rest hit, and the result is start plus
// (4.75,0). When every trial hits, the result is the start itself.
Vector lastFreePosition(const Object *p_o, const Box &obstacle) {
  const Vector start = p_o->getPosition();
  const Vector velocity = p_o->getVelocity();
  Vector free = start;
  float fraction = 0.5f;
  for (int i = 1; i <= 7; i++) {
    Vector step_velocity = velocity;
    step_velocity.scale(fraction);
    const Vector trial = start + step_velocity;
    const float step = std::ldexp(1.0f, -i);
    if (boxIntersectsBox(getWorldBox(p_o, trial), obstacle)) {
      fraction -= step;
    } else {
      free = trial;
      fraction += step;
    }
  }
  return free;
}

} // namespace

bool boxIntersectsBox(Box a, Box b) {
  const Vector a_corner = a.getCorner();
  const Vector b_corner = b.getCorner();
  return spansOverlap(a_corner.getX(), a.getHorizontal(), b_corner.getX(), b.getHorizontal()) &&
         spansOverlap(a_corner.getY(), a.getVertical(), b_corner.getY(), b.getVertical());
}

bool boxContainsPosition(Box b, Vector p) {
  const Vector corner = b.getCorner();
  return valueInRange(p.getX(), corner.getX(), corner.getX() + b.getHorizontal()) &&
         valueInRange(p.getY(), corner.getY(), corner.getY() + b.getVertical());
}

Box getWorldBox(const Object *p_o) {
  return getWorldBox(p_o, p_o->getPosition());
}

Box getWorldBox(const Object *p_o, Vector where) {
  Box box = p_o->getBox();
  box.setCorner(box.getCorner() + where);
  return box;
}

float distance(Vector p, Vector q) {
  const float dx = p.getX() - q.getX();
  const float dy = p.getY() - q.getY();
  return std::sqrt(dx * dx + dy * dy);
}

bool valueInRange(float value, float min, float max) {
  return min <= value && value <= max;
}

Vector worldToView(Vector world_pos) {
  return world_pos - WorldManager::getInstance().getView().getCorner();
}

Vector viewToWorld(Vector view_pos) {
  return view_pos + WorldManager::getInstance().getView().getCorner();
}

Vector getNormal(const Object *p_o, const Object *p_other) {
  const Box obstacle = getWorldBox(p_other);
  const Box mover = getWorldBox(p_o, lastFreePosition(p_o, obstacle));
  const float x = obstacle.getCorner().getX();
  const float y = obstacle.getCorner().getY();
  const float w = obstacle.getHorizontal();
  const float h = obstacle.getVertical();

  // Neighbours of the obstacle, sides before corners.
  struct Neighbour {
    float dx, dy;
  };
  static const Neighbour neighbours[] = {{0, -1},  {0, 1},  {-1, 0}, {1, 0},
                                         {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  // Sides are tested before corners, so a box touching both a side cell and a corner cell reports
  // the side.
  for (const Neighbour &n : neighbours) {
    const Box beside(Vector(x + n.dx * w, y + n.dy * h), w, h);
    if (boxIntersectsBox(mover, beside))
      return Vector(n.dx, n.dy);
  }
  LogManager::getInstance().writeLog("getNormal(): collision not detected. Returning (0,0).");
  return Vector(0, 0);
}

} // namespace zn
