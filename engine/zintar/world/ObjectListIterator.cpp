/*
 * Steps an index through an ObjectList, reading the list's count and items afresh at every call,
 * so a null list or a list emptied during the walk just ends it.
 */
#include <zintar/world/ObjectListIterator.h>

namespace zn {

ObjectListIterator::ObjectListIterator(const ObjectList *p_l) : index(0), p_list(p_l) {}

void ObjectListIterator::first() {
  index = 0;
}

void ObjectListIterator::next() {
  const int count = p_list ? p_list->count : 0;
  index = index + 1 < count ? index + 1 : count;
}

bool ObjectListIterator::isDone() const {
  return !p_list || index >= p_list->count;
}

Object *ObjectListIterator::currentObject() const {
  if (isDone() || index < 0)
    return nullptr;
  return p_list->at(index);
}

} // namespace zn
