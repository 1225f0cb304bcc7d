/*
 * Loads a binary P6 picture into width, height and a flat vector of RGB bytes, then counts pixels
 * inside rectangles measured in character cells of cell_w by cell_h pixels. countNamed and
 * countLit each pass a per-pixel test to countPixels, which turns the cell rectangle into pixel
 * bounds and clips it to the image. cellsOf asks countNamed about one cell at a time over the
 * whole grid. The counters index rgb directly, so they rely on a successful read having filled it.
 */
#include "support/PpmImage.h"

#include <algorithm>
#include <fstream>
#include <functional>

namespace zn_test {

bool PpmImage::read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> width >> height >> maxval;
  // Consumes the single whitespace byte after maxval, so the pixel bytes start at the next byte.
  in.get();
  if (!in || magic != "P6" || maxval != 255 || width <= 0 || height <= 0 || width > 10000 ||
      height > 10000) {
    return false;
  }
  // Three bytes per pixel, multiplied in size_t: the 10000 by 10000 limit gives 300,000,000 bytes,
  // which would not fit in an int.
  rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  in.read(reinterpret_cast<char *>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  // A file shorter than the header promises leaves the stream failed, so truncated pixel data
  // reads as false.
  return static_cast<bool>(in);
}

namespace {

// Whether a pixel has the full-intensity colour of an engine colour name.
bool isNamed(const std::string &name, int r, int g, int b) {
  // A channel counts as high above 190 and low below 70; a pixel such as (200, 120, 40) has a
  // middle channel and matches no name.
  const auto high = [](int v) { return v > 190; };
  const auto low = [](int v) { return v < 70; };
  if (name == "red") {
    return high(r) && low(g) && low(b);
  }
  if (name == "green") {
    return low(r) && high(g) && low(b);
  }
  if (name == "yellow") {
    return high(r) && high(g) && low(b);
  }
  if (name == "blue") {
    return low(r) && low(g) && high(b);
  }
  if (name == "magenta") {
    return high(r) && low(g) && high(b);
  }
  if (name == "cyan") {
    return low(r) && high(g) && high(b);
  }
  // Any other name, "white" among them, asks for all three channels high.
  return high(r) && high(g) && high(b);
}

} // namespace

// Number of pixels of the image in the rectangle of cells that pass the test.
static int countPixels(const PpmImage &image, int col0, int row0, int col1, int row1, int cell_w,
                       int cell_h, const std::function<bool(int, int, int)> &test) {
  int count = 0;
  // Cell bounds become pixel bounds, end exclusive: columns 2 to 4 with 8-pixel cells cover x from
  // 16 to 31, cut off at the image's edge.
  for (int y = std::max(0, row0 * cell_h); y < std::min(image.height, row1 * cell_h); y++) {
    for (int x = std::max(0, col0 * cell_w); x < std::min(image.width, col1 * cell_w); x++) {
      const unsigned char *p = &image.rgb[3 * (static_cast<std::size_t>(y) * image.width + x)];
      count += test(p[0], p[1], p[2]) ? 1 : 0;
    }
  }
  return count;
}

int PpmImage::countNamed(const std::string &color, int col0, int row0, int col1, int row1,
                         int cell_w, int cell_h) const {
  return countPixels(*this, col0, row0, col1, row1, cell_w, cell_h,
                     [&](int r, int g, int b) { return isNamed(color, r, g, b); });
}

int PpmImage::countLit(int col0, int row0, int col1, int row1, int cell_w, int cell_h) const {
  return countPixels(*this, col0, row0, col1, row1, cell_w, cell_h,
                     [](int r, int g, int b) { return r + g + b > 150; });
}

std::vector<std::pair<int, int>> PpmImage::cellsOf(const std::string &color, int cell_w, int cell_h,
                                                   int min_pixels) const {
  std::vector<std::pair<int, int>> cells;
  // The last row and column may be partial cells: a 100-pixel-high image with 16-pixel cells gives
  // rows 0 to 6, the last holding 4 pixel rows.
  for (int row = 0; row * cell_h < height; row++) {
    for (int col = 0; col * cell_w < width; col++) {
      if (countNamed(color, col, row, col + 1, row + 1, cell_w, cell_h) >= min_pixels) {
        cells.emplace_back(col, row);
      }
    }
  }
  return cells;
}

} // namespace zn_test
