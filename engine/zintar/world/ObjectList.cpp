#include <zintar/world/ObjectList.h>

#include <cstdlib>
#include <cstring>

namespace zn {

// An array of `slots` object pointers: the list's own slots for a few, the C heap for more;
// null for none or when the heap has no room.
Object **ObjectList::newArray(int slots) {
  if (slots <= 0)
    return nullptr;
  if (slots <= INLINE_SLOTS)
    return inline_slots;
  return static_cast<Object **>(std::malloc(sizeof(Object *) * static_cast<std::size_t>(slots)));
}

void ObjectList::freeArray() {
  if (!isInline())
    std::free(p_item);
  p_item = nullptr;
}

ObjectList::ObjectList() : first(0), count(0), max_count(1), p_item(inline_slots), inline_slots() {}

ObjectList::ObjectList(const ObjectList &other)
    : first(0), count(0), max_count(0), p_item(nullptr), inline_slots() {
  p_item = newArray(other.max_count);
  if (!p_item)
    return;
  max_count = other.max_count;
  count = other.count;
  if (count > 0)
    std::memcpy(p_item, other.p_item + other.first,
                sizeof(Object *) * static_cast<std::size_t>(count));
}

ObjectList &ObjectList::operator=(const ObjectList &rhs) {
  if (this == &rhs)
    return *this;
  if (p_item != nullptr && max_count == rhs.max_count) {
    // The array already has the source's size: filled in place, nothing allocated.
    assign(rhs);
    return *this;
  }
  freeArray();
  first = 0;
  count = 0;
  max_count = 0;
  p_item = newArray(rhs.max_count);
  if (!p_item)
    return *this;
  max_count = rhs.max_count;
  count = rhs.count;
  if (count > 0)
    std::memcpy(p_item, rhs.p_item + rhs.first, sizeof(Object *) * static_cast<std::size_t>(count));
  return *this;
}

ObjectList::~ObjectList() {
  freeArray();
}

bool ObjectList::grow() {
  // Doubling keeps insertion amortised constant; stop short of int overflow.
  if (max_count > (1 << 29))
    return false;
  const int new_max = max_count > 0 ? max_count * 2 : 1;
  const std::size_t bytes = sizeof(Object *) * static_cast<std::size_t>(new_max);
  if (p_item == nullptr || isInline()) {
    // The list's own slots cannot be given to realloc: past them the items move to the heap.
    Object **p_new = newArray(new_max);
    if (!p_new)
      return false;
    if (p_item != nullptr && p_new != p_item && first + count > 0)
      std::memcpy(p_new, p_item, sizeof(Object *) * static_cast<std::size_t>(first + count));
    p_item = p_new;
  } else {
    void *p_new = std::realloc(p_item, bytes);
    if (!p_new)
      return false;
    p_item = static_cast<Object **>(p_new);
  }
  max_count = new_max;
  return true;
}

void ObjectList::compact() {
  if (first == 0)
    return;
  if (count > 0)
    std::memmove(p_item, p_item + first, sizeof(Object *) * static_cast<std::size_t>(count));
  first = 0;
}

int ObjectList::insert(Object *p_o) {
  if (!p_o)
    return -1;
  if (first + count == max_count) {
    if (first > 0)
      compact(); // the room freed at the front is used before the array grows
    else if (!grow())
      return -1;
  }
  p_item[first + count++] = p_o;
  return 0;
}

int ObjectList::remove(Object *p_o) {
  for (int i = 0; i < count; i++) {
    if (at(i) != p_o)
      continue;
    const int later = count - i - 1;
    Object **p_slot = p_item + first + i;
    if (i < later) {
      // Fewer items before it: they move one slot towards the end.
      if (i > 0)
        std::memmove(p_item + first + 1, p_item + first,
                     sizeof(Object *) * static_cast<std::size_t>(i));
      first++;
    } else if (later > 0) {
      std::memmove(p_slot, p_slot + 1, sizeof(Object *) * static_cast<std::size_t>(later));
    }
    count--;
    if (count == 0)
      first = 0;
    return 0;
  }
  return -1;
}

int ObjectList::assign(const ObjectList &other) {
  if (this == &other)
    return 0;
  clear();
  while (max_count < other.count)
    if (!grow())
      return -1;
  count = other.count;
  if (count > 0)
    std::memcpy(p_item, other.p_item + other.first,
                sizeof(Object *) * static_cast<std::size_t>(count));
  return 0;
}

void ObjectList::clear() {
  first = 0;
  count = 0;
}

int ObjectList::getCount() const {
  return count;
}

bool ObjectList::isEmpty() const {
  return count == 0;
}

int ObjectList::getMaxCount() const {
  return max_count;
}

bool ObjectList::contains(const Object *p_o) const {
  for (int i = 0; i < count; i++)
    if (at(i) == p_o)
      return true;
  return false;
}

ObjectList ObjectList::operator+(ObjectList other) const {
  ObjectList sum(*this);
  for (int i = 0; i < other.count; i++)
    sum.insert(other.at(i)); // an item that finds no room is left out
  return sum;
}

} // namespace zn
