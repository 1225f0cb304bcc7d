/*
 * Lends reusable object lists as a stack by nesting depth: each lease takes the list at the
 * current depth, made on first use, and its end clears it and steps back.
 */
#include <zintar/world/WalkBuffers.h>

namespace zn {

WalkBuffers::Lease::Lease(WalkBuffers &owner) : owner(owner), p_list(owner.borrow()) {}

WalkBuffers::Lease::Lease(WalkBuffers &owner, const ObjectList &source)
    : owner(owner), p_list(owner.borrow()) {
  p_list->assign(source);
}

WalkBuffers::Lease::~Lease() {
  owner.giveBack();
}

WalkBuffers::WalkBuffers() : depth(0) {}

int WalkBuffers::getDepth() const {
  return depth;
}

ObjectList *WalkBuffers::borrow() {
  // Equal counts mean this depth has no list yet.
  if (depth == static_cast<int>(buffers.size()))
    buffers.push_back(std::make_unique<ObjectList>());
  ObjectList *p_list = buffers[static_cast<std::size_t>(depth)].get();
  depth++;
  p_list->clear();
  return p_list;
}

void WalkBuffers::giveBack() {
  depth--;
  buffers[static_cast<std::size_t>(depth)]->clear();
}

} // namespace zn
