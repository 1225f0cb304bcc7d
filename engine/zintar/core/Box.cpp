/*
 * Box constructors and equality, which compares the corner and both sizes with exact float ==, so
 * a box that is off by any rounding counts as different.
 */
#include <zintar/core/Box.h>

namespace zn {

Box::Box() : corner(), horizontal(0.0f), vertical(0.0f) {}

Box::Box(Vector init_corner, float init_horizontal, float init_vertical)
    : corner(init_corner), horizontal(init_horizontal), vertical(init_vertical) {}

bool Box::operator==(const Box &other) const {
  return corner == other.corner && horizontal == other.horizontal && vertical == other.vertical;
}

bool Box::operator!=(const Box &other) const {
  return !(*this == other);
}

} // namespace zn
