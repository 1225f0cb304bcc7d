#pragma once

#include <zintar/core/Event.h>
#include <zintar/core/Vector.h>

namespace zn {

class Object;

/// Type of EventCollision.
inline const std::string COLLISION_EVENT = "zn-collision";

/// A moving object (first) ran into another (second) on its way to pos.
class EventCollision : public Event {
public:
  /// A collision of no objects at (0, 0).
  EventCollision();
  /// p_o1 moving to p ran into p_o2.
  EventCollision(Object *p_o1, Object *p_o2, Vector p);

  ///@{
  /// The object that moved.
  void setObject1(Object *p_new_o1);
  Object *getObject1() const;
  ///@}
  ///@{
  /// The object it ran into.
  void setObject2(Object *p_new_o2);
  Object *getObject2() const;
  ///@}
  /// The object of the two that is not `p_me`: the second for the first, the first for
  /// the second; null when `p_me` is neither. Lets a handler find what it touched
  /// whichever side of the collision it was on.
  Object *getOther(const Object *p_me) const;
  ///@{
  /// Where the moving object was going.
  void setPosition(Vector new_pos);
  Vector getPosition() const;
  ///@}

private:
  Vector pos;
  Object *p_obj1;
  Object *p_obj2;
};

} // namespace zn
