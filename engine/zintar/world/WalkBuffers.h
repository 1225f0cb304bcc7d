#pragma once

#include <memory>
#include <vector>

#include <zintar/world/ObjectList.h>

namespace zn {

/// Object lists kept for walks that must not see the original list change under them
/// (event handlers may add, remove or deactivate objects). A walk borrows a buffer for
/// its copy; a walk started from within another (a handler that sends an event or moves
/// an object) borrows the next one, so an outer walk's copy is never overwritten. The
/// buffers keep their arrays, so steady play copies without allocating.
class WalkBuffers {
public:
  /// One borrowed buffer, given back when the lease goes out of scope. Leases end in the
  /// reverse order of their start, as nested scopes do.
  class Lease {
  public:
    /// Borrows an empty buffer.
    explicit Lease(WalkBuffers &owner);
    /// Borrows a buffer holding the objects of source, in order.
    Lease(WalkBuffers &owner, const ObjectList &source);
    ~Lease();
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;

    /// The borrowed buffer.
    ObjectList &list() { return *p_list; }

  private:
    WalkBuffers &owner;
    ObjectList *p_list;
  };

  /// No buffers yet: each depth of nesting makes its own on first use.
  WalkBuffers();
  WalkBuffers(const WalkBuffers &) = delete;
  WalkBuffers &operator=(const WalkBuffers &) = delete;

  /// Number of leases running now.
  int getDepth() const;

private:
  ObjectList *borrow();
  void giveBack();

  /// Owned one by one, so growing the vector never moves a list in use.
  std::vector<std::unique_ptr<ObjectList>> buffers;
  int depth;
};

} // namespace zn
