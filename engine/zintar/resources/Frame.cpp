#include <zintar/resources/Frame.h>

#include <utility>

#include <zintar/display/DisplayManager.h>

namespace zn {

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

int Frame::draw(Vector position, Color color, char transparency) const {
  if (frame_str.empty() || width <= 0 || height <= 0)
    return 0;
  // Never read past the characters there are, whatever the sizes claim.
  if (static_cast<long long>(width) * height > static_cast<long long>(frame_str.size()))
    return -1;
  const float x0 = static_cast<float>(width - 1) * 0.5f;
  const float y0 = static_cast<float>(height - 1) * 0.5f;
  DisplayManager &display = DisplayManager::getInstance();
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      char c = frame_str[static_cast<std::size_t>(y) * width + x];
      if (transparency != 0 && c == transparency)
        continue;
      Vector cell(position.getX() + x - x0, position.getY() + y - y0);
      if (display.drawCh(cell, c, color) != 0)
        return -1;
    }
  }
  return 0;
}

} // namespace zn
