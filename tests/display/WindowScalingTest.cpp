// A window whose size changes: the grid keeps its proportions (fit, integer) or is
// stretched, centred with a border of the background colour, and the pointer goes
// through the same placement.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include "support/XInput.h"
#include <zintar/core/Config.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/WindowInputSource.h>
#include <zintar/display/WindowRenderer.h>

using namespace zn;

namespace {

// A grid of 10 x 5 cells of 20 x 20 pixels on a blue background.
const int GRID_WIDTH = 200, GRID_HEIGHT = 100;
const std::string GRID = "window_horizontal_chars:10,window_vertical_chars:5,"
                         "window_horizontal_pixels:200,window_vertical_pixels:100,"
                         "window_background_color:blue,window_style:resizable,";

// The bounding box of the pixels for which test holds; empty when none.
sf::IntRect boundsOf(const sf::Image &image, bool (*test)(sf::Color)) {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  for (unsigned int y = 0; y < image.getSize().y; y++)
    for (unsigned int x = 0; x < image.getSize().x; x++)
      if (test(image.getPixel(x, y))) {
        left = std::min(left, static_cast<int>(x));
        right = std::max(right, static_cast<int>(x));
        top = std::min(top, static_cast<int>(y));
        bottom = std::max(bottom, static_cast<int>(y));
      }
  if (right < 0)
    return sf::IntRect();
  return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

bool isGreen(sf::Color c) {
  return c.g > 200 && c.r < 60 && c.b < 60;
}
bool isRedSquare(sf::Color c) {
  return c.r > 200 && c.g < 60 && c.b < 60;
}
bool isGreenOrRed(sf::Color c) {
  return isGreen(c) || isRedSquare(c);
}

// Draws, in the grid's own pixels, the whole grid green and a 40 x 40 square red at
// (80, 30), and reads the window back.
sf::Image drawGridAndSquare() {
  DisplayManager &display = DisplayManager::getInstance();
  display.flush();
  sf::RenderWindow &window = *display.getWindow();
  sf::RectangleShape grid(sf::Vector2f(GRID_WIDTH, GRID_HEIGHT));
  grid.setFillColor(sf::Color::Green);
  window.draw(grid);
  sf::RectangleShape square(sf::Vector2f(40, 40));
  square.setPosition(80, 30);
  square.setFillColor(sf::Color::Red);
  window.draw(square);
  return zn_test::captureWindow();
}

struct ScalingCase {
  const char *name;
  const char *scaling;
  unsigned int width, height;
  sf::IntRect grid; // where the grid shows in the window
};

void PrintTo(const ScalingCase &c, std::ostream *out) {
  *out << c.name;
}

class WindowScaling : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(WindowScaling, TheGridIsPlacedAndTheSquareKeepsItsShape) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  const ScalingCase &c = GetParam();
  ASSERT_EQ(0, zn_test::startDisplay(GRID + "window_scaling:" + c.scaling + ","));
  DisplayManager &display = DisplayManager::getInstance();
  ASSERT_TRUE(zn_test::resizeWindow(c.width, c.height));
  EXPECT_TRUE(display.isWindowScaled());
  const sf::Image image = drawGridAndSquare();
  ASSERT_EQ(sf::Vector2u(c.width, c.height), image.getSize());
  const sf::IntRect grid = boundsOf(image, isGreenOrRed);
  EXPECT_EQ(c.grid, grid);
  // Everything around the grid is the background colour.
  const int blue = zn_test::countPixels(
      image, sf::IntRect(0, 0, static_cast<int>(c.width), static_cast<int>(c.height)),
      [](sf::Color p) { return p == sf::Color::Blue; });
  EXPECT_EQ(static_cast<int>(c.width * c.height) - grid.width * grid.height, blue);
  // The square scales as the grid does: square unless stretched.
  const sf::IntRect square = boundsOf(image, isRedSquare);
  const float scale_x = static_cast<float>(c.grid.width) / GRID_WIDTH;
  const float scale_y = static_cast<float>(c.grid.height) / GRID_HEIGHT;
  EXPECT_NEAR(40 * scale_x, square.width, 1.0);
  EXPECT_NEAR(40 * scale_y, square.height, 1.0);
  EXPECT_NEAR(c.grid.left + 80 * scale_x, square.left, 1.0);
  EXPECT_NEAR(c.grid.top + 30 * scale_y, square.top, 1.0);
  // Back at the grid's own size, nothing is scaled and frames may use the kept picture.
  ASSERT_TRUE(zn_test::resizeWindow(GRID_WIDTH, GRID_HEIGHT));
  EXPECT_FALSE(display.isWindowScaled());
  EXPECT_EQ(sf::IntRect(0, 0, GRID_WIDTH, GRID_HEIGHT),
            boundsOf(drawGridAndSquare(), isGreenOrRed));
  display.shutDown();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowScaling,
    ::testing::Values(
        // 300 x 200: 1.5 times, 25 pixels above and below.
        ScalingCase{"FitLarger", "fit", 300, 200, sf::IntRect(0, 25, 300, 150)},
        // 120 x 100: 0.6 times, 20 pixels above and below.
        ScalingCase{"FitSmaller", "fit", 120, 100, sf::IntRect(0, 20, 120, 60)},
        // 500 x 260 would fit 2.5 times: twice, centred.
        ScalingCase{"IntegerLarger", "integer", 500, 260, sf::IntRect(50, 30, 400, 200)},
        // Smaller than the grid no whole multiple fits: as "fit".
        ScalingCase{"IntegerSmaller", "integer", 120, 100, sf::IntRect(0, 20, 120, 60)},
        ScalingCase{"StretchLarger", "stretch", 300, 200, sf::IntRect(0, 0, 300, 200)},
        ScalingCase{"StretchSmaller", "stretch", 100, 80, sf::IntRect(0, 0, 100, 80)}),
    [](const ::testing::TestParamInfo<ScalingCase> &info) { return info.param.name; });

// Real clicks after a resize to 500 x 260 in "fit" (2.5 times would be 500 x 250: five
// pixels of border above and below): a click lands on the cell under the pointer, and
// one in the border is not reported.
TEST(SerialWindowScaling, AClickAfterAResizeArrivesAtTheCellUnderThePointer) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  zn_test::XInput x;
  ASSERT_TRUE(x.isOpen());
  ASSERT_EQ(0, zn_test::startDisplay(GRID));
  DisplayManager &display = DisplayManager::getInstance();
  ASSERT_TRUE(x.focus(*display.getWindow()));
  ASSERT_TRUE(zn_test::resizeWindow(500, 260));
  WindowInputSource source;
  InputReport report;
  while (source.pollInput(report)) {
  }
  // Cell (3, 2) spans window pixels 150 to 200 across and 105 to 155 down.
  const struct {
    int x, y;
    bool inside;
    float column, row;
  } clicks[] = {{175, 130, true, 3.5f, 2.5f},
                {151, 106, true, 3.02f, 2.02f},
                {499, 254, true, 9.98f, 4.98f},
                {250, 2, false, 0, 0},
                {250, 257, false, 0, 0}};
  for (const auto &click : clicks) {
    SCOPED_TRACE(std::to_string(click.x) + "," + std::to_string(click.y));
    ASSERT_TRUE(x.movePointer(click.x, click.y));
    ASSERT_TRUE(x.buttonDown(1));
    ASSERT_TRUE(x.buttonUp(1));
    bool clicked = false;
    for (int attempt = 0; attempt < 50 && !clicked; attempt++) {
      while (source.pollInput(report))
        if (report.kind == InputKind::MOUSE_CLICK) {
          clicked = true;
          EXPECT_NEAR(click.column, report.position.getX(), 0.01);
          EXPECT_NEAR(click.row, report.position.getY(), 0.01);
        }
      if (!click.inside && attempt >= 10)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(click.inside, clicked);
  }
  display.shutDown();
}

struct ChordCase {
  const char *text;
  bool valid;
  int key;
  bool alt, control, shift;
};

TEST(FullscreenToggleKey, ChordsAreParsedAndBadOnesRefused) {
  const ChordCase cases[] = {
      {"alt+enter", true, RETURN, true, false, false},
      {"Ctrl+Shift+F", true, F, false, true, true},
      {"control+f11", true, F11, false, true, false},
      {"f11", true, F11, false, false, false},
      {"none", true, UNDEFINED_KEY, false, false, false},
      {"alt+alt+enter", false, 0, false, false, false},
      {"meta+enter", false, 0, false, false, false},
      {"alt+", false, 0, false, false, false},
      {"", false, 0, false, false, false},
      {"alt+enterprise", false, 0, false, false, false},
  };
  for (const ChordCase &c : cases) {
    SCOPED_TRACE(c.text);
    KeyChord chord;
    chord.key = Q; // untouched when refused
    ASSERT_EQ(c.valid, parseKeyChord(c.text, chord));
    if (!c.valid) {
      EXPECT_EQ(Q, chord.key);
      continue;
    }
    EXPECT_EQ(c.key, chord.key);
    EXPECT_EQ(c.alt, chord.alt);
    EXPECT_EQ(c.control, chord.control);
    EXPECT_EQ(c.shift, chord.shift);
  }
}

// Polls the window's input until the condition holds (or about two seconds pass);
// whether any key press reached the game meanwhile is noted.
bool pollUntil(WindowInputSource &source, const std::function<bool()> &done, bool &key_pressed) {
  for (int attempt = 0; attempt < 200; attempt++) {
    InputReport report;
    while (source.pollInput(report))
      if (report.kind == InputKind::KEY_PRESS && report.key == RETURN)
        key_pressed = true;
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(SerialFullscreenToggle, AltEnterSwitchesToFullScreenAndBackKeepingTheGrid) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  zn_test::XInput x;
  ASSERT_TRUE(x.isOpen());
  ASSERT_EQ(0, zn_test::startDisplay(GRID + "window_title:Toggled,"));
  DisplayManager &display = DisplayManager::getInstance();
  sf::RenderWindow &window = *display.getWindow();
  ASSERT_TRUE(x.focus(window));
  WindowInputSource source;
  const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
  bool enter_reached_game = false;

  ASSERT_TRUE(x.keyDown("Alt_L"));
  ASSERT_TRUE(x.tap("Return"));
  ASSERT_TRUE(x.keyUp("Alt_L"));
  ASSERT_TRUE(pollUntil(
      source, [&] { return window.getSize() == sf::Vector2u(desktop.width, desktop.height); },
      enter_reached_game));
  EXPECT_TRUE(display.isFullscreen());
  EXPECT_FALSE(enter_reached_game);
  // The grid fits the screen, centred: 6.4 times on a 1280 x 1024 screen.
  display.swapBuffers();
  const float scale = std::min(desktop.width / 200.0f, desktop.height / 100.0f);
  const int width = static_cast<int>(std::round(200 * scale));
  const int height = static_cast<int>(std::round(100 * scale));
  EXPECT_EQ(sf::IntRect((static_cast<int>(desktop.width) - width) / 2,
                        (static_cast<int>(desktop.height) - height) / 2, width, height),
            boundsOf(drawGridAndSquare(), isGreenOrRed));
  EXPECT_EQ(10, display.getHorizontalChars());

  ASSERT_TRUE(x.focus(window));
  ASSERT_TRUE(x.keyDown("Alt_L"));
  ASSERT_TRUE(x.tap("Return"));
  ASSERT_TRUE(x.keyUp("Alt_L"));
  ASSERT_TRUE(pollUntil(
      source, [&] { return window.getSize() == sf::Vector2u(200, 100); }, enter_reached_game));
  EXPECT_FALSE(display.isFullscreen());
  EXPECT_FALSE(enter_reached_game);
  display.swapBuffers();
  EXPECT_FALSE(display.isWindowScaled());
  EXPECT_EQ(sf::IntRect(0, 0, 200, 100), boundsOf(drawGridAndSquare(), isGreenOrRed));
  // The window made again keeps its title.
  EXPECT_TRUE(x.focusNamed("Toggled", 3));

  // Enter alone is the game's.
  ASSERT_TRUE(x.tap("Return"));
  ASSERT_TRUE(pollUntil(
      source, [&] { return enter_reached_game; }, enter_reached_game));
  EXPECT_FALSE(display.isFullscreen());
  display.shutDown();
}

TEST(WindowScalingSetting, NamesAndTheirDefault) {
  zn_test::makeTempDir();
  Config &config = Config::getInstance();
  config.reset();
  EXPECT_EQ(WINDOW_SCALING_FIT, config.getWindowScaling());
  config.loadConfig("window_scaling:integer,window_style:resizable,");
  EXPECT_EQ(WINDOW_SCALING_INTEGER, config.getWindowScaling());
  EXPECT_EQ(WINDOW_STYLE_TITLEBAR | WINDOW_STYLE_CLOSE | WINDOW_STYLE_RESIZE,
            config.getWindowStyle());
  config.loadConfig("window_scaling:zoom,");
  EXPECT_EQ(WINDOW_SCALING_FIT, config.getWindowScaling());
  EXPECT_EQ(DEFAULT_FULLSCREEN_TOGGLE_KEY, config.getFullscreenToggleKey());
  config.reset();
}

} // namespace
