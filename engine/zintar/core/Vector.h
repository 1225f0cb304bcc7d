#pragma once

namespace zn {

/// A position, direction or velocity in character cells (y grows downwards).
class Vector {
public:
  Vector();
  Vector(float init_x, float init_y);

  float getX() const { return x; }
  float getY() const { return y; }
  void setX(float new_x) { x = new_x; }
  void setY(float new_y) { y = new_y; }
  void setXY(float new_x, float new_y);

  float getMagnitude() const;

  /// Unit length; a zero vector stays zero.
  void normalize();

  /// Multiplies both components by s.
  void scale(float s);

  /// True when both components are exactly 0.
  bool isZero() const;

  Vector operator+(const Vector &other) const;
  Vector operator-(const Vector &other) const;
  Vector &operator+=(const Vector &other);
  bool operator==(const Vector &other) const;
  bool operator!=(const Vector &other) const;

private:
  float x;
  float y;
};

} // namespace zn
