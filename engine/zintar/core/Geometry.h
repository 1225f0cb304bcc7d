#pragma once

#include <zintar/core/Box.h>
#include <zintar/core/Vector.h>

namespace zn {

class Object;

/// Whether two boxes overlap; touching edges and corners count.
bool boxIntersectsBox(Box a, Box b);

/// Whether p lies in b, edges included.
bool boxContainsPosition(Box b, Vector p);

///@{
/// The object's box in world coordinates, at its position or at where.
Box getWorldBox(const Object *p_o);
Box getWorldBox(const Object *p_o, Vector where);
///@}

/// Euclidean distance between two points.
float distance(Vector p, Vector q);

/// min <= value <= max.
bool valueInRange(float value, float min, float max);

/// From world coordinates to coordinates relative to the view's corner.
Vector worldToView(Vector world_pos);
/// From coordinates relative to the view's corner to world coordinates.
Vector viewToWorld(Vector view_pos);

/// Direction (components -1, 0 or 1) from p_other towards the side from which
/// the moving p_o ran into it; (0, 0) when no side touches.
Vector getNormal(const Object *p_o, const Object *p_other);

} // namespace zn
