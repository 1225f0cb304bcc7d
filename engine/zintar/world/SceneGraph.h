#pragma once

#include <map>
#include <string>

#include <zintar/world/ObjectList.h>

namespace zn {

class Object;
enum Solidness : int;

/// Lowest and highest drawing layer.
constexpr int MIN_ALTITUDE = 0;
constexpr int MAX_ALTITUDE = 4;

/// The world's index of its objects: every active one, the solid ones, the visible
/// ones by altitude, the inactive ones, and the active ones by type name. Object
/// setters call the update operations before they change the attribute, so the
/// lists always match the objects.
class SceneGraph {
public:
  SceneGraph();

  /// Empties the type map; always 0.
  int startUp();

  /// 0, or -1 when a list refuses (the lists of earlier steps keep the object).
  int insertObject(Object *p_o);
  int removeObject(Object *p_o);

  ObjectList activeObjects() const;
  ObjectList inactiveObjects() const;
  /// Every active solid object; the world's collision query walks it in place.
  const ObjectList &solidObjects() const;
  /// Copy of the visible objects at one altitude; empty (with a warning) out of range.
  ObjectList visibleObjects(int altitude) const;
  /// Copy of the active objects of one type; empty for a type never seen.
  ObjectList objectsOfType(const std::string &type) const;

  /// Called by the object's setters while the object still has its old value.
  int updateActive(Object *p_o, bool new_active);
  int updateVisible(Object *p_o, bool new_visible);
  int updateAltitude(Object *p_o, int new_altitude);
  int updateSolidness(Object *p_o, Solidness new_solidness);
  int updateType(Object *p_o, std::string new_type);

  void clearTypeMap();

private:
  bool gameOver() const;
  static bool altitudeInRange(int altitude);

  ObjectList objects;
  ObjectList solid_objects;
  ObjectList visible_objects[MAX_ALTITUDE + 1];
  ObjectList inactive_objects;
  std::map<std::string, ObjectList> type_map;
};

} // namespace zn
