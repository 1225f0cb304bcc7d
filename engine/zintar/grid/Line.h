#pragma once

#include <zintar/grid/GridPoint.h>

#include <vector>

namespace zn {

/// The cells of a Bresenham line from (x0, y0) to (x1, y1), both ends included, in order
/// from the start. A line from a cell to itself is that one cell.
std::vector<GridPoint> line(int x0, int y0, int x1, int y1);

} // namespace zn
