#pragma once

#include <zintar/world/ObjectList.h>

namespace zn {

class Object;

/// Walks an ObjectList without copying it. The list must outlive the iterator;
/// a list that changes during the walk is read afresh at each step.
class ObjectListIterator {
public:
  /// An iterator at the first object of the list (null: an empty walk).
  explicit ObjectListIterator(const ObjectList *p_l);

  /// Goes back to the first object.
  void first();
  /// Goes on to the next object, never past the end.
  void next();
  /// Whether the walk has passed the last object.
  bool isDone() const;
  /// The object at the current position, or null past the end.
  Object *currentObject() const;

private:
  int index;
  const ObjectList *p_list;
};

} // namespace zn
