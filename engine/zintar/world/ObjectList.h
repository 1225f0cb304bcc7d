#pragma once

namespace zn {

class Object;

/// An ordered, growable list of object pointers. It does not own the objects.
/// The array lives on the C heap and doubles when full; copies are cheap flat copies.
class ObjectList {
public:
  /// An empty list.
  ObjectList();
  /// A list of the same objects in the same order (the objects are not copied).
  ObjectList(const ObjectList &other);
  /// Makes this list hold the same objects in the same order.
  ObjectList &operator=(const ObjectList &rhs);
  ~ObjectList();

  /// Appends the object: 0, or -1 for null or when the list cannot grow.
  int insert(Object *p_o);
  /// Removes the first occurrence, keeping the order: 0, or -1 when absent.
  int remove(Object *p_o);
  /// Empties the list; the array stays allocated.
  void clear();

  /// Number of objects in the list.
  int getCount() const;
  /// Whether the list holds no object.
  bool isEmpty() const;
  /// Number of slots allocated.
  int getMaxCount() const;
  /// Whether the object is in the list.
  bool contains(const Object *p_o) const;

  /// This list's items followed by the other's.
  ObjectList operator+(ObjectList other) const;

private:
  friend class ObjectListIterator;

  /// Doubles the array (at least one slot); false when that fails.
  bool grow();

  int count;
  int max_count;
  Object **p_item;
};

} // namespace zn
