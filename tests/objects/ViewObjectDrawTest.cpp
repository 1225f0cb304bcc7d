#include <gtest/gtest.h>

#include <string>

#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include "support/XInput.h"
#include <zintar/core/Box.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/WindowRenderer.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

// A real 80 x 24 window with the world's view at the origin; view objects are
// drawn into it and the pixels read back.
class ViewObjectDraw : public ::testing::Test {
protected:
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(0, zn_test::startDisplay("window_horizontal_pixels:1024,window_vertical_pixels:768,"
                                       "window_horizontal_chars:80,window_vertical_chars:24,"));
    ASSERT_NE(nullptr, DisplayManager::getInstance().getWindow());
    WorldManager &world = WorldManager::getInstance();
    ASSERT_EQ(0, world.startUp());
    world.setBoundary(Box(Vector(0, 0), 80, 24));
    world.setView(Box(Vector(0, 0), 80, 24));
  }

  void TearDown() override {
    WorldManager::getInstance().shutDown();
    DisplayManager::getInstance().shutDown();
  }

  // Its connection, made first, waits for a resetting X server and keeps it up.
  zn_test::XInput x_connection;

  // The window after drawing only the given object.
  static sf::Image drawn(ViewObject *p_v) {
    DisplayManager::getInstance().swapBuffers();
    p_v->draw();
    return zn_test::captureWindow();
  }

  // The window after drawing the characters of a string from column x on a row, one
  // at a time, as plain characters of the display.
  static void drawRow(float x, float y, const std::string &text) {
    for (std::size_t i = 0; i < text.size(); i++)
      DisplayManager::getInstance().drawCh(Vector(x + static_cast<float>(i), y), text[i], WHITE);
  }

  static int inkIn(const sf::Image &image, float x, float y) {
    const sf::Color background =
        DisplayManager::getInstance().getWindowRenderer()->getBackgroundColor();
    return zn_test::countPixels(image, zn_test::cellRect(x, y),
                                [&](sf::Color c) { return !zn_test::isNear(c, background, 40); });
  }
};

TEST_F(ViewObjectDraw, FramedLabelAndValueCoverTheExpectedCells) {
  ViewObject *p_v = new ViewObject;
  p_v->setViewString("Points");
  const sf::Image object_image = drawn(p_v);

  // The expected picture: " Points 0 " on row 1 from column 35 to 44, dashes over
  // the same columns on rows 0 and 2, bars at columns 34 and 45.
  DisplayManager::getInstance().swapBuffers();
  drawRow(35, 1, " Points 0 ");
  drawRow(35, 0, "----------");
  drawRow(35, 2, "----------");
  drawRow(34, 1, "|");
  drawRow(45, 1, "|");
  const sf::Image expected_image = zn_test::captureWindow();

  ASSERT_EQ(expected_image.getSize(), object_image.getSize());
  const sf::Vector2u size = object_image.getSize();
  int differing = 0;
  for (unsigned int y = 0; y < size.y; y++)
    for (unsigned int x = 0; x < size.x; x++)
      if (object_image.getPixel(x, y) != expected_image.getPixel(x, y))
        differing++;
  EXPECT_EQ(0, differing);

  // And the picture is not empty: the letters, dashes and bars have ink, the cells
  // around the frame do not.
  EXPECT_GT(inkIn(object_image, 36, 1), 0); // P
  EXPECT_GT(inkIn(object_image, 43, 1), 0); // 0
  EXPECT_GT(inkIn(object_image, 35, 0), 0);
  EXPECT_GT(inkIn(object_image, 44, 2), 0);
  EXPECT_GT(inkIn(object_image, 34, 1), 0);
  EXPECT_GT(inkIn(object_image, 45, 1), 0);
  EXPECT_EQ(0, inkIn(object_image, 33, 1));
  EXPECT_EQ(0, inkIn(object_image, 46, 1));
  EXPECT_EQ(0, inkIn(object_image, 34, 0));
  EXPECT_EQ(0, inkIn(object_image, 45, 2));
}

TEST_F(ViewObjectDraw, WithoutBorderTheTextMovesToRowZeroUnframed) {
  ViewObject *p_v = new ViewObject;
  p_v->setViewString("Points");
  p_v->setBorder(false);
  const sf::Image object_image = drawn(p_v);

  DisplayManager::getInstance().swapBuffers();
  drawRow(36, 0, "Points 0"); // eight characters centred at 40
  const sf::Image expected_image = zn_test::captureWindow();
  EXPECT_TRUE(std::equal(object_image.getPixelsPtr(), object_image.getPixelsPtr() + 4 * 1024 * 768,
                         expected_image.getPixelsPtr()));
  EXPECT_GT(inkIn(object_image, 36, 0), 0);
  EXPECT_EQ(0, inkIn(object_image, 35, 1));
  EXPECT_EQ(0, inkIn(object_image, 36, 1));
}

TEST_F(ViewObjectDraw, NegativeValuesAndNoValue) {
  const struct {
    int value;
    bool draw_value;
    const char *text;
  } cases[] = {
      {-7, true, " atk -7 "},
      {5, false, " atk "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    ViewObject *p_v = new ViewObject;
    p_v->setViewString("atk");
    p_v->setValue(c.value);
    if (!c.draw_value)
      p_v->deserialize("view_draw_value:false,");
    const sf::Image object_image = drawn(p_v);
    WorldManager::getInstance().markForDelete(p_v);
    WorldManager::getInstance().update();

    const std::string text = c.text;
    const float start = 40 - static_cast<float>(text.size() / 2);
    DisplayManager::getInstance().swapBuffers();
    drawRow(start, 1, text);
    drawRow(start, 0, std::string(text.size(), '-'));
    drawRow(start, 2, std::string(text.size(), '-'));
    drawRow(start - 1, 1, "|");
    drawRow(start + static_cast<float>(text.size()), 1, "|");
    const sf::Image expected_image = zn_test::captureWindow();
    EXPECT_TRUE(std::equal(object_image.getPixelsPtr(),
                           object_image.getPixelsPtr() + 4 * 1024 * 768,
                           expected_image.getPixelsPtr()));
  }
}

TEST_F(ViewObjectDraw, StaysOnScreenWhenTheViewMoves) {
  WorldManager &world = WorldManager::getInstance();
  world.setBoundary(Box(Vector(0, 0), 300, 100));
  ViewObject *p_v = new ViewObject;
  p_v->setViewString("Points");
  const sf::Image at_origin = drawn(p_v);
  world.setView(Box(Vector(120, 40), 80, 24));
  const sf::Image moved = drawn(p_v);
  EXPECT_GT(inkIn(moved, 36, 1), 0);
  EXPECT_TRUE(std::equal(at_origin.getPixelsPtr(), at_origin.getPixelsPtr() + 4 * 1024 * 768,
                         moved.getPixelsPtr()));
}

} // namespace

namespace {

// How the frame looks by charset and view_frame_style: box-drawing lines only where
// both ask for them; everywhere else the dashes and bars.
struct FrameCase {
  const char *name;
  const char *settings;
  const char *expected;
};

class ViewObjectFrameStyle : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ViewObjectFrameStyle, FrameCharactersFollowCharsetAndStyle) {
  ASSERT_EQ(0, zn_test::startDisplay(std::string("display_backend:memory,") + GetParam().settings +
                                     "window_horizontal_pixels:160,window_vertical_pixels:48,"
                                     "window_horizontal_chars:20,window_vertical_chars:3,"));
  WorldManager &world = WorldManager::getInstance();
  ASSERT_EQ(0, world.startUp());
  world.setBoundary(Box(Vector(0, 0), 20, 3));
  world.setView(Box(Vector(0, 0), 20, 3));
  ViewObject *p_v = new ViewObject;
  p_v->setViewString("Hp");
  DisplayManager &display = DisplayManager::getInstance();
  p_v->draw();
  display.swapBuffers();
  // " Hp 0 " from column 7 to 12, the frame from column 6 to 13.
  EXPECT_EQ(GetParam().expected, display.captureText());
  world.shutDown();
  display.shutDown();
}

const char *const BOX_FRAME = "      ┌──────┐      \n"
                              "      │ Hp 0 │      \n"
                              "      └──────┘      ";
const char *const DASH_FRAME = "       ------       \n"
                               "      | Hp 0 |      \n"
                               "       ------       ";

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewObjectFrameStyle,
    ::testing::Values(
        FrameCase{"Cp437Lines", "charset:cp437,view_frame_style:lines,", BOX_FRAME},
        FrameCase{"Cp437Default", "charset:cp437,", DASH_FRAME},
        FrameCase{"Cp437Dashes", "charset:cp437,view_frame_style:dashes,", DASH_FRAME},
        FrameCase{"Latin1KeepsDashes", "charset:latin1,view_frame_style:lines,", DASH_FRAME}),
    [](const ::testing::TestParamInfo<FrameCase> &info) { return info.param.name; });

} // namespace
