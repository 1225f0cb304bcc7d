#pragma once

#include <map>
#include <string>

#include <zintar/core/Box.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/SpatialIndex.h>

namespace zn {

class Object;
enum Solidness : int;

/// Lowest drawing layer, drawn first.
constexpr int MIN_ALTITUDE = 0;
/// Highest drawing layer, drawn last.
constexpr int MAX_ALTITUDE = 4;

/// The world's index of its objects: every active one, the solid ones, the visible
/// ones by altitude, the inactive ones, and the active ones by type name. Object
/// setters call the update operations before they change the attribute, so the
/// lists always match the objects.
class SceneGraph {
public:
  /// An empty index.
  SceneGraph();

  /// Empties the lists by type; always 0.
  int startUp();

  /// Puts the object into the lists that match its attributes: 0, or -1 for null or when
  /// a list refuses (the lists of earlier steps keep the object).
  int insertObject(Object *p_o);
  /// Takes the object out of every list: 0, or -1 (logged) for null or when it was
  /// missing from a list.
  int removeObject(Object *p_o);

  /// Copy of the active objects.
  ObjectList activeObjects() const;
  /// The active objects in place (a walk that may change the world copies them first).
  const ObjectList &activeObjectList() const;
  /// The visible objects of one altitude in place; an empty list out of range.
  const ObjectList &visibleObjectList(int altitude) const;
  /// Copy of the inactive objects.
  ObjectList inactiveObjects() const;
  /// The inactive objects in place (a walk that may change the world copies them first).
  const ObjectList &inactiveObjectList() const;
  /// Every active solid object, in the order they became so.
  const ObjectList &solidObjects() const;
  /// The solid and the visible objects filed by their world boxes: its SOLID list answers
  /// in the order of solidObjects(), its VISIBLE list in the order of the visible lists.
  const SpatialIndex &spatialIndex() const;
  /// Appends to out the solid objects other than p_exclude whose world boxes overlap the
  /// box, in the order of solidObjects().
  void findSolid(const Box &box, const Object *p_exclude, ObjectList &out) const;
  /// Files a solid or visible object again after its position or box changed (nothing
  /// for others).
  void updateBox(const Object *p_o);
  /// Asks the processor to fetch what moving the object will read from the index; for a
  /// walk that moves many objects, a few objects ahead of the one it moves.
  void prefetchForMove(const Object *p_o) const;
  /// The second step of prefetchForMove, a few objects later: asks for the objects near
  /// the object, which its collisions would read.
  void prefetchNeighbours(const Object *p_o) const;
  /// Spreads the index of solid and visible objects over the world's boundary.
  void setSolidArea(Box area);
  /// Appends to out the visible objects of every altitude whose world boxes overlap the
  /// box, and every visible head-up display object (ViewObject), each altitude's in the
  /// order of its visible list.
  void findVisible(const Box &box, ObjectList &out) const;
  /// Copy of the visible objects at one altitude; empty (with a warning) out of range.
  ObjectList visibleObjects(int altitude) const;
  /// Copy of the active objects of one type; empty for a type never seen.
  ObjectList objectsOfType(const std::string &type) const;

  // Called by the object's setters while the object still has its old value; each
  // returns 0, or -1 (logged) for null or when a list refuses.

  /// Moves the object between the active and the inactive lists.
  int updateActive(Object *p_o, bool new_active);
  /// Adds the object to, or takes it from, the visible list of its altitude.
  int updateVisible(Object *p_o, bool new_visible);
  /// Moves a visible object to the visible list of the new altitude (refused out of range).
  int updateAltitude(Object *p_o, int new_altitude);
  /// Adds the object to, or takes it from, the solid list.
  int updateSolidness(Object *p_o, Solidness new_solidness);
  /// Moves the object to the list of its new type.
  int updateType(Object *p_o, std::string new_type);

  /// Empties every list by type (used when the world starts over); the lists keep their
  /// arrays for the next run.
  void clearTypeMap();

private:
  bool gameOver() const;
  int addSolid(Object *p_o);
  int removeSolid(Object *p_o);
  int insertVisible(Object *p_o, int altitude);
  int removeVisible(Object *p_o, int altitude);
  static bool altitudeInRange(int altitude);

  ObjectList objects;
  ObjectList solid_objects;
  ObjectList visible_objects[MAX_ALTITUDE + 1];
  /// Every solid and every visible object filed by its world box, so collisions and
  /// drawing look only at what is near; an object both solid and visible is filed once.
  SpatialIndex index;
  ObjectList inactive_objects;
  std::map<std::string, ObjectList> type_map;
};

} // namespace zn
