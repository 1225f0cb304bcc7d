#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zn_test {

// An RGB picture read from a binary PPM file (a screenshot of a window).
struct PpmImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  // Reads a P6 file with 8-bit samples; false when it is missing or malformed.
  bool read(const std::string &path);
  // Number of pixels in the rectangle of cells whose colour is the named engine colour.
  int countNamed(const std::string &color, int col0, int row0, int col1, int row1, int cell_w,
                 int cell_h) const;
  // The same for pixels lit at all (red + green + blue above 150).
  int countLit(int col0, int row0, int col1, int row1, int cell_w, int cell_h) const;
  // The cells (column, row) holding at least min_pixels pixels of the named colour.
  std::vector<std::pair<int, int>> cellsOf(const std::string &color, int cell_w, int cell_h,
                                           int min_pixels) const;
};

} // namespace zn_test
