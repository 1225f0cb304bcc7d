// The frame as a grid of cells: where characters land, what is read back as text and
// cells, the memory backend that keeps only the grid, the frame log, and pictures of
// the window.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>

using namespace zn;

namespace {

// A 10 x 4 grid of 10 x 10 pixel cells on a blue background.
const std::string SMALL_GRID = "window_horizontal_chars:10,window_vertical_chars:4,"
                               "window_horizontal_pixels:100,window_vertical_pixels:40,"
                               "window_background_color:blue,";

// One grid row with nothing drawn: ten spaces, the width SMALL_GRID sets.
const std::string BLANK_ROW(10, ' ');

// Returns one row of a captured frame. at() throws std::out_of_range for a row past the last, so a
// short capture fails the test instead of indexing past the end.
std::string rowOf(const std::string &text, int row) {
  return zn_test::splitLines(text).at(static_cast<std::size_t>(row));
}

// Each test starts the display with the memory backend on the 10 x 4 grid. It keeps the log path
// that startDisplay reports so tests can search the log.
class MemoryGrid : public ::testing::Test {
protected:
  void SetUp() override {
    unsetenv("DISPLAY"); // the memory backend needs no X server
    ASSERT_EQ(0, zn_test::startDisplay("display_backend:memory," + SMALL_GRID, &log_path));
  }
  DisplayManager &display = DisplayManager::getInstance();
  std::string log_path;
};

TEST_F(MemoryGrid, DrawsAndPresentsWithoutAWindow) {
  EXPECT_EQ(nullptr, display.getWindow());
  EXPECT_FALSE(display.hasWindow());
  // drawCh returns 0 even with no window, because the memory backend still writes the character
  // into the grid being drawn.
  EXPECT_EQ(0, display.drawCh(Vector(2, 1), 'A', RED));
  // Only a presented frame is read back.
  EXPECT_EQ(BLANK_ROW, rowOf(display.captureText(), 1));
  // swapBuffers presents the drawn grid, and captureText reads only the presented one: exactly
  // four rows.
  EXPECT_EQ(0, display.swapBuffers());
  EXPECT_EQ("  A       ", rowOf(display.captureText(), 1));
  EXPECT_EQ(4u, zn_test::splitLines(display.captureText()).size());
  // The next frame starts empty.
  EXPECT_EQ(0, display.swapBuffers());
  EXPECT_EQ(BLANK_ROW, rowOf(display.captureText(), 1));
  // With no window there is nothing to picture, so the screenshot request fails with -1.
  EXPECT_EQ(-1, display.saveScreenshot("/tmp/never.png"));
}

// One position to draw at and the cell it should land in. Column and row are -1 when nothing may
// appear anywhere.
struct Landing {
  float x, y;
  int column, row; // -1: clipped
};

// Positions round to the nearest cell, with halves going up. 2.4 lands in column 2 and 2.5 in
// column 3. -0.5 lands in column 0, but -0.6 rounds to -1 and is clipped. 9.5 rounds to column 10
// and 3.5 to row 4, each one past the grid. NaN and 1e30 are clipped too.
TEST_F(MemoryGrid, ACharacterLandsInTheCellWhoseCentreIsNearest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Landing cases[] = {
      {2.4f, 1.0f, 2, 1},   {2.5f, 1.0f, 3, 1},    {-0.5f, 0.0f, 0, 0},  {-0.6f, 0.0f, -1, -1},
      {9.49f, 3.49f, 9, 3}, {9.5f, 0.0f, -1, -1},  {0.0f, 3.5f, -1, -1}, {nan, 1.0f, -1, -1},
      {1.0f, nan, -1, -1},  {1e30f, 1.0f, -1, -1},
  };
  // Each case is drawn and presented on its own. Every presented frame starts empty, so the
  // capture holds at most this case's asterisk.
  for (const Landing &landing : cases) {
    display.drawCh(Vector(landing.x, landing.y), '*', WHITE);
    display.swapBuffers();
    const std::string text = display.captureText();
    SCOPED_TRACE(std::to_string(landing.x) + ", " + std::to_string(landing.y));
    if (landing.column < 0) {
      // A clipped case must leave no asterisk anywhere in the frame, not only in one row.
      EXPECT_EQ(std::string::npos, text.find('*')) << text;
      continue;
    }
    std::string expected = BLANK_ROW;
    expected[static_cast<std::size_t>(landing.column)] = '*';
    EXPECT_EQ(expected, rowOf(text, landing.row));
  }
}

// A second draw in the same cell replaces both the character and its colour. The background stays
// the one set by window_background_color.
TEST_F(MemoryGrid, CellsKeepTheLastCharacterAndItsColours) {
  display.drawCh(Vector(4, 2), 'x', GREEN);
  // The three integers give the foreground's red, green and blue, read back as CellColor{10, 20,
  // 30}.
  display.drawCh(Vector(4, 2), 'y', 10, 20, 30);
  display.drawString(Vector(8, 3), "abcd", LEFT_JUSTIFIED, YELLOW); // runs off the edge
  display.swapBuffers();
  const Cell cell = display.getCell(4, 2);
  EXPECT_EQ('y', cell.ch);
  EXPECT_EQ((CellColor{10, 20, 30}), cell.color);
  EXPECT_EQ((CellColor{0, 0, 255}), cell.background);
  // Left-justified from column 8, 'a' and 'b' fill columns 8 and 9. 'c' and 'd' would fall in
  // columns 10 and 11 and are dropped.
  EXPECT_EQ("        ab", rowOf(display.captureText(), 3));
  EXPECT_EQ((CellColor{255, 255, 0}), display.getCell(9, 3).color);
  // A cell never drawn holds a space on the configured blue background.
  const Cell blank = display.getCell(0, 0);
  EXPECT_EQ(' ', blank.ch);
  EXPECT_EQ((CellColor{0, 0, 255}), blank.background);
}

// getCell returns the byte as drawn, while captureText gives the character it shows. Each of the
// two high bytes reads back as two bytes, so the row is twelve bytes for ten cells. A byte with no
// glyph reads back as a space.
TEST_F(MemoryGrid, BytesAboveAsciiReadBackAsTheCharactersTheyShow) {
  display.drawCh(Vector(0, 0), static_cast<char>(0xe9), WHITE); // Latin-1 e acute
  display.drawCh(Vector(1, 0), static_cast<char>(0xb0), WHITE); // degree sign
  display.drawCh(Vector(2, 0), '\x01', WHITE);                  // no glyph: a blank
  display.swapBuffers();
  EXPECT_EQ("\xc3\xa9\xc2\xb0        ", rowOf(display.captureText(), 0));
  // The glyphless byte is still kept in the cell; only the text capture shows it as blank.
  EXPECT_EQ('\x01', display.getCell(2, 0).ch);
}

TEST_F(MemoryGrid, CellsOutsideTheGridAreBlankWithAWarning) {
  display.drawCh(Vector(0, 0), 'q', WHITE);
  display.swapBuffers();
  // Each position lies past a different edge of the 10 x 4 grid, and every one reads back as a
  // space.
  for (const auto &outside : {std::make_pair(-1, 0), std::make_pair(10, 0), std::make_pair(0, 4),
                              std::make_pair(0, -7)}) {
    const Cell cell = display.getCell(outside.first, outside.second);
    EXPECT_EQ(' ', cell.ch);
  }
  // The log is shut down before its file is read, so the file is read only after logging has
  // stopped.
  LogManager::getInstance().shutDown();
  const std::string log = zn_test::readFile(log_path);
  EXPECT_NE(std::string::npos,
            log.find("DisplayManager::getCell(): Warning! Cell (10, 0) is outside the 10x4 grid."));
}

// With headless:true, drawing and presenting are refused with -1. captureText still returns the
// full grid of spaces: four rows joined by newlines, with none after the last.
TEST(HeadlessGrid, NothingIsDrawnAndTheGridStaysBlank) {
  ASSERT_EQ(0, zn_test::startDisplay("headless:true," + SMALL_GRID));
  DisplayManager &display = DisplayManager::getInstance();
  EXPECT_EQ(-1, display.drawCh(Vector(1, 1), 'z', WHITE));
  EXPECT_EQ(-1, display.swapBuffers());
  EXPECT_EQ(BLANK_ROW + "\n" + BLANK_ROW + "\n" + BLANK_ROW + "\n" + BLANK_ROW,
            display.captureText());
  EXPECT_EQ(-1, display.saveScreenshot("/tmp/never.png"));
}

// The config is loaded before the log starts, yet the unknown backend's warning must appear in the
// log file once the log has started and stopped. The setting itself falls back to the window
// backend.
TEST(DisplayBackendSetting, AnUnknownBackendWarnsAndKeepsTheWindow) {
  const std::string dir = zn_test::useTempLogAndConfig();
  Config::getInstance().loadConfig("display_backend:paper,");
  EXPECT_EQ(DISPLAY_BACKEND_WINDOW, Config::getInstance().getDisplayBackend());
  LogManager::getInstance().startUp();
  LogManager::getInstance().shutDown();
  EXPECT_NE(
      std::string::npos,
      zn_test::readFile(dir + "/test.log")
          .find("display_backend:paper is not a backend (allowed: window, memory, terminal)"));
}

TEST(DisplayBackendSetting, TerminalSettingsAndTheirDefaults) {
  const std::string dir = zn_test::useTempLogAndConfig();
  Config &config = Config::getInstance();
  // These are the defaults before any config is loaded: a release time of 150, right Shift named
  // tab, and left Shift with no name at all.
  EXPECT_EQ(150, config.getTerminalReleaseTime());
  EXPECT_EQ("tab", config.getTerminalKey("terminal_key_right_shift"));
  EXPECT_EQ("", config.getTerminalKey("terminal_key_left_shift"));
  // Loaded values replace the defaults, and none is kept as a literal name.
  config.loadConfig("display_backend:terminal,terminal_release_time:80,"
                    "terminal_key_right_shift:none,terminal_key_pause:f9,");
  EXPECT_EQ(DISPLAY_BACKEND_TERMINAL, config.getDisplayBackend());
  EXPECT_EQ(80, config.getTerminalReleaseTime());
  EXPECT_EQ("none", config.getTerminalKey("terminal_key_right_shift"));
  EXPECT_EQ("f9", config.getTerminalKey("terminal_key_pause"));
  // A release time of 5 is below the accepted range, so the default 150 is used instead.
  config.loadConfig("terminal_release_time:5,");
  EXPECT_EQ(150, config.getTerminalReleaseTime()) << "below the range gives the default";
  // reset() brings back the defaults, so right Shift is named tab again.
  config.reset();
  EXPECT_EQ("tab", config.getTerminalKey("terminal_key_right_shift"));
}

// Each presented frame writes a header line and, with frame_log_text:true, its four grid rows.
// Three frames give fifteen lines, with headers at 0, 5 and 10.
TEST(FrameLog, OneLinePerFrameWithItsTextWhenAsked) {
  unsetenv("DISPLAY");
  const std::string dir = zn_test::makeTempDir();
  ASSERT_EQ(0, zn_test::startDisplay("display_backend:memory,frame_log_text:true,frame_log:" + dir +
                                     "/frames.txt," + SMALL_GRID));
  DisplayManager &display = DisplayManager::getInstance();
  display.drawCh(Vector(1, 1), 'k', WHITE);
  display.swapBuffers();
  display.drawCh(Vector(1, 1), 'k', WHITE);
  display.swapBuffers();
  display.drawCh(Vector(1, 1), 'k', RED); // same character, another colour
  display.swapBuffers();
  display.shutDown();
  const auto lines = zn_test::splitLines(zn_test::readFile(dir + "/frames.txt"));
  ASSERT_EQ(15u, lines.size());
  const std::string first = lines[0], second = lines[5], third = lines[10];
  // A header is 'frame ', the frame number and a 16-character fingerprint. The game loop never
  // runs here, so every header carries frame 0.
  EXPECT_EQ(0u, first.rfind("frame 0 ", 0)) << first;
  EXPECT_EQ(first.size(), std::string("frame 0 0123456789abcdef").size());
  // lines[1] is row 0 of the first frame and lines[2] is row 1, where the k was drawn at column 1.
  EXPECT_EQ(" k        ", lines[2]);
  EXPECT_EQ(first, second); // the same grid, the same fingerprint
  // Skipping the eight characters of 'frame 0 ' compares the fingerprints alone. A change of
  // colour alone must change the fingerprint.
  EXPECT_NE(second.substr(8), third.substr(8));
}

// With a window the grid is kept alongside, and a picture is taken of the frame the
// next swap presents.
class WindowGrid : public ::testing::Test {
protected:
  // Window tests need an X server and are skipped without DISPLAY. The window opens on the same 10
  // x 4 grid.
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(0, zn_test::startDisplay(SMALL_GRID, &log_path));
  }
  std::string log_path;
};

TEST_F(WindowGrid, KeepsTheGridAndSavesThePresentedFrame) {
  DisplayManager &display = DisplayManager::getInstance();
  const std::string dir = zn_test::makeTempDir();
  // A .txt path is refused with -1, because the extension decides whether a picture can be
  // written.
  EXPECT_EQ(-1, display.saveScreenshot(dir + "/shot.txt"));
  display.drawCh(Vector(3, 1), 'M', RED);
  // The request returns 0 before anything is written; the picture is made when swapBuffers
  // presents the frame.
  ASSERT_EQ(0, display.saveScreenshot(dir + "/shot.png"));
  ASSERT_EQ(0, display.swapBuffers());
  EXPECT_EQ("   M      ", rowOf(display.captureText(), 1));

  sf::Image shot;
  ASSERT_TRUE(shot.loadFromFile(dir + "/shot.png"));
  // The picture has the configured window size, 100 x 40 pixels, not the grid's 10 x 4.
  EXPECT_EQ(100u, shot.getSize().x);
  EXPECT_EQ(40u, shot.getSize().y);
  const int red_in_cell = zn_test::countPixels(shot, zn_test::cellRect(3, 1),
                                               [](sf::Color c) { return zn_test::isRed(c); });
  EXPECT_GT(red_in_cell, 5);
  // Only one frame is saved.
  std::remove((dir + "/shot.png").c_str());
  // After the file is removed another frame is presented, and the file must not come back: one
  // request pictures one frame only.
  display.drawCh(Vector(3, 1), 'M', RED);
  display.swapBuffers();
  EXPECT_FALSE(shot.loadFromFile(dir + "/shot.png"));
}

// A .bmp picture is written by the engine itself, in one piece; it must hold exactly the
// pixels (alpha too) that SFML's own writer puts in a .png of the same frame.
TEST_F(WindowGrid, ABmpShotHoldsThePixelsOfAPngShotOfTheSameFrame) {
  DisplayManager &display = DisplayManager::getInstance();
  const std::string dir = zn_test::makeTempDir();
  // The same three draws make every frame, so the pictures taken at the second and third swaps
  // show identical frames.
  const auto drawFrame = [&display] {
    display.drawCh(Vector(3, 1), 'M', RED);
    // Foreground and background are both given as CellColor, so this cell's background differs
    // from the window's blue.
    display.drawCh(Vector(5, 2), '#', zn::CellColor{40, 220, 90}, zn::CellColor{20, 30, 160});
    display.drawString(Vector(0, 3), "zintar", zn::LEFT_JUSTIFIED, zn::YELLOW);
  };
  // The first frame is drawn over a window not yet cleared: the pictures come after it.
  drawFrame();
  ASSERT_EQ(0, display.swapBuffers());
  drawFrame();
  // The upper-case .BMP extension is still taken as a BMP picture.
  ASSERT_EQ(0, display.saveScreenshot(dir + "/shot.BMP"));
  ASSERT_EQ(0, display.swapBuffers());
  drawFrame();
  ASSERT_EQ(0, display.saveScreenshot(dir + "/shot.png"));
  ASSERT_EQ(0, display.swapBuffers());

  sf::Image bmp, png;
  ASSERT_TRUE(bmp.loadFromFile(dir + "/shot.BMP"));
  ASSERT_TRUE(png.loadFromFile(dir + "/shot.png"));
  ASSERT_EQ(png.getSize(), bmp.getSize());
  // The pixels are compared at 4 bytes each over the full image, alpha included: 100 * 40 * 4 =
  // 16000 bytes.
  const std::size_t bytes = static_cast<std::size_t>(png.getSize().x) * png.getSize().y * 4;
  EXPECT_EQ(0, std::memcmp(png.getPixelsPtr(), bmp.getPixelsPtr(), bytes));
  EXPECT_GT(zn_test::countPixels(bmp, zn_test::cellRect(3, 1),
                                 [](sf::Color c) { return zn_test::isRed(c); }),
            5);
  // 32 bits a pixel, rows of 100 pixels, after the 14-byte file and 108-byte info headers.
  const std::string file = zn_test::readFile(dir + "/shot.BMP");
  // 14 + 108 + 16000 = 16122 bytes, with no row padding, since 400-byte rows are already a
  // multiple of four.
  ASSERT_EQ(14u + 108u + 100u * 40u * 4u, file.size());
  EXPECT_EQ("BM", file.substr(0, 2));
  // Byte 28 is the info header's bits-per-pixel field, 14 bytes into that header, and must read
  // 32.
  EXPECT_EQ(32, static_cast<unsigned char>(file[28]));
}

// Both the request and the swap return 0. The failed write shows only as a missing file and a
// logged error, and the next frame presents normally.
TEST_F(WindowGrid, ABmpShotThatCannotBeWrittenIsReportedAndPlayGoesOn) {
  DisplayManager &display = DisplayManager::getInstance();
  const std::string path = zn_test::makeTempDir() + "/no-such-folder/shot.bmp";
  display.drawCh(Vector(3, 1), 'M', RED);
  ASSERT_EQ(0, display.saveScreenshot(path));
  EXPECT_EQ(0, display.swapBuffers());
  // access() with F_OK returns nonzero when the file does not exist.
  EXPECT_NE(0, access(path.c_str(), F_OK));
  display.drawCh(Vector(3, 1), 'M', RED);
  EXPECT_EQ(0, display.swapBuffers());
  LogManager::getInstance().shutDown();
  EXPECT_NE(std::string::npos,
            zn_test::readFile(log_path).find("Error! Unable to write the picture '" + path + "'"));
}

} // namespace
