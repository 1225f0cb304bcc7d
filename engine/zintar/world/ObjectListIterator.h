#pragma once

#include <zintar/world/ObjectList.h>

namespace zn {

class Object;

/// Walks an ObjectList without copying it. The list must outlive the iterator;
/// a list that changes during the walk is read afresh at each step.
class ObjectListIterator {
public:
  explicit ObjectListIterator(const ObjectList *p_l);

  void first();
  void next();
  bool isDone() const;
  /// The object at the current position, or null past the end.
  Object *currentObject() const;

private:
  int index;
  const ObjectList *p_list;
};

} // namespace zn
