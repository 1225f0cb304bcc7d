/*
 * Holds a rectangle of characters with optional per-cell colours and draws it through
 * DisplayManager, centred on a position. setColors keeps the colour count equal to width × height,
 * so draw can use one row-major index for both the characters and their colours.
 */
#include <zintar/resources/Frame.h>

#include <utility>

#include <zintar/display/DisplayManager.h>

namespace zn {

// Colours that are not given are ignored, so two paints without a foreground are equal whatever
// their fg holds.
bool operator==(const CellPaint &a, const CellPaint &b) {
  return a.has_fg == b.has_fg && a.has_bg == b.has_bg && (!a.has_fg || a.fg == b.fg) &&
         (!a.has_bg || a.bg == b.bg);
}
bool operator!=(const CellPaint &a, const CellPaint &b) {
  return !(a == b);
}

Frame::Frame() : width(0), height(0) {}

Frame::Frame(int new_width, int new_height, std::string new_frame_str)
    : width(new_width), height(new_height), frame_str(std::move(new_frame_str)) {}

int Frame::getWidth() const {
  return width;
}
int Frame::getHeight() const {
  return height;
}
std::string Frame::getString() const {
  return frame_str;
}

int Frame::setColors(std::vector<CellPaint> new_colors) {
  // The product is taken in long long so large sizes cannot overflow int.
  const long long cells = static_cast<long long>(width) * height;
  // An empty vector is always accepted and removes the colours.
  if (!new_colors.empty() && static_cast<long long>(new_colors.size()) != cells)
    return -1;
  colors = std::move(new_colors);
  return 0;
}
bool Frame::hasColors() const {
  return !colors.empty();
}
const std::vector<CellPaint> &Frame::getColors() const {
  return colors;
}

int Frame::draw(Vector position, Color color, char transparency) const {
  // An empty frame or a non-positive size draws nothing and still succeeds.
  if (frame_str.empty() || width <= 0 || height <= 0)
    return 0;
  // Never read past the characters there are, whatever the sizes claim.
  if (static_cast<long long>(width) * height > static_cast<long long>(frame_str.size()))
    return -1;
  // Half the extent centres the frame. Width 5 gives 2, putting the cells at position − 2 to + 2;
  // width 4 gives 1.5, putting them at − 1.5 to + 1.5.
  const float x0 = static_cast<float>(width - 1) * 0.5f;
  const float y0 = static_cast<float>(height - 1) * 0.5f;
  DisplayManager &display = DisplayManager::getInstance();
  // This is the fallback foreground for cells without one of their own, set to white before
  // colorToRGB is asked for color's components.
  CellColor plain{255, 255, 255};
  colorToRGB(color, plain.r, plain.g, plain.b);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const std::size_t index = static_cast<std::size_t>(y) * width + x;
      const char c = frame_str[index];
      // A transparency of 0 means there is none, so NUL characters are still drawn.
      if (transparency != 0 && c == transparency)
        continue;
      Vector cell(position.getX() + x - x0, position.getY() + y - y0);
      int result = 0;
      if (colors.empty()) {
        result = display.drawCh(cell, c, color);
      } else {
        const CellPaint &paint = colors[index];
        const CellColor fg = paint.has_fg ? paint.fg : plain;
        // Without a background the RGB overload is used, so the cell keeps the background it had.
        result = paint.has_bg ? display.drawCh(cell, c, fg, paint.bg)
                              : display.drawCh(cell, c, fg.r, fg.g, fg.b);
      }
      // Drawing stops at the first refused character; cells already drawn stay on the screen.
      if (result != 0)
        return -1;
    }
  }
  return 0;
}

} // namespace zn
