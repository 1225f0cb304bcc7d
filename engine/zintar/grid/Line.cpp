#include <zintar/grid/Line.h>

#include <cstdlib>

namespace zn {

namespace {

int signOf(long long value) {
  return (value > 0) - (value < 0);
}

} // namespace

std::vector<GridPoint> line(int x0, int y0, int x1, int y1) {
  // 64-bit differences: a line between far-apart cells must not overflow.
  const long long delta_x = static_cast<long long>(x1) - x0;
  const long long delta_y = static_cast<long long>(y1) - y0;
  const int step_x = signOf(delta_x);
  const int step_y = signOf(delta_y);
  const long long run_x = std::llabs(delta_x);
  const long long run_y = std::llabs(delta_y);
  // The longer axis advances every step; the other advances when the error, which starts
  // at the longer run and loses twice the shorter run each step, drops below zero.
  const bool x_major = run_x >= run_y;
  const long long major = x_major ? run_x : run_y;
  const long long minor = x_major ? run_y : run_x;
  const int main_x = x_major ? step_x : 0;
  const int main_y = x_major ? 0 : step_y;
  const int side_x = x_major ? 0 : step_x;
  const int side_y = x_major ? step_y : 0;
  std::vector<GridPoint> cells(static_cast<std::size_t>(major) + 1);
  cells[0] = {x0, y0};
  int x = x0;
  int y = y0;
  long long error = major;
  for (std::size_t i = 1; i < cells.size(); ++i) {
    error -= 2 * minor;
    if (error < 0) {
      error += 2 * major;
      x += side_x;
      y += side_y;
    }
    x += main_x;
    y += main_y;
    cells[i] = {x, y};
  }
  return cells;
}

} // namespace zn
