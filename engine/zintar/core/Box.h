#pragma once

#include <zintar/core/Vector.h>

namespace zn {

/// An axis-aligned rectangle: top-left corner and sizes, in cells.
class Box {
public:
  /// An empty box at (0, 0).
  Box();
  /// A box with this top-left corner and these sizes.
  Box(Vector init_corner, float init_horizontal, float init_vertical);

  ///@{
  /// The top-left corner.
  Vector getCorner() const { return corner; }
  void setCorner(Vector new_corner) { corner = new_corner; }
  ///@}
  ///@{
  /// The width, in cells.
  float getHorizontal() const { return horizontal; }
  void setHorizontal(float new_horizontal) { horizontal = new_horizontal; }
  ///@}
  ///@{
  /// The height, in cells.
  float getVertical() const { return vertical; }
  void setVertical(float new_vertical) { vertical = new_vertical; }
  ///@}

  ///@{
  /// Exact comparison of corner and sizes.
  bool operator==(const Box &other) const;
  bool operator!=(const Box &other) const;
  ///@}

private:
  Vector corner;
  float horizontal;
  float vertical;
};

} // namespace zn
