#pragma once

namespace zn {

/// A position, direction or velocity in character cells (y grows downwards).
class Vector {
public:
  /// The zero vector.
  Vector();
  /// The vector (init_x, init_y).
  Vector(float init_x, float init_y);

  /// The horizontal component.
  float getX() const { return x; }
  /// The vertical component (down is positive).
  float getY() const { return y; }
  /// Sets the horizontal component.
  void setX(float new_x) { x = new_x; }
  /// Sets the vertical component.
  void setY(float new_y) { y = new_y; }
  /// Sets both components.
  void setXY(float new_x, float new_y);

  /// The length.
  float getMagnitude() const;

  /// Unit length; a zero vector stays zero.
  void normalize();

  /// Multiplies both components by s.
  void scale(float s);

  /// True when both components are exactly 0.
  bool isZero() const;

  /// Component-wise sum.
  Vector operator+(const Vector &other) const;
  /// Component-wise difference.
  Vector operator-(const Vector &other) const;
  /// Adds the other vector to this one.
  Vector &operator+=(const Vector &other);
  ///@{
  /// Exact comparison of both components.
  bool operator==(const Vector &other) const;
  bool operator!=(const Vector &other) const;
  ///@}

private:
  float x;
  float y;
};

} // namespace zn
