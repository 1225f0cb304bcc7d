// The screens draw text they keep (the end screen's panel, the start screen's table)
// without copying it each frame: drawText must put exactly the cells drawString puts, and
// a framed panel must follow a change of the frame's characters.

#include "screens/FramedText.h"
#include "support/DisplayStart.h"
#include <zintar/core/Config.h>
#include <zintar/display/DisplayManager.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zn::DisplayManager;
using zn::Vector;

// The presented frame's cells as text, character and colour of each.
std::string cellsOf(const DisplayManager &display) {
  std::string cells;
  for (const zn::Cell &cell : display.getPresentedFrame().getCells()) {
    cells += cell.ch;
    cells += static_cast<char>(cell.color.r);
    cells += static_cast<char>(cell.color.g);
    cells += static_cast<char>(cell.color.b);
  }
  return cells;
}

struct TextCase {
  Vector where;
  std::string text;
  zn::Justification just;
};

} // namespace

TEST(FramedText, DrawTextPutsTheCellsDrawStringPuts) {
  ASSERT_EQ(0, zn_test::startDisplay("display_backend:memory,window_horizontal_chars:30,"
                                     "window_vertical_chars:4,"));
  DisplayManager &display = DisplayManager::getInstance();
  const std::string long_line = "a line well past the fifteen characters a string keeps inline";
  const TextCase cases[] = {
      {Vector(3, 1), "odd", zn::CENTER_JUSTIFIED},
      {Vector(3, 1), "even", zn::CENTER_JUSTIFIED},
      {Vector(10.5f, 2.5f), "half cells", zn::CENTER_JUSTIFIED},
      {Vector(29, 0), "right edge", zn::RIGHT_JUSTIFIED},
      {Vector(-4, 3), long_line, zn::LEFT_JUSTIFIED},
      {Vector(15, 2), long_line, zn::CENTER_JUSTIFIED},
      {Vector(2, 1), "", zn::CENTER_JUSTIFIED},
  };
  for (const TextCase &one : cases) {
    SCOPED_TRACE("\"" + one.text + "\", justification " + std::to_string(one.just));
    const int by_string = display.drawString(one.where, one.text, one.just, zn::YELLOW);
    display.swapBuffers();
    const std::string expected = cellsOf(display);
    EXPECT_EQ(drawText(one.where, one.text, one.just, zn::YELLOW), by_string);
    display.swapBuffers();
    EXPECT_EQ(cellsOf(display), expected);
  }
  display.shutDown();
  // Refused as drawString refuses it.
  EXPECT_EQ(drawText(Vector(0, 0), long_line, zn::LEFT_JUSTIFIED, zn::WHITE), -1);
}

// The panel's frame is built once; switching the frame style while it is shown redraws it
// with the other characters, and the lines stay centred inside.
TEST(FramedText, FollowsAChangeOfTheFrameStyle) {
  ASSERT_EQ(0, zn_test::startDisplay("display_backend:memory,charset:cp437,"
                                     "view_frame_style:dashes,window_horizontal_chars:20,"
                                     "window_vertical_chars:5,"));
  DisplayManager &display = DisplayManager::getInstance();
  FramedText panel({"ab", "wxyz"});
  EXPECT_EQ(panel.getLines(), (std::vector<std::string>{"ab", "wxyz"}));
  auto drawn = [&display, &panel]() {
    EXPECT_EQ(panel.draw(10, 2, 0, 1), 0);
    display.swapBuffers();
    return display.captureText();
  };
  // Inner width 4 + 4 = 8, from column 10 - 4 - 1 = 5; rows 2 - 2 = 0 to 3.
  const std::string dashes = drawn();
  EXPECT_NE(dashes.find("     +--------+"), std::string::npos) << dashes;
  EXPECT_NE(dashes.find("     |   ab   |"), std::string::npos) << dashes;
  EXPECT_NE(dashes.find("     |  wxyz  |"), std::string::npos) << dashes;
  // "ab" red, "wxyz" yellow, the frame white.
  EXPECT_EQ(display.getCell(9, 1).color, display.getCell(10, 1).color);
  EXPECT_NE(display.getCell(9, 1).color, display.getCell(9, 2).color);
  EXPECT_NE(display.getCell(9, 2).color, display.getCell(5, 2).color);
  zn::Config::getInstance().loadConfig("view_frame_style:lines,");
  const std::string lines = drawn();
  EXPECT_EQ(lines.find('+'), std::string::npos) << lines;
  EXPECT_EQ(display.getCell(5, 0).ch, '\xda');
  EXPECT_EQ(display.getCell(14, 3).ch, '\xd9');
  EXPECT_EQ(display.getCell(5, 1).ch, '\xb3');
}
