// The charset setting: which character each byte of the grid shows, in the window, in
// the text read back from the grid and in the terminal backend.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/TerminalScreen.h>
#include <zintar/display/WindowRenderer.h>

using namespace zn;

namespace {

// Builds the UTF-8 bytes of one code point through appendUtf8, starting from an empty string, so
// the result holds that code point's encoding and nothing else.
std::string utf8(char32_t code_point) {
  std::string text;
  appendUtf8(text, code_point);
  return text;
}

// One grid byte and the code point it should show under each charset; in the listed rows the
// latin1 column holds a space for the control bytes, while the cp437 column gives each of them a
// character of its own.
struct ByteCase {
  unsigned char byte;
  char32_t latin1;
  char32_t cp437;
};

TEST(Charset, EachByteShowsItsCharacterInBothCharsets) {
  const ByteCase cases[] = {
      {0x00, U' ', U' '},
      {0x01, U' ', U'\u263A'},
      {0x09, U' ', U'\u25CB'},
      {0x0a, U' ', U'\u25D9'},
      {0x1f, U' ', U'\u25BC'},
      {' ', U' ', U' '},
      {'A', U'A', U'A'},
      {'~', U'~', U'~'},
      {0x7f, U' ', U'\u2302'},
      {0x80, U' ', U'\u00C7'},
      {0x9f, U' ', U'\u0192'},
      {0xb0, U'\u00B0', U'\u2591'},
      {0xb2, U'\u00B2', U'\u2593'},
      {0xc4, U'\u00C4', U'\u2500'},
      {0xc9, U'\u00C9', U'\u2554'},
      {0xcd, U'\u00CD', U'\u2550'},
      {0xdb, U'\u00DB', U'\u2588'},
      {0xe9, U'\u00E9', U'\u0398'},
      {0xfe, U'\u00FE', U'\u25A0'},
      {0xff, U'\u00FF', U'\u00A0'},
  };
  // Each byte is passed as a plain char, as a grid cell holds it; where char is signed, the rows
  // from 0x80 up arrive as negative values, so they also check that case.
  for (const ByteCase &test : cases) {
    // Traced as an int, so a failure names the byte as a number rather than printing it as a raw
    // character.
    SCOPED_TRACE(static_cast<int>(test.byte));
    const char ch = static_cast<char>(test.byte);
    EXPECT_EQ(test.latin1, cellCodePoint(ch, Charset::LATIN1));
    EXPECT_EQ(test.cp437, cellCodePoint(ch, Charset::CP437));
  }
}

// One case for each UTF-8 length: one byte for ASCII, then two, three and four bytes as the code
// point grows.
TEST(Charset, Utf8OfEveryLength) {
  EXPECT_EQ("A", utf8(U'A'));
  EXPECT_EQ("\xc3\xa9", utf8(U'\u00E9'));
  EXPECT_EQ("\xe2\x95\x90", utf8(U'\u2550'));
  EXPECT_EQ("\xf0\x9f\x98\x80", utf8(U'\U0001F600'));
}

// Loading cp437 and then an unknown name gives latin1, so a refused value does not keep the
// setting loaded before it; the log is started and shut down before test.log is read for the
// warning.
TEST(Charset, TheSettingTakesTwoNamesAndWarnsAboutOthers) {
  const std::string dir = zn_test::useTempLogAndConfig();
  Config &config = Config::getInstance();
  config.loadConfig("charset:cp437,");
  EXPECT_EQ(CHARSET_CP437, config.getCharset());
  config.loadConfig("charset:ebcdic,");
  EXPECT_EQ(CHARSET_LATIN1, config.getCharset());
  LogManager::getInstance().startUp();
  LogManager::getInstance().shutDown();
  EXPECT_NE(std::string::npos, zn_test::readFile(dir + "/test.log")
                                   .find("charset:ebcdic is not allowed (allowed: latin1, cp437)"));
  // reset returns the setting to latin1, the same value a refused name leaves.
  config.reset();
  EXPECT_EQ(CHARSET_LATIN1, config.getCharset());
}

// A memory grid of 4 x 1 cells in code page 437.
class Cp437Grid : public ::testing::Test {
protected:
  // The memory backend needs no window; four cells in one row hold exactly the four bytes drawn
  // below.
  void SetUp() override {
    ASSERT_EQ(0, zn_test::startDisplay("display_backend:memory,charset:cp437,"
                                       "window_horizontal_chars:4,window_vertical_chars:1,"
                                       "window_horizontal_pixels:40,window_vertical_pixels:10,"));
  }
  // Bound to the singleton when the fixture is built, so each test uses it directly.
  DisplayManager &display = DisplayManager::getInstance();
};

TEST_F(Cp437Grid, CaptureTextShowsTheCodePagesCharacters) {
  // The frame is swapped before captureText, and the expected text is three UTF-8 bytes for each
  // of the four cells, twelve bytes in all.
  display.drawString(Vector(0, 0), "\xc9\xcd\xb1\x02", LEFT_JUSTIFIED, WHITE);
  display.swapBuffers();
  EXPECT_EQ("\xe2\x95\x94\xe2\x95\x90\xe2\x96\x92\xe2\x98\xbb", display.captureText());
  // The cell keeps the byte.
  EXPECT_EQ('\xb1', display.getCell(2, 0).ch);
}

// Two screens that differ only in their charset render the same grid; under latin1, byte 0x10
// shows as a space, which is why the expected latin1 text has a blank before the x.
TEST(Cp437Terminal, TheTerminalShowsTheCodePagesCharacters) {
  TerminalScreen latin1(3, 1, ColorDepth::TRUE_COLOR);
  TerminalScreen cp437(3, 1, ColorDepth::TRUE_COLOR, Charset::CP437);
  std::vector<Cell> grid(3);
  grid[0].ch = '\xdb';
  grid[1].ch = '\x10';
  grid[2].ch = 'x';
  for (Cell &cell : grid)
    cell.color = CellColor{255, 255, 255};
  const std::string block = utf8(U'\u2588'), pointer = utf8(U'\u25BA');
  const std::string in_cp437 = cp437.render(grid);
  EXPECT_NE(std::string::npos, in_cp437.find(block + pointer + "x")) << in_cp437;
  const std::string in_latin1 = latin1.render(grid);
  EXPECT_NE(std::string::npos, in_latin1.find(utf8(U'\u00DB') + " x")) << in_latin1;
}

// The window draws every byte of code page 437 that is not a blank as ink, each with
// the font's own glyph for the character rather than the box of a missing one.
TEST(Cp437Window, EveryByteDrawsAVisibleGlyph) {
  // With a 96 x 64 window and a 4 x 2 grid, each cell is 24 x 32 pixels.
  ASSERT_EQ(0, zn_test::startDisplay("charset:cp437,frame_cache:false,"
                                     "window_horizontal_chars:4,window_vertical_chars:2,"
                                     "window_horizontal_pixels:96,window_vertical_pixels:64,"));
  DisplayManager &display = DisplayManager::getInstance();
  const sf::Color black = sf::Color::Black;
  // Ink is any pixel more than 40 away from black.
  const auto inked = [&](sf::Color c) { return !zn_test::isNear(c, black, 40); };
  const sf::IntRect window(0, 0, 96, 64);
  const sf::Font &font = display.getWindowRenderer()->getFont();
  // A private-use character no font maps: the font's missing-glyph box.
  const sf::Glyph missing = font.getGlyph(0xE000, display.getCharacterSize(), true);
  // Only byte 0, the printable ASCII range from 0x20 to 0x7e, and nothing else are skipped, so
  // every control byte and every high byte is drawn in turn.
  for (int byte = 1; byte <= 255; byte++) {
    if (byte >= 0x20 && byte < 0x7f)
      continue;
    SCOPED_TRACE(byte);
    // The capture is taken before swapBuffers, so it shows the byte just drawn; the swap
    // afterwards moves on to the next frame before the next byte.
    display.drawCh(Vector(1, 0), static_cast<char>(byte), WHITE);
    const int ink = zn_test::countPixels(zn_test::captureWindow(), window, inked);
    display.swapBuffers();
    if (byte == 0xff) {
      EXPECT_EQ(0, ink) << "the non-breaking space draws blank";
      continue;
    }
    EXPECT_GT(ink, 3);
    // The glyph is looked up through cellCodePoint, the same mapping the grid uses, and its
    // texture rectangle must differ from that of the missing-glyph box.
    const sf::Glyph glyph = font.getGlyph(cellCodePoint(static_cast<char>(byte), Charset::CP437),
                                          display.getCharacterSize(), true);
    EXPECT_NE(glyph.textureRect, missing.textureRect) << "drawn with the missing-glyph box";
  }
  // Shut down so the next test starts the display with its own configuration.
  display.shutDown();
}

} // namespace
