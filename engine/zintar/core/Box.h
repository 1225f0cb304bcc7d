#pragma once

#include <zintar/core/Vector.h>

namespace zn {

/// An axis-aligned rectangle: top-left corner and sizes, in cells.
class Box {
public:
  Box();
  Box(Vector init_corner, float init_horizontal, float init_vertical);

  Vector getCorner() const { return corner; }
  void setCorner(Vector new_corner) { corner = new_corner; }
  float getHorizontal() const { return horizontal; }
  void setHorizontal(float new_horizontal) { horizontal = new_horizontal; }
  float getVertical() const { return vertical; }
  void setVertical(float new_vertical) { vertical = new_vertical; }

  bool operator==(const Box &other) const;
  bool operator!=(const Box &other) const;

private:
  Vector corner;
  float horizontal;
  float vertical;
};

} // namespace zn
