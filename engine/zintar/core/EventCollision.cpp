/*
 * Carries the two objects of a collision and where the mover was heading, tagged COLLISION_EVENT;
 * the pointers are stored as given and never deleted here.
 */
#include <zintar/core/EventCollision.h>

namespace zn {

EventCollision::EventCollision() : EventCollision(nullptr, nullptr, Vector()) {}

EventCollision::EventCollision(Object *p_o1, Object *p_o2, Vector p)
    : pos(p), p_obj1(p_o1), p_obj2(p_o2) {
  setType(COLLISION_EVENT);
}

void EventCollision::setObject1(Object *p_new_o1) {
  p_obj1 = p_new_o1;
}

Object *EventCollision::getObject1() const {
  return p_obj1;
}

void EventCollision::setObject2(Object *p_new_o2) {
  p_obj2 = p_new_o2;
}

Object *EventCollision::getObject2() const {
  return p_obj2;
}

// Null p_me returns null before any comparison, so an event built with null objects never hands
// back a partner to a null caller; if both pointers are equal, the second is returned.
Object *EventCollision::getOther(const Object *p_me) const {
  if (p_me == nullptr)
    return nullptr;
  if (p_me == p_obj1)
    return p_obj2;
  if (p_me == p_obj2)
    return p_obj1;
  return nullptr;
}

void EventCollision::setPosition(Vector new_pos) {
  pos = new_pos;
}

Vector EventCollision::getPosition() const {
  return pos;
}

} // namespace zn
