#pragma once

namespace zn {

class Object;

/// An ordered, growable list of object pointers. It does not own the objects.
/// The array doubles when full (1, 2, 4, 8 ... slots). Up to four slots live inside the
/// list itself, so short lists (most collision answers, most type lists) never touch the
/// heap; longer arrays live on the C heap. Copies are cheap flat copies.
/// The items may start past the array's first slot, so removing the first or the last
/// item takes constant time (emptying a list from its front is linear overall).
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
  /// Removes the first occurrence, keeping the order: 0, or -1 when absent. Moves the
  /// items on the shorter side of it.
  int remove(Object *p_o);
  /// Makes this list hold the other's objects in order, keeping this list's array when
  /// it is large enough: 0, or -1 (this list left empty) when it cannot grow.
  int assign(const ObjectList &other);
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
  Object **newArray(int slots);
  void freeArray();
  bool grow();
  /// Moves the items to the start of the array.
  void compact();
  /// The item at a place in the list (0 is the first).
  Object *at(int index) const { return p_item[first + index]; }

  /// Slot of the first item.
  int first;
  int count;
  int max_count;
  Object **p_item;
  /// Whether the items live in the list's own slots.
  bool isInline() const { return p_item == inline_slots; }

  /// Arrays of up to this many slots are the list's own slots.
  static constexpr int INLINE_SLOTS = 4;
  /// The array of a list of at most INLINE_SLOTS slots: such lists allocate nothing.
  Object *inline_slots[INLINE_SLOTS];
};

} // namespace zn
