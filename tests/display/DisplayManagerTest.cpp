/*
 * Tests the display manager's start-up and shut-down rules, headless mode, colour conversion and
 * drawing in a real window that is read back as pixels. Window tests run through the DisplayWindow
 * fixture, which skips when there is no X display and records the renderer's background colour,
 * and they check pixel counts inside cellRect rectangles of the captured image. Many tests point
 * the log at a temporary file and search it for exact messages, so the log text is part of what
 * they check. The default grid, as the conversion test shows, is 80 columns on 1024 x 768 pixels,
 * giving cells of 12.8 x 32 pixels.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/WindowRenderer.h>

using namespace zn;
using zn_test::captureWindow;
using zn_test::cellRect;
using zn_test::countPixels;
using zn_test::isNear;
using zn_test::isRed;
using zn_test::readFile;
using zn_test::startDisplay;

// The windowing library aborts the process when it cannot reach a display, so the
// display manager must find out first and fail its start-up instead.
TEST(DisplayStartUp, UnreachableDisplayFailsWithoutAborting) {
  // The test relies on no server answering on that display, so start-up must fail.
  setenv("DISPLAY", ":4242", 1);
  std::string log_path;
  // startDisplay returns -1 here and fills log_path with the log file it used.
  EXPECT_EQ(-1, startDisplay("", &log_path));
  EXPECT_FALSE(DisplayManager::getInstance().isStarted());
  EXPECT_EQ(nullptr, DisplayManager::getInstance().getWindow());
  EXPECT_NE(std::string::npos,
            readFile(log_path).find("DisplayManager::startUp(): Error! Unable to open the display "
                                    "':4242'."));
}

namespace {

// The search resumes one character after each match, so overlapping matches are each counted.
int occurrences(const std::string &text, const std::string &what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    count++;
  return count;
}

} // namespace

// Headless mode with the default grid: 10 cells are 10 x 12.8 = 128 pixels, and 2 rows are 2 x 32
// = 64 pixels.
TEST(DisplayConversion, SpacesAndPixelsWithDefaultGrid) {
  ASSERT_EQ(0, startDisplay("headless:true,"));
  Vector pixels = spacesToPixels(Vector(10, 2));
  EXPECT_FLOAT_EQ(128.0f, pixels.getX());
  EXPECT_FLOAT_EQ(64.0f, pixels.getY());
  Vector spaces = pixelsToSpaces(Vector(128, 64));
  EXPECT_FLOAT_EQ(10.0f, spaces.getX());
  EXPECT_FLOAT_EQ(2.0f, spaces.getY());
  // Not rounded to whole cells.
  spaces = pixelsToSpaces(Vector(130, 70));
  // 130 / 12.8 = 10.15625 and 70 / 32 = 2.1875, with the fractions kept.
  EXPECT_FLOAT_EQ(10.15625f, spaces.getX());
  EXPECT_FLOAT_EQ(2.1875f, spaces.getY());
  EXPECT_FLOAT_EQ(12.8f, charWidth());
  EXPECT_FLOAT_EQ(32.0f, charHeight());
}

// A headless start reports itself started, has no window and takes its grid from the
// configuration.
TEST(DisplayHeadless, StartsWithoutWindowAndRefusesDrawingSilently) {
  std::string log_path;
  ASSERT_EQ(0, startDisplay("headless:true,window_horizontal_chars:100,"
                            "window_vertical_chars:30,",
                            &log_path));
  DisplayManager &display = DisplayManager::getInstance();
  EXPECT_TRUE(display.isStarted());
  EXPECT_EQ(nullptr, display.getWindow());
  EXPECT_EQ(100, display.getHorizontalChars());
  EXPECT_EQ(30, display.getVerticalChars());

  // Every drawing call returns -1, and comparing the log before and after shows that none of these
  // calls, including flush, wrote anything.
  std::string before = readFile(log_path);
  EXPECT_EQ(-1, display.drawCh(Vector(1, 1), 'x', RED));
  EXPECT_EQ(-1, display.drawCh(Vector(1, 1), 'x', 1, 2, 3));
  EXPECT_EQ(-1, display.drawString(Vector(1, 1), "abc", LEFT_JUSTIFIED, RED));
  EXPECT_EQ(-1, display.swapBuffers());
  display.flush();
  EXPECT_EQ(before, readFile(log_path));
}

// Unlike the headless case, each refused call before start-up logs one message, so the four calls
// give four occurrences.
TEST(DisplayLifecycle, DrawingBeforeStartUpIsRefusedWithMessage) {
  std::string log_path = zn_test::makeTempDir() + "/test.log";
  setenv("ZINTAR_LOG", log_path.c_str(), 1);
  LogManager::getInstance().startUp();
  LogManager::getInstance().setFlush(true);
  DisplayManager &display = DisplayManager::getInstance();
  EXPECT_EQ(-1, display.drawCh(Vector(1, 1), 'x', RED));
  EXPECT_EQ(-1, display.drawCh(Vector(1, 1), 'x', 1, 2, 3));
  EXPECT_EQ(-1, display.drawString(Vector(1, 1), "abc", CENTER_JUSTIFIED, RED));
  EXPECT_EQ(-1, display.swapBuffers());
  EXPECT_EQ(4, occurrences(readFile(log_path), "DisplayManager not started!"));
}

// A second startUp returns 0 but ignores the newly loaded 40 columns and keeps the default 80.
TEST(DisplayLifecycle, SecondStartUpReportsAndKeepsState) {
  std::string log_path;
  ASSERT_EQ(0, startDisplay("headless:true,", &log_path));
  Config::getInstance().loadConfig("window_horizontal_chars:40,");
  EXPECT_EQ(0, DisplayManager::getInstance().startUp());
  EXPECT_EQ(80, DisplayManager::getInstance().getHorizontalChars());
  EXPECT_NE(std::string::npos,
            readFile(log_path).find("DisplayManager::startUp(): Already started."));
}

TEST(DisplayLifecycle, ShutDownStopsAndDrawingThenFails) {
  ASSERT_EQ(0, startDisplay("headless:true,"));
  DisplayManager::getInstance().shutDown();
  EXPECT_FALSE(DisplayManager::getInstance().isStarted());
  EXPECT_EQ(-1, DisplayManager::getInstance().drawCh(Vector(0, 0), 'a', RED));
}

// A grid without cells cannot be configured: the value is refused and the display
// starts with the default grid.
TEST(DisplayLifecycle, GridWithoutCellsIsRefusedByTheConfiguration) {
  // A zero column count is refused by the configuration, yet start-up still succeeds with the
  // default of 80 columns.
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  std::string log_path;
  EXPECT_EQ(0, startDisplay("window_horizontal_chars:0,", &log_path));
  EXPECT_TRUE(DisplayManager::getInstance().isStarted());
  EXPECT_EQ(DisplayManager::getInstance().getHorizontalChars(), 80);
  EXPECT_NE(std::string::npos,
            readFile(log_path).find("window_horizontal_chars:0 is out of range"));
  DisplayManager::getInstance().shutDown();
}

TEST(DisplayColor, ColorToRGBTable) {
  struct Case {
    Color color;
    unsigned char r, g, b;
  };
  const Case cases[] = {
      {BLACK, 0, 0, 0},  {RED, 255, 0, 0},       {GREEN, 0, 255, 0},  {YELLOW, 255, 255, 0},
      {BLUE, 0, 0, 255}, {MAGENTA, 255, 0, 255}, {CYAN, 0, 255, 255}, {WHITE, 255, 255, 255},
  };
  for (const Case &c : cases) {
    // The outputs are seeded with 7, a value no row of the table expects, so an output the call
    // leaves unset fails the check.
    unsigned char r = 7, g = 7, b = 7;
    colorToRGB(c.color, r, g, b);
    EXPECT_EQ(c.r, r) << "colour " << c.color;
    EXPECT_EQ(c.g, g) << "colour " << c.color;
    EXPECT_EQ(c.b, b) << "colour " << c.color;
    EXPECT_EQ(sf::Color(c.r, c.g, c.b, 255), colorToSFML(c.color)) << "colour " << c.color;
  }
}

// The value 8 is CUSTOM: colorToRGB skips it without logging, and colorToSFML logs it as CUSTOM; 9
// and 15 are logged as unsupported, and every value leaves the outputs unchanged and gives white.
TEST(DisplayColor, CustomAndUnknownColoursLeaveOutputsAndGiveWhite) {
  std::string log_path = zn_test::makeTempDir() + "/test.log";
  setenv("ZINTAR_LOG", log_path.c_str(), 1);
  LogManager::getInstance().startUp();
  LogManager::getInstance().setFlush(true);
  LogManager::getInstance().setLogLevel(5);

  // CUSTOM, and numbers in the enumeration's range that name no colour (a number outside
  // that range is no Color at all).
  for (int value : {8, 9, 15}) {
    // Three distinct seeds, so an output that was overwritten shows up.
    unsigned char r = 1, g = 2, b = 3;
    colorToRGB(static_cast<Color>(value), r, g, b);
    EXPECT_EQ(1, r);
    EXPECT_EQ(2, g);
    EXPECT_EQ(3, b);
    EXPECT_EQ(sf::Color::White, colorToSFML(static_cast<Color>(value)));
  }
  std::string log = readFile(log_path);
  EXPECT_NE(std::string::npos, log.find("colorToRGB(): Color 9 not supported."));
  EXPECT_NE(std::string::npos, log.find("colorToRGB(): Color 15 not supported."));
  EXPECT_EQ(std::string::npos, log.find("colorToRGB(): Color 8"));
  EXPECT_NE(std::string::npos, log.find("colorToSFML(): Color is CUSTOM."));
  EXPECT_NE(std::string::npos, log.find("colorToSFML(): Color 9 not supported."));
}

// Window tests: everything is drawn into the real window and read back.
class DisplayWindow : public ::testing::Test {
protected:
  // Each window test starts the display with the default configuration and records the background
  // colour the renderer clears to.
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(0, startDisplay("", &log_path));
    display = &DisplayManager::getInstance();
    ASSERT_NE(nullptr, display->getWindow());
    background = display->getWindowRenderer()->getBackgroundColor();
  }

  // Tolerance 0 means the pixel must match the background colour exactly.
  bool isBackground(sf::Color c) const { return isNear(c, background, 0); }

  DisplayManager *display = nullptr;
  sf::Color background;
  std::string log_path;
};

// These are the defaults: a 1024 x 768 window, a character size of 25 and a black background.
TEST_F(DisplayWindow, OpensWindowOfConfiguredSizeAndTitleFont) {
  sf::Vector2u size = display->getWindow()->getSize();
  EXPECT_EQ(1024u, size.x);
  EXPECT_EQ(768u, size.y);
  EXPECT_EQ(25u, display->getCharacterSize());
  EXPECT_EQ(sf::Color::Black, background);
}

TEST_F(DisplayWindow, RedCharacterFillsItsCellAndLeavesSurroundings) {
  ASSERT_EQ(0, display->drawCh(Vector(10, 5), 'W', RED));
  sf::Image image = captureWindow();
  sf::IntRect cell = cellRect(10, 5);
  EXPECT_GT(countPixels(image, cell, isRed), 20);
  // Two cells away on either side and a row above or below stay untouched.
  for (sf::IntRect other : {cellRect(8, 5), cellRect(12, 5), cellRect(10, 3), cellRect(10, 7)})
    EXPECT_EQ(other.width * other.height,
              countPixels(image, other, [&](sf::Color c) { return isBackground(c); }));
  // Nothing red anywhere else.
  sf::IntRect around(cell.left - 8, cell.top - 8, cell.width + 16, cell.height + 16);
  EXPECT_EQ(countPixels(image, sf::IntRect(0, 0, 1024, 768), isRed),
            countPixels(image, around, isRed));
}

TEST_F(DisplayWindow, RgbFormDrawsExactColour) {
  // The RGB overload must produce exactly the given colour, with tolerance 0.
  ASSERT_EQ(0, display->drawCh(Vector(3, 3), '#', 10, 200, 30));
  sf::Image image = captureWindow();
  EXPECT_GT(countPixels(image, cellRect(3, 3),
                        [](sf::Color c) { return isNear(c, sf::Color(10, 200, 30), 0); }),
            10);
}

TEST_F(DisplayWindow, LaterCharacterCoversEarlierOne) {
  ASSERT_EQ(0, display->drawCh(Vector(20, 10), 'M', RED));
  ASSERT_EQ(0, display->drawCh(Vector(20, 10), 'o', GREEN));
  sf::Image image = captureWindow();
  sf::IntRect cell = cellRect(20, 10);
  EXPECT_EQ(0, countPixels(image, cell, isRed));
  EXPECT_GT(countPixels(image, cell, [](sf::Color c) { return c.g > 200 && c.r < 40; }), 10);

  // A blank paints only the cell background, which still hides what was there.
  ASSERT_EQ(0, display->drawCh(Vector(30, 10), 'M', RED));
  // The blank is drawn in red, yet it leaves no red pixels, so a blank draws only its background
  // and no glyph.
  ASSERT_EQ(0, display->drawCh(Vector(30, 10), ' ', RED));
  image = captureWindow();
  EXPECT_EQ(0, countPixels(image, cellRect(30, 10), isRed));
}

TEST_F(DisplayWindow, CellBackgroundUsesConfiguredColour) {
  // Restarting after loading a blue background makes the renderer pick up the new colour.
  DisplayManager::getInstance().shutDown();
  Config::getInstance().loadConfig("window_background_color:blue,");
  ASSERT_EQ(0, DisplayManager::getInstance().startUp());
  ASSERT_EQ(sf::Color::Blue, display->getWindowRenderer()->getBackgroundColor());
  // The window is black until the first clear; a cell paints its blue background.
  display->getWindow()->clear(sf::Color::Black);
  ASSERT_EQ(0, display->drawCh(Vector(5, 5), ' ', WHITE));
  sf::Image image = captureWindow();
  // The background rectangle sits a tenth of a cell left and a fifth of a cell down.
  float left = 5 * 12.8f - 1.28f, top = 5 * 32.0f + 6.4f;
  // For cell (5, 5), left = 64 - 1.28 = 62.72 and top = 160 + 6.4 = 166.4, so the rectangle starts
  // at (63, 167); being 10 x 30 pixels and one pixel in from each edge, it leaves out pixels the
  // background only partly covers.
  sf::IntRect inner(static_cast<int>(left) + 1, static_cast<int>(top) + 1, 10, 30);
  EXPECT_EQ(inner.width * inner.height,
            countPixels(image, inner, [](sf::Color c) { return isNear(c, sf::Color::Blue, 0); }));
  // The background of row 5 starts at 166.4, so the top 150 rows must hold no blue at all.
  EXPECT_EQ(0,
            countPixels(image, sf::IntRect(0, 0, 1024, 150), [](sf::Color c) { return c.b > 0; }));
}

TEST_F(DisplayWindow, StringsAreJustifiedAboutPosition) {
  struct Case {
    std::string text;
    Justification just;
    int first_cell;
  };
  // At x = 40, five cells left-justified start at 40, centred start at 40 - 5 / 2 = 38, and
  // right-justified start at 40 - 5 = 35; four cells centred start at 40 - 4 / 2 = 38.
  const Case cases[] = {
      {"WWWWW", LEFT_JUSTIFIED, 40},
      {"WWWWW", CENTER_JUSTIFIED, 38},
      {"WWWWW", RIGHT_JUSTIFIED, 35},
      {"WWWW", CENTER_JUSTIFIED, 38},
  };
  for (const Case &c : cases) {
    display->getWindow()->clear(background);
    ASSERT_EQ(0, display->drawString(Vector(40, 12), c.text, c.just, RED));
    sf::Image image = captureWindow();
    int length = static_cast<int>(c.text.size());
    for (int i = 0; i < length; i++)
      EXPECT_GT(countPixels(image, cellRect(c.first_cell + i, 12), isRed), 10)
          << c.text << " justification " << c.just << " cell " << c.first_cell + i;
    // The cells right next to the string are skipped, since a glyph may overhang into them; the
    // checks look two cells away on each side.
    EXPECT_EQ(0, countPixels(image, cellRect(c.first_cell - 2, 12), isRed));
    EXPECT_EQ(0, countPixels(image, cellRect(c.first_cell + length + 1, 12), isRed));
  }
  display->getWindow()->clear(background);
  // An empty string still returns 0 and draws nothing.
  EXPECT_EQ(0, display->drawString(Vector(40, 12), "", CENTER_JUSTIFIED, RED));
  EXPECT_EQ(0, countPixels(captureWindow(), sf::IntRect(0, 0, 1024, 768), isRed));
}

TEST_F(DisplayWindow, SwapBuffersShowsAndClears) {
  ASSERT_EQ(0, display->drawCh(Vector(10, 5), 'W', RED));
  EXPECT_EQ(0, display->swapBuffers());
  // What was drawn has been shown; the surface for the next frame is clear.
  sf::Image image = captureWindow();
  EXPECT_EQ(0, countPixels(image, sf::IntRect(0, 0, 1024, 768), isRed));
  // After the swap, every pixel of the window equals the background colour exactly.
  EXPECT_EQ(1024 * 768, countPixels(image, sf::IntRect(0, 0, 1024, 768),
                                    [&](sf::Color c) { return isBackground(c); }));
}

TEST_F(DisplayWindow, FullGridOfCharactersDrawsEveryCell) {
  const int cols = display->getHorizontalChars(), rows = display->getVerticalChars();
  // Several frames, so the reused arrays are exercised after they have grown.
  for (int frame = 0; frame < 3; frame++) {
    for (int y = 0; y < rows; y++) {
      for (int x = 0; x < cols; x++) {
        ASSERT_EQ(0, display->drawCh(Vector(x, y), static_cast<char>('A' + (x + y) % 26),
                                     (x + y + frame) % 2 ? RED : GREEN));
      }
    }
    // Buffers are swapped after frames 0 and 1 only, so frame 2 stays drawn for the capture.
    if (frame < 2) {
      ASSERT_EQ(0, display->swapBuffers());
    }
  }
  sf::Image image = captureWindow();
  int missing = 0;
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < cols; x++) {
      // Frame 2 is the one on screen, so a cell is red when x + y + 2 is odd and green otherwise.
      bool red = (x + y + 2) % 2 != 0;
      auto right_colour = [red](sf::Color c) {
        return red ? isRed(c) : (c.g > 200 && c.r < 40 && c.b < 40);
      };
      if (countPixels(image, cellRect(x, y), right_colour) < 5)
        missing++;
    }
  EXPECT_EQ(0, missing);
}

TEST(DisplayStartUp, MissingFontWithoutSystemFontsFailsNamingFile) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  // An empty fontconfig file leaves no system font to fall back on, so the missing font file must
  // make start-up fail.
  setenv("FONTCONFIG_FILE", zn_test::writeEmptyFontconfig().c_str(), 1);
  std::string log_path;
  EXPECT_EQ(-1, startDisplay("font_file:no-such-font.ttf,", &log_path));
  EXPECT_FALSE(DisplayManager::getInstance().isStarted());
  EXPECT_NE(std::string::npos,
            readFile(log_path).find(
                "DisplayManager::startUp(): Unable to load font from file 'no-such-font.ttf'."));
  // A shut-down after the failed start-up still leaves no window, and the variable is removed so
  // later tests find system fonts again.
  DisplayManager::getInstance().shutDown();
  EXPECT_EQ(nullptr, DisplayManager::getInstance().getWindow());
  unsetenv("FONTCONFIG_FILE");
}

TEST(DisplayStartUp, MissingFontStartsWithTheSystemMonospacedFont) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  // Without the empty fontconfig, a system monospaced font can stand in for the missing file.
  unsetenv("FONTCONFIG_FILE");
  LogManager::getInstance().shutDown(); // the log of this test only
  std::string log_path;
  ASSERT_EQ(0, startDisplay("font_file:no-such-font.ttf,window_horizontal_chars:4,"
                            "window_vertical_chars:1,window_horizontal_pixels:80,"
                            "window_vertical_pixels:24,",
                            &log_path));
  DisplayManager &display = DisplayManager::getInstance();
  // The font draws: a glyph leaves ink.
  display.drawCh(Vector(1, 0), 'M', WHITE);
  EXPECT_GT(countPixels(captureWindow(), sf::IntRect(0, 0, 80, 24),
                        [](sf::Color c) { return c.r > 128; }),
            10);
  display.shutDown();
  LogManager::getInstance().shutDown();
  const std::string log = readFile(log_path);
  const std::string warning = "Warning! Unable to load font from file 'no-such-font.ttf'; using "
                              "the system font '";
  const std::size_t at = log.find(warning);
  ASSERT_NE(std::string::npos, at) << log;
  // The first and last matches are at the same place only when the warning appears exactly once.
  EXPECT_EQ(log.find("Unable to load font"), log.rfind("Unable to load font")) << "one warning";
  // The font path is the text between the end of the warning and the next quote, and it must name
  // a file that opens.
  const std::string used =
      log.substr(at + warning.size(), log.find('\'', at + warning.size()) - (at + warning.size()));
  EXPECT_TRUE(std::ifstream(used).good()) << used;
}

namespace {

// Draws a screenful of varied characters: every printable byte, rows at whole and
// fractional positions, overlapping strings, runs broken by blanks.
void drawMixedScene(DisplayManager &display) {
  const int cols = display.getHorizontalChars(), rows = display.getVerticalChars();
  // Character codes run from 33 to 126; cells where x + y is a multiple of 11 are blanks that
  // break the runs, and the last four rows are left for the strings below.
  for (int y = 0; y < rows - 4; y++)
    for (int x = 0; x < cols; x++) {
      int code = 33 + (x * 7 + y * 13) % 94;
      if ((x + y) % 11 == 0)
        code = ' ';
      display.drawCh(Vector(x, y), static_cast<char>(code), static_cast<Color>(1 + (x + y) % 7));
    }
  // The strings sit half a row off the grid, and the second overlaps the first from x = 12.
  display.drawString(Vector(10.5f, rows - 3.5f), "Half-cell {Wy|g} \xc9\xc0\xe7", LEFT_JUSTIFIED,
                     YELLOW);
  display.drawString(Vector(12, rows - 3.5f), "overdrawn", LEFT_JUSTIFIED, CYAN);
  display.drawString(Vector(cols - 1, rows - 1), "MWMWMW", RIGHT_JUSTIFIED, WHITE);
  // With a step of 0.75 cells, neighbouring characters overlap.
  for (int x = 0; x < 20; x++)
    display.drawCh(Vector(x * 0.75f, rows - 2.0f), 'W', 200, 100, 50);
}

} // namespace

// Draws the same scene with background joining turned off and then on: joining must leave fewer
// pending quads, and every pixel must match within a tolerance of 2.
TEST(DisplayBatch, JoinedBackgroundsGiveTheSamePicture) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  const char *configs[] = {
      "",
      "window_horizontal_chars:100,window_vertical_chars:30,",
      "window_horizontal_chars:40,window_vertical_chars:20,font_scale:1.3,",
      ("window_horizontal_pixels:1000,window_vertical_pixels:700,window_horizontal_chars:120,"
       "window_vertical_chars:35,font_scale:3,"),
  };
  ASSERT_EQ(0, startDisplay(""));
  DisplayManager &display = DisplayManager::getInstance();
  for (const char *config : configs) {
    display.shutDown();
    // reset before each load, so settings from an earlier configuration do not carry into the next
    // one.
    Config::getInstance().reset();
    Config::getInstance().loadConfig(config);
    ASSERT_EQ(0, display.startUp()) << config;
    sf::Image images[2];
    std::size_t quads[2];
    for (int joined = 0; joined < 2; joined++) {
      display.setJoinBackgrounds(joined == 1);
      // Clearing to the background before each pass gives both images the same starting picture.
      display.getWindow()->clear(display.getWindowRenderer()->getBackgroundColor());
      drawMixedScene(display);
      // The quad count is read before the capture, while the scene is still pending.
      quads[joined] = display.getPendingQuads();
      images[joined] = captureWindow();
    }
    EXPECT_LT(quads[1], quads[0]) << config;
    sf::Vector2u size = images[0].getSize();
    ASSERT_EQ(size, images[1].getSize());
    int differing = 0, lit = 0;
    for (unsigned y = 0; y < size.y; y++)
      for (unsigned x = 0; x < size.x; x++) {
        sf::Color a = images[0].getPixel(x, y), b = images[1].getPixel(x, y);
        differing += !isNear(a, b, 2);
        lit += a != sf::Color::Black;
      }
    EXPECT_EQ(0, differing) << config;
    // More than 10000 non-black pixels shows the scene was actually drawn, so matching images are
    // not just two empty windows.
    EXPECT_GT(lit, 10000) << config;
  }
}
