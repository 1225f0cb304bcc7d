/*
 * Keeps one set of ObjectLists in step with each object's attributes: all active objects, active
 * ones by type name, solid ones, visible ones per altitude, and inactive ones. The solid and
 * visible lists are mirrored in a SpatialIndex, and the private add and remove helpers always
 * change the list first and touch the index only when the list accepted the change. The update
 * methods run before the object's setter changes the attribute, so they read the old value from
 * the object and take the new one as an argument. Failures are logged through LogManager, and
 * several are neither logged nor returned while GameManager reports the game over.
 */
#include <zintar/world/SceneGraph.h>

#include <zintar/core/GameManager.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/ViewObject.h>

namespace zn {

SceneGraph::SceneGraph() = default;

bool SceneGraph::gameOver() const {
  return GameManager::getInstance().getGameOver();
}

// Guards every index into visible_objects, which holds one list per altitude from MIN_ALTITUDE to
// MAX_ALTITUDE (five lists for 0 to 4).
bool SceneGraph::altitudeInRange(int altitude) {
  return valueInRange(static_cast<float>(altitude), MIN_ALTITUDE, MAX_ALTITUDE);
}

// Only the type lists are emptied; the other lists and the spatial index keep whatever they hold.
int SceneGraph::startUp() {
  clearTypeMap();
  LogManager::getInstance().writeLog(1, "Scenegraph configuration: SIMPLE");
  return 0;
}

// The lists are emptied, not dropped: a world started again (a new game, a test) reuses
// their arrays instead of growing them anew while it plays.
void SceneGraph::clearTypeMap() {
  for (auto &type_list : type_map)
    type_list.second.clear();
}

int SceneGraph::insertObject(Object *p_o) {
  if (!p_o)
    return -1;
  LogManager &log_manager = LogManager::getInstance();
  // An inactive object goes into inactive_objects alone: no type, solid or visible entry and
  // nothing in the spatial index.
  if (!p_o->isActive())
    return inactive_objects.insert(p_o);
  if (objects.insert(p_o) == -1) {
    log_manager.writeLog(
        "SceneGraph::insertObject(): Error! unable to insert active Object (id %d)", p_o->getId());
    return -1;
  }
  // operator[] makes an empty list the first time a type name is seen. A failure here, or in a
  // later step, returns with the object still in the lists of earlier steps.
  if (type_map[p_o->getType()].insert(p_o) == -1) {
    log_manager.writeLog(
        "SceneGraph::insertObject(): Error! unable to insert Object (id %d) into type map",
        p_o->getId());
    return -1;
  }
  if (p_o->isSolid() && addSolid(p_o) == -1) {
    log_manager.writeLog("SceneGraph::insertObject(): Error! unable to insert solid Object (id %d)",
                         p_o->getId());
    return -1;
  }
  if (!p_o->isVisible())
    return 0;
  // Only visible objects need a valid altitude; an invisible one is accepted with any altitude.
  const int altitude = p_o->getAltitude();
  if (!altitudeInRange(altitude)) {
    log_manager.writeLog("SceneGraph::insertObject(): Warning! Altitude %d not in range [%d,%d]",
                         altitude, MIN_ALTITUDE, MAX_ALTITUDE);
    return -1;
  }
  if (insertVisible(p_o, altitude) == -1) {
    log_manager.writeLog(
        "SceneGraph::insertObject(): Error! unable to insert visible object (id %d)", p_o->getId());
    return -1;
  }
  return 0;
}

int SceneGraph::removeObject(Object *p_o) {
  if (!p_o)
    return -1;
  // Every list is tried even after one fails, so an object missing from one list is still taken
  // out of the others; failed collects the results.
  bool failed = false;
  if (!p_o->isActive()) {
    failed = inactive_objects.remove(p_o) == -1;
  } else {
    failed |= objects.remove(p_o) == -1;
    // find rather than operator[], so removing never creates a type entry.
    auto type_list = type_map.find(p_o->getType());
    failed |= type_list == type_map.end() || type_list->second.remove(p_o) == -1;
    if (p_o->isVisible()) {
      const int altitude = p_o->getAltitude();
      // An altitude out of range skips removeVisible and counts as a failure.
      failed |= !altitudeInRange(altitude) || removeVisible(p_o, altitude) == -1;
    }
    if (p_o->isSolid())
      failed |= removeSolid(p_o) == -1;
  }
  if (failed) {
    LogManager::getInstance().writeLog(
        "SceneGraph::removeObject(): Error removing Object (id %d)! Pointer is %p.", p_o->getId(),
        static_cast<void *>(p_o));
    return -1;
  }
  return 0;
}

ObjectList SceneGraph::activeObjects() const {
  return objects;
}

const ObjectList &SceneGraph::activeObjectList() const {
  return objects;
}

const ObjectList &SceneGraph::visibleObjectList(int altitude) const {
  // A function-local static, so the returned reference stays valid after the call.
  static const ObjectList none;
  return altitudeInRange(altitude) ? visible_objects[altitude] : none;
}

ObjectList SceneGraph::inactiveObjects() const {
  return inactive_objects;
}

const ObjectList &SceneGraph::inactiveObjectList() const {
  return inactive_objects;
}

const ObjectList &SceneGraph::solidObjects() const {
  return solid_objects;
}

const SpatialIndex &SceneGraph::spatialIndex() const {
  return index;
}

void SceneGraph::findSolid(const Box &box, const Object *p_exclude, ObjectList &out) const {
  // out is not emptied here, so the results add to whatever it already holds.
  index.query(box, p_exclude, out, IndexList::SOLID);
}

void SceneGraph::updateBox(const Object *p_o) {
  index.update(p_o);
}

void SceneGraph::prefetchForMove(const Object *p_o) const {
  index.prefetch(p_o);
}

void SceneGraph::prefetchNeighbours(const Object *p_o) const {
  index.prefetchNeighbours(p_o);
}

void SceneGraph::setSolidArea(Box area) {
  index.setArea(area);
}

void SceneGraph::findVisible(const Box &box, ObjectList &out) const {
  index.query(box, nullptr, out, IndexList::VISIBLE);
}

// The visible lists and their index change together, so the index answers in the order of
// the lists. Head-up display objects sit relative to the view and are found by every query.
int SceneGraph::insertVisible(Object *p_o, int altitude) {
  if (visible_objects[altitude].insert(p_o) == -1)
    return -1;
  // index.insert gives the entry the next sequence number, so a reinserted object answers after
  // every earlier entry.
  index.insert(p_o, IndexList::VISIBLE, dynamic_cast<const ViewObject *>(p_o) != nullptr);
  return 0;
}

int SceneGraph::removeVisible(Object *p_o, int altitude) {
  if (visible_objects[altitude].remove(p_o) == -1)
    return -1;
  // Done only after the list removal succeeded, so the index never loses an entry the list still
  // has.
  index.remove(p_o, IndexList::VISIBLE);
  return 0;
}

// The solid list and its index change together, so the index holds exactly the
// list's entries in the list's order.
int SceneGraph::addSolid(Object *p_o) {
  if (solid_objects.insert(p_o) == -1)
    return -1;
  index.insert(p_o, IndexList::SOLID);
  return 0;
}

int SceneGraph::removeSolid(Object *p_o) {
  if (solid_objects.remove(p_o) == -1)
    return -1;
  index.remove(p_o, IndexList::SOLID);
  return 0;
}

ObjectList SceneGraph::visibleObjects(int altitude) const {
  if (!altitudeInRange(altitude)) {
    LogManager::getInstance().writeLog(
        "SceneGraph::visibleObjects(): Warning! altitude %d not in [%d,%d].", altitude,
        MIN_ALTITUDE, MAX_ALTITUDE);
    return ObjectList();
  }
  return visible_objects[altitude];
}

ObjectList SceneGraph::objectsOfType(const std::string &type) const {
  auto found = type_map.find(type);
  return found == type_map.end() ? ObjectList() : found->second;
}

int SceneGraph::updateActive(Object *p_o, bool new_active) {
  if (!p_o)
    return -1;
  if (new_active == p_o->isActive())
    return 0;
  LogManager &log_manager = LogManager::getInstance();
  const std::string type = p_o->getType();
  // Read once, so the whole move follows one reporting choice.
  const bool report = !gameOver();
  // While the game is over objects are torn down in bulk: list failures other
  // than those of the type map are neither reported nor counted.
  int failures = 0;
  auto fail = [&](const char *message) {
    if (!report)
      return;
    log_manager.writeLog(message, type.c_str());
    failures++;
  };
  // The object's current altitude, which still names the visible list it is in.
  const int altitude = p_o->getAltitude();
  if (!new_active) {
    if (objects.remove(p_o) == -1)
      fail("SceneGraph::updateActive(): remove object (%s) failed for objects!");
    auto type_list = type_map.find(type);
    if (type_list == type_map.end() || type_list->second.remove(p_o) == -1)
      failures++;
    if (p_o->isVisible() && (!altitudeInRange(altitude) || removeVisible(p_o, altitude) == -1))
      fail("SceneGraph::updateActive(): remove visible object (%s) failed for visible_objects!");
    if (p_o->isSolid() && removeSolid(p_o) == -1)
      fail("SceneGraph::updateActive(): remove object (%s) failed for solid_objects!");
    if (inactive_objects.insert(p_o) == -1)
      fail("SceneGraph::updateActive(): insert object (%s) failed for inactive_objects!");
  } else {
    if (objects.insert(p_o) == -1)
      fail("SceneGraph::updateActive(): insert Object (%s) failed for objects!");
    // A type-list failure returns at once, reported even while the game is over; by then the
    // object has joined objects but is still in inactive_objects.
    if (type_map[type].insert(p_o) == -1) {
      log_manager.writeLog(
          "SceneGraph::updateActive(): Error! insert Object (%s) failed for type map!",
          type.c_str());
      return -1;
    }
    if (p_o->isVisible() && (!altitudeInRange(altitude) || insertVisible(p_o, altitude) == -1))
      fail("SceneGraph::updateActive(): insert Object (%s) failed for visible_objects!");
    if (p_o->isSolid() && addSolid(p_o) == -1)
      fail("SceneGraph::updateActive(): insert object (%s) failed for solid_objects!");
    // Taken out of inactive_objects last, after every active list has it.
    if (inactive_objects.remove(p_o) == -1)
      fail("SceneGraph::updateActive(): remove object (%s) failed for inactive_objects!");
  }
  return failures > 0 ? -1 : 0;
}

int SceneGraph::updateVisible(Object *p_o, bool new_visible) {
  if (!p_o)
    return -1;
  // An inactive object has no visible entry; updateActive reads isVisible() when the object
  // becomes active.
  if (!p_o->isActive() || new_visible == p_o->isVisible())
    return 0;
  const int altitude = p_o->getAltitude();
  const bool in_range = altitudeInRange(altitude);
  if (!new_visible) {
    // While the game is over a failure is passed over silently and 0 is returned.
    if ((!in_range || removeVisible(p_o, altitude) == -1) && !gameOver()) {
      LogManager::getInstance().writeLog(
          "SceneGraph::updateVisible(): unable to remove visible object (%s)",
          p_o->getType().c_str());
      return -1;
    }
  } else {
    if ((!in_range || insertVisible(p_o, altitude) == -1) && !gameOver()) {
      LogManager::getInstance().writeLog(
          "SceneGraph::updateVisible(): unable to add visible object (%s)", p_o->getType().c_str());
      return -1;
    }
  }
  return 0;
}

int SceneGraph::updateAltitude(Object *p_o, int new_altitude) {
  if (!p_o)
    return -1;
  // Inactive objects are in no visible list, so the new altitude is not even checked.
  if (!p_o->isActive())
    return 0;
  LogManager &log_manager = LogManager::getInstance();
  if (!altitudeInRange(new_altitude)) {
    log_manager.writeLog(
        "SceneGraph::updateAltitude(): New altitude %d not in [%d,%d]!  No update.", new_altitude,
        MIN_ALTITUDE, MAX_ALTITUDE);
    return -1;
  }
  const int old_altitude = p_o->getAltitude();
  // Both altitudes are checked before anything moves, also for an invisible object, which gets -1
  // when either is out of range.
  if (!altitudeInRange(old_altitude)) {
    log_manager.writeLog("SceneGraph::updateAltitude(): Old altitude %d not in [%d,%d]! This is "
                         "unxepected. No update.",
                         old_altitude, MIN_ALTITUDE, MAX_ALTITUDE);
    return -1;
  }
  if (!p_o->isVisible())
    return 0;
  // Removed before inserted: moving from altitude 1 to 3 takes the object out of
  // visible_objects[1] and appends it to visible_objects[3], behind the objects already there,
  // with a new sequence in the index, so drawing and findVisible agree on the order.
  if (removeVisible(p_o, old_altitude) == -1 && !gameOver()) {
    log_manager.writeLog("SceneGraph::updateAltitude(): remove from old altitude (%d) failed!",
                         old_altitude);
    return -1;
  }
  // An insert failure is reported whatever the game state, and the object is then in neither
  // altitude's list.
  if (insertVisible(p_o, new_altitude) == -1) {
    log_manager.writeLog(
        "SceneGraph::updateAltitude()): insert visible object at altitude %d failed!",
        new_altitude);
    return -1;
  }
  return 0;
}

int SceneGraph::updateSolidness(Object *p_o, Solidness new_solidness) {
  if (!p_o)
    return -1;
  if (!p_o->isActive())
    return 0;
  // HARD and SOFT make an object solid; only SPECTRAL takes a solid one out, and any other
  // combination changes nothing.
  const bool becomes_solid = new_solidness == HARD || new_solidness == SOFT;
  if (p_o->isSolid() && new_solidness == SPECTRAL) {
    // A removal failure is logged but still returns 0.
    if (removeSolid(p_o) == -1 && !gameOver())
      LogManager::getInstance().writeLog(
          "SceneGraph::updateSolidness(): unable to remove solid object (%s)",
          p_o->getType().c_str());
  } else if (!p_o->isSolid() && becomes_solid) {
    if (addSolid(p_o) == -1 && !gameOver()) {
      LogManager::getInstance().writeLog(
          "SceneGraph::updateSolidness(): Error! unable to insert solid object");
      return -1;
    }
  }
  return 0;
}

int SceneGraph::updateType(Object *p_o, std::string new_type) {
  if (!p_o)
    return -1;
  LogManager &log_manager = LogManager::getInstance();
  const std::string old_type = p_o->getType();
  auto old_list = type_map.find(old_type);
  // The old type list must exist and hold the object; otherwise -1 comes back before the new list
  // is touched.
  if (old_list == type_map.end() || old_list->second.remove(p_o) == -1) {
    log_manager.writeLog("SceneGraph::updateType(): Error! Unable to remove Object (%d) type %s",
                         p_o->getId(), old_type.c_str());
    return -1;
  }
  // operator[] creates the new type's list on first use.
  if (type_map[new_type].insert(p_o) == -1) {
    log_manager.writeLog("SceneGraph::updateType(): Error! Unable to insert Object (%d) type %s",
                         p_o->getId(), old_type.c_str());
    return -1;
  }
  return 0;
}

} // namespace zn
