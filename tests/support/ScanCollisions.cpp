/*
 * Repeats the world's collision query and movement with a linear scan over every solid object, as
 * the reference the world's own query is compared with. scanUpdate walks the active objects and
 * hands each changed predicted position to scanMoveObject. scanMoveObject asks scanCollisions
 * about the target and, when it slides, about the slid position too, sends collision events to
 * both objects of each pair, then either refuses or moves the object and raises the out event.
 */
#include "support/ScanCollisions.h"

#include <cmath>

#include <zintar/core/EventCollision.h>
#include <zintar/core/EventOut.h>
#include <zintar/core/Geometry.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

namespace zn_test {

namespace {

// The first HARD object in the list's order, or null when there is none.
zn::Object *firstHard(const zn::ObjectList &list) {
  zn::ObjectListIterator li(&list);
  for (li.first(); !li.isDone(); li.next())
    if (li.currentObject()->getSolidness() == zn::HARD)
      return li.currentObject();
  return nullptr;
}

} // namespace

zn::ObjectList scanCollisions(const zn::Object *p_o, zn::Vector where) {
  zn::ObjectList collisions;
  if (!p_o)
    return collisions;
  const zn::Box moved = zn::getWorldBox(p_o, where);
  const zn::ObjectList &solid = zn::WorldManager::getInstance().getSceneGraph().solidObjects();
  zn::ObjectListIterator li(&solid);
  for (li.first(); !li.isDone(); li.next()) {
    zn::Object *p_other = li.currentObject();
    // The object never collides with itself.
    if (p_other != p_o && zn::boxIntersectsBox(zn::getWorldBox(p_other), moved))
      collisions.insert(p_other);
  }
  return collisions;
}

int scanMoveObject(zn::Object *p_o, zn::Vector where) {
  if (!p_o)
    return -1;
  if (p_o->isSolid()) {
    zn::ObjectList collisions = scanCollisions(p_o, where);
    zn::Object *p_obstacle = nullptr;
    // Only a HARD object that avoids collisions slides, and only along a HARD obstacle; soft
    // contacts fall through to the events below.
    if (!collisions.isEmpty() && p_o->getSolidness() == zn::HARD && p_o->getAvoidCollisions())
      p_obstacle = firstHard(collisions);
    if (p_obstacle) {
      const zn::Vector normal = zn::getNormal(p_o, p_obstacle);
      const zn::Vector dir = p_o->getDirection();
      const float nx = std::fabs(normal.getX());
      const float ny = std::fabs(normal.getY());
      // Each direction component is weighted by the other axis of the normal: normal (1, 0) with
      // direction (3, 4) gives (0, 4), keeping the motion along the obstacle.
      zn::Vector slide(dir.getX() * ny, dir.getY() * nx);
      // A diagonal normal (both magnitudes 1) turns (dx, dy) into (-dx, dy).
      if (nx == 1 && ny == 1)
        slide.setX(-slide.getX());
      // Normalising then scaling gives a slide exactly one speed long from the current position,
      // not from the refused target.
      slide.normalize();
      slide.scale(p_o->getSpeed());
      const zn::Vector slide_where = p_o->getPosition() + slide;
      zn::ObjectList slide_collisions = scanCollisions(p_o, slide_where);
      // A HARD object at the slid position refuses the move outright, with no collision events.
      if (firstHard(slide_collisions))
        return -1;
      collisions = slide_collisions;
      where = slide_where;
    }
    if (!collisions.isEmpty()) {
      bool allowed = true;
      zn::ObjectListIterator li(&collisions);
      for (li.first(); !li.isDone(); li.next()) {
        zn::Object *p_other = li.currentObject();
        // Every colliding object gets the event, the mover's handler first, even when the move is
        // refused afterwards.
        zn::EventCollision collision(p_o, p_other, where);
        p_o->eventHandler(&collision);
        p_other->eventHandler(&collision);
        if (p_o->getSolidness() == zn::HARD && p_other->getSolidness() == zn::HARD)
          allowed = false;
        if (p_o->getNoSoft() && p_other->getSolidness() == zn::SOFT)
          allowed = false;
      }
      if (!allowed)
        return -1;
    }
  }
  const zn::Box boundary = zn::WorldManager::getInstance().getBoundary();
  const zn::Box before = zn::getWorldBox(p_o);
  p_o->setPosition(where);
  // The out event fires only on the step that takes the object from touching the boundary to clear
  // of it, not on every step outside.
  if (zn::boxIntersectsBox(before, boundary) &&
      !zn::boxIntersectsBox(zn::getWorldBox(p_o), boundary)) {
    zn::EventOut out;
    p_o->eventHandler(&out);
  }
  return 0;
}

void scanUpdate() {
  const zn::ObjectList active = zn::WorldManager::getInstance().getSceneGraph().activeObjects();
  zn::ObjectListIterator li(&active);
  for (li.first(); !li.isDone(); li.next()) {
    zn::Object *p_o = li.currentObject();
    const zn::Vector predicted = p_o->predictPosition();
    // Only a changed prediction moves the object; path following and acceleration run for each
    // active object either way.
    if (predicted != p_o->getPosition())
      scanMoveObject(p_o, predicted);
    p_o->moveAlongPath();
    p_o->applyAcceleration();
  }
}

} // namespace zn_test
