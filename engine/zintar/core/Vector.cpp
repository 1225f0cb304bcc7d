/*
 * Plain two-component float arithmetic used for positions and velocities. The operators return new
 * vectors or change this one in place, and equality compares both components exactly, with no
 * tolerance.
 */
#include <zintar/core/Vector.h>

#include <cmath>

namespace zn {

Vector::Vector() : x(0.0f), y(0.0f) {}

Vector::Vector(float init_x, float init_y) : x(init_x), y(init_y) {}

void Vector::setXY(float new_x, float new_y) {
  x = new_x;
  y = new_y;
}

float Vector::getMagnitude() const {
  return std::sqrt(x * x + y * y);
}

void Vector::normalize() {
  const float length = getMagnitude();
  // A zero vector is left unchanged, which also avoids dividing by zero; for example, (3, 4) has
  // length 5 and becomes (0.6, 0.8).
  if (length > 0.0f) {
    x /= length;
    y /= length;
  }
}

void Vector::scale(float s) {
  x *= s;
  y *= s;
}

bool Vector::isZero() const {
  return x == 0.0f && y == 0.0f;
}

Vector Vector::operator+(const Vector &other) const {
  return Vector(x + other.x, y + other.y);
}

Vector Vector::operator-(const Vector &other) const {
  return Vector(x - other.x, y - other.y);
}

Vector &Vector::operator+=(const Vector &other) {
  x += other.x;
  y += other.y;
  return *this;
}

bool Vector::operator==(const Vector &other) const {
  return x == other.x && y == other.y;
}

bool Vector::operator!=(const Vector &other) const {
  return !(*this == other);
}

} // namespace zn
