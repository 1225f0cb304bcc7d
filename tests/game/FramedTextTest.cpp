// The screens draw text they keep (the end screen's panel, the start screen's table)
// without building it each frame: a framed panel must follow a change of the frame's
// characters.

#include "screens/FramedText.h"
#include "support/DisplayStart.h"
#include <zintar/core/Config.h>
#include <zintar/display/DisplayManager.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zn::DisplayManager;

} // namespace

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
