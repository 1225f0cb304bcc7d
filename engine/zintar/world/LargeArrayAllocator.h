#pragma once

#include <cstddef>
#include <new>

#include <zintar/core/Platform.h>

namespace zn {

/// Allocator for the arrays of a world that grow with it and are read all over (the
/// spatial index's grid and records): their memory comes from
/// platform::allocateLargeArray, which puts arrays of several megabytes on large pages.
/// Elements are constructed and destroyed as with std::allocator.
template <typename T> class LargeArrayAllocator {
public:
  /// The element type.
  using value_type = T;

  /// A stateless allocator.
  LargeArrayAllocator() = default;
  /// Any two of these allocators share their memory.
  template <typename U> LargeArrayAllocator(const LargeArrayAllocator<U> &) {}

  /// Room for count elements; throws std::bad_alloc, as std::allocator does, when
  /// there is none.
  T *allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T))
      throw std::bad_alloc();
    void *p_memory = platform::allocateLargeArray(count * sizeof(T), alignof(T));
    if (!p_memory)
      throw std::bad_alloc();
    return static_cast<T *>(p_memory);
  }
  /// Gives back the room of allocate().
  void deallocate(T *p_memory, std::size_t) { platform::releaseLargeArray(p_memory); }
};

/// Every LargeArrayAllocator can free what another allocated.
template <typename T, typename U>
bool operator==(const LargeArrayAllocator<T> &, const LargeArrayAllocator<U> &) {
  return true;
}
/// Every LargeArrayAllocator can free what another allocated.
template <typename T, typename U>
bool operator!=(const LargeArrayAllocator<T> &, const LargeArrayAllocator<U> &) {
  return false;
}

} // namespace zn
