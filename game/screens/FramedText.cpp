/*
 * Draws a list of text lines centred inside a frame around a given point. The constructor fixes
 * the frame's inner width from the widest line. Each draw asks frameGlyphs for the current
 * characters and rebuilds the stored top, bottom and side rows only when those characters differ
 * from the ones last used. It then draws the top and bottom rows and, for each line, a side row
 * with the line centred over it.
 */
#include "screens/FramedText.h"

#include <zintar/core/Config.h>

#include <algorithm>
#include <utility>

bool FrameGlyphs::operator==(const FrameGlyphs &other) const {
  return top_left == other.top_left && top_right == other.top_right &&
         bottom_left == other.bottom_left && bottom_right == other.bottom_right &&
         across == other.across && down == other.down;
}

FrameGlyphs frameGlyphs() {
  if (zn::DisplayManager::getInstance().getCharset() == zn::Charset::CP437 &&
      zn::Config::getInstance().getViewFrameStyle() == zn::VIEW_FRAME_LINES)
    return {'\xda', '\xbf', '\xc0', '\xd9', '\xc4', '\xb3'};
  return {'+', '+', '+', '+', '-', '|'};
}

FramedText::FramedText(std::vector<std::string> new_lines)
    : lines(std::move(new_lines)), inner_width(4), glyphs{}, built(false) {
  std::size_t widest = 0;
  for (const std::string &line : lines)
    widest = std::max(widest, line.size());
  // Two blanks go on each side of the widest line: a widest line of 20 gives 24, and frame rows 26
  // characters wide.
  inner_width = static_cast<int>(widest) + 4;
}

void FramedText::buildFrame(const FrameGlyphs &new_glyphs) {
  glyphs = new_glyphs;
  built = true;
  const std::string across(static_cast<std::size_t>(inner_width), glyphs.across);
  const std::string blank(static_cast<std::size_t>(inner_width), ' ');
  top = glyphs.top_left + across + glyphs.top_right;
  bottom = glyphs.bottom_left + across + glyphs.bottom_right;
  side = glyphs.down + blank + glyphs.down;
}

int FramedText::draw(float centre_x, float centre_y, int red_line, int yellow_line) {
  const FrameGlyphs now = frameGlyphs();
  if (!built || !(now == glyphs))
    buildFrame(now);
  const int height = static_cast<int>(lines.size()) + 2;
  // With integer halving, inner_width 24 gives left = centre_x - 13, the frame's left edge.
  const float left = centre_x - static_cast<float>(inner_width / 2) - 1;
  // The height counts the top and bottom rows: five lines give 7, so frame_top = centre_y - 3.
  const float frame_top = centre_y - static_cast<float>(height / 2);
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  int result = display.drawString(zn::Vector(left, frame_top), top, zn::LEFT_JUSTIFIED, zn::WHITE);
  result += display.drawString(zn::Vector(left, frame_top + static_cast<float>(height - 1)), bottom,
                               zn::LEFT_JUSTIFIED, zn::WHITE);
  for (int i = 0; i < static_cast<int>(lines.size()); i++) {
    const float y = frame_top + 1 + static_cast<float>(i);
    result += display.drawString(zn::Vector(left, y), side, zn::LEFT_JUSTIFIED, zn::WHITE);
    const zn::Color color = i == red_line ? zn::RED : i == yellow_line ? zn::YELLOW : zn::WHITE;
    const std::string &line = lines[static_cast<std::size_t>(i)];
    // A 10-character line in width 24 starts at left + 8, after the side and 7 blanks.
    const float x =
        left + 1 + static_cast<float>((inner_width - static_cast<int>(line.size())) / 2);
    result += display.drawString(zn::Vector(x, y), line, zn::LEFT_JUSTIFIED, color);
  }
  return result;
}
