// Sprites whose cells carry their own colours: the palette extension of the sprite file,
// its checks, drawing in the cells' colours, and writing sprites back as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/DisplayStart.h"
#include "support/TestPaths.h"
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/SpriteWriter.h>

using namespace zn;
using zn_test::readFile;
using zn_test::writeFile;

namespace {

// RGB values of the three palette entries in DOOR, for comparing with what the loader and the
// display report.
const CellColor RED_RGB{255, 0, 0};
const CellColor GREY_RGB{0x80, 0x80, 0x80};
const CellColor GOLD_RGB{0xff, 0xd7, 0x00};

// A door in a wall, two frames 3 x 2: after each frame's two character rows come two
// rows of foreground keys, then two of background keys; '.' is "no colour".
const std::vector<std::string> DOOR = {"<HEADER>", "frames 2", "width 3", "height 2", "color green",
                                       "transparency #", "palette r:ff0000 g:808080 Y:FFD700",
                                       "</HEADER>", "<BODY>",
                                       // frame 1
                                       "#+#", "|D|", ".r.", "gYg", "...", "rr.", "end",
                                       // frame 2
                                       "#-#", "|d|", "...", "...", "...", "...", "end",
                                       // the end
                                       "</BODY>", "<FOOTER>", "version 1", "</FOOTER>"};

std::string joinLines(const std::vector<std::string> &lines) {
  // Every line, the last included, ends with a line feed.
  std::string text;
  for (const std::string &line : lines)
    text += line + "\n";
  return text;
}

// DOOR with line `line` (1-based) replaced.
std::vector<std::string> doorWith(int line, const std::string &replacement) {
  std::vector<std::string> lines = DOOR;
  // The line numbers are 1-based, as the loader's error messages count them. For example,
  // doorWith(13, ...) replaces "gYg", the second foreground row of frame 1.
  lines[static_cast<std::size_t>(line - 1)] = replacement;
  return lines;
}

CellPaint paint(bool has_fg, CellColor fg, bool has_bg, CellColor bg) {
  // has_fg and has_bg say whether fg and bg apply; a default CellPaint means no colour at all.
  CellPaint result;
  result.has_fg = has_fg;
  result.fg = fg;
  result.has_bg = has_bg;
  result.bg = bg;
  return result;
}

// A 10 x 4 grid on a blue background, kept in memory; the resource manager too.
class ColorSprite : public ::testing::Test {
protected:
  void SetUp() override {
    // DISPLAY is cleared so that the memory-backed display does not depend on the environment's X
    // display.
    unsetenv("DISPLAY");
    ASSERT_EQ(0, zn_test::startDisplay("display_backend:memory,window_horizontal_chars:10,"
                                       "window_vertical_chars:4,window_background_color:blue,",
                                       &log_path));
    LogManager::getInstance().setFlush(true);
    // The resource manager is started after the display, for the sprites loaded through it.
    ASSERT_EQ(0, ResourceManager::getInstance().startUp());
    dir = zn_test::makeTempDir();
  }

  int load(const std::string &text, const std::string &label = "door") {
    // A fresh file name for each load means two loads in one test never overwrite each other's
    // files.
    const std::string path = dir + "/sprite" + std::to_string(file_number++) + ".txt";
    EXPECT_TRUE(writeFile(path, text));
    return ResourceManager::getInstance().loadSprite(path, label);
  }
  Sprite &sprite(const std::string &label = "door") {
    Sprite *p_sprite = ResourceManager::getInstance().getSprite(label);
    EXPECT_NE(nullptr, p_sprite);
    return *p_sprite;
  }
  bool logged(const std::string &text) const {
    return readFile(log_path).find(text) != std::string::npos;
  }

  std::string dir;
  std::string log_path;
  int file_number = 0;
};

} // namespace

TEST_F(ColorSprite, PaletteGivesEachCellItsColours) {
  ASSERT_EQ(0, load(joinLines(DOOR)));
  const Sprite &door = sprite();
  ASSERT_EQ(2, door.getFrameCount());
  const Frame first = door.getFrame(0);
  EXPECT_EQ("#+#|D|", first.getString());
  ASSERT_TRUE(first.hasColors());
  // Cells go row by row. Cell 3 is column 0 of row 1: its foreground key 'g' comes from "gYg" and
  // its background key 'r' from "rr.", so it is grey on red.
  const std::vector<CellPaint> expected = {
      paint(false, {}, false, {}),          paint(true, RED_RGB, false, {}),
      paint(false, {}, false, {}),          paint(true, GREY_RGB, true, RED_RGB),
      paint(true, GOLD_RGB, true, RED_RGB), paint(true, GREY_RGB, false, {}),
  };
  EXPECT_EQ(expected, first.getColors());
  // A frame of '.' keys only still carries (empty) colours, one per cell.
  const Frame second = door.getFrame(1);
  EXPECT_EQ("#-#|d|", second.getString());
  EXPECT_EQ(std::vector<CellPaint>(6), second.getColors());
}

TEST_F(ColorSprite, FilesWithoutAPaletteHaveNoCellColours) {
  const std::vector<std::string> plain = {"<HEADER>",  "frames 1", "width 2",   "height 1",
                                          "</HEADER>", "<BODY>",   ".r",        "end",
                                          "</BODY>",   "<FOOTER>", "version 1", "</FOOTER>"};
  ASSERT_EQ(0, load(joinLines(plain)));
  // Without a palette, ".r" is a row of characters rather than colour keys.
  EXPECT_FALSE(sprite().getFrame(0).hasColors());
  EXPECT_EQ(".r", sprite().getFrame(0).getString());
}

TEST_F(ColorSprite, DrawnCellsShowTheirColours) {
  ASSERT_EQ(0, load(joinLines(DOOR)));
  DisplayManager &display = DisplayManager::getInstance();
  // The window background is set to blue in SetUp, and cells without a background key must show
  // it.
  const CellColor blue = display.getPresentedFrame().getBackground();
  CellColor green{};
  colorToRGB(GREEN, green.r, green.g, green.b);
  // The frame's centre cell is (1, 0.5) of the frame: drawn at (5, 1.5) it covers
  // columns 4-6 of rows 1-2.
  ASSERT_EQ(0, sprite().draw(0, Vector(5, 1.5f), sprite().getTransparency()));
  // Cells are read from the presented frame, so the drawn buffer must be swapped in first.
  ASSERT_EQ(0, display.swapBuffers());

  struct Expected {
    int x, y;
    char ch;
    CellColor fg, bg;
  };
  const Expected cells[] = {
      {4, 1, ' ', blue, blue},    // '#' is transparent: the cell stays blank
      {5, 1, '+', RED_RGB, blue}, // foreground from the palette, no background key
      {4, 2, '|', GREY_RGB, RED_RGB}, {5, 2, 'D', GOLD_RGB, RED_RGB},
      {6, 2, '|', GREY_RGB, blue}, // '.' background: the window's
  };
  for (const Expected &e : cells) {
    const Cell cell = display.getCell(e.x, e.y);
    EXPECT_EQ(e.ch, cell.ch) << e.x << "," << e.y;
    EXPECT_EQ(e.fg, cell.color) << e.x << "," << e.y;
    EXPECT_EQ(e.bg, cell.background) << e.x << "," << e.y;
  }
  // '.' foreground keys draw in the sprite's colour.
  ASSERT_EQ(0, sprite().draw(1, Vector(5, 1.5f), 0));
  ASSERT_EQ(0, display.swapBuffers());
  // All the foreground keys of frame 2 are '.', so 'd' takes the sprite's "color green".
  EXPECT_EQ(green, display.getCell(5, 2).color);
  EXPECT_EQ('d', display.getCell(5, 2).ch);
  // A painted background lasts one frame only.
  EXPECT_EQ(blue, display.getCell(4, 2).background);
}

struct BadPalette {
  // line is the 1-based DOOR line to replace, and message is a substring that the log must
  // contain.
  const char *name;
  int line;
  const char *replacement;
  const char *message;
};

// gtest prints parameters through PrintTo, so failure output shows only the case's name.
void PrintTo(const BadPalette &c, std::ostream *os) {
  *os << c.name;
}

class ColorSpriteErrors : public ColorSprite, public ::testing::WithParamInterface<BadPalette> {};

TEST_P(ColorSpriteErrors, AreRefusedWithOneClearLine) {
  const BadPalette &c = GetParam();
  EXPECT_EQ(-1, load(joinLines(doorWith(c.line, c.replacement))));
  EXPECT_TRUE(logged(c.message)) << readFile(log_path);
  EXPECT_TRUE(logged("ResourceManager::loadSprite(): Sprite 'door' not loaded."));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorSpriteErrors,
    ::testing::Values(
        BadPalette{"UnknownForegroundKey", 13, "gYx",
                   "\tError! Line 13: Key 'x' in column 3 is not in the palette."},
        BadPalette{"UnknownBackgroundKey", 15, "..R",
                   "\tError! Line 15: Key 'R' in column 3 is not in the palette."},
        BadPalette{"ShortColourRow", 14, "..",
                   "\tError! Line 14: Line length is 2 (frame width is 3)."},
        BadPalette{"EndInPlaceOfAKeyRow", 15, "end",
                   "\tError! Line 15: Key 'e' in column 1 is not in the palette."},
        BadPalette{"EntryWithoutColon", 7, "palette r=ff0000",
                   "Palette entry 'r=ff0000' is not K:RRGGBB"},
        BadPalette{"ShortHexColour", 7, "palette r:ff00", "Palette entry 'r:ff00' is not K:RRGGBB"},
        BadPalette{"NotHex", 7, "palette r:ff00zz", "Palette entry 'r:ff00zz' is not K:RRGGBB"},
        BadPalette{"ReservedDotKey", 7, "palette .:ff0000",
                   "Palette entry '.:ff0000' is not K:RRGGBB"},
        BadPalette{"KeyNamedTwice", 7, "palette r:ff0000 g:808080 r:000000",
                   "Palette key 'r' named twice."}),
    [](const ::testing::TestParamInfo<BadPalette> &info) { return std::string(info.param.name); });

TEST_F(ColorSprite, AnExtraKeyRowIsRefusedWhereTheEndShouldBe) {
  std::vector<std::string> lines = DOOR;
  lines.insert(lines.begin() + 15, "..."); // before the first frame's "end"
  EXPECT_EQ(-1, load(joinLines(lines)));
  EXPECT_TRUE(logged("\tError! Line 16: Expected 'end'.")) << readFile(log_path);
  EXPECT_TRUE(logged("\tLine 16: '...'"));
}

TEST_F(ColorSprite, ColourRowsCountAgainstTheSizeLimit) {
  // 1000 x 80 x 50 characters are allowed; with two colour layers they are three times
  // as many, above the limit, and refused before the body is read.
  const std::string header = "<HEADER>\nframes 1000\nwidth 80\nheight 50\n";
  const std::string rest = "</HEADER>\n<BODY>\n</BODY>\n";
  // A bare "palette" line with no entries is enough to count the two colour layers: 1000 × 80 × 50
  // = 4000000 characters, times three is 12000000.
  EXPECT_EQ(-1, load(header + "palette\n" + rest));
  EXPECT_TRUE(logged("Error! Sprite of 12000000 characters")) << readFile(log_path);
  // The same header without the palette passes the limit (and fails later, on the body).
  EXPECT_EQ(-1, load(header + rest));
  // Without colour layers, the 4000000 characters stay within the limit, so that size message must
  // not appear.
  EXPECT_FALSE(logged("Error! Sprite of 4000000 characters"));
}

TEST_F(ColorSprite, WrittenSpritesReadBackTheSame) {
  ASSERT_EQ(0, load(joinLines(DOOR)));
  std::ostringstream text;
  // The round trip covers colour, transparency, slowdown and every frame's characters and cell
  // colours.
  ASSERT_EQ(0, writeSprite(text, sprite()));
  ASSERT_EQ(0, load(text.str(), "copy"));
  const Sprite &original = sprite();
  const Sprite &copy = sprite("copy");
  EXPECT_EQ(original.getColor(), copy.getColor());
  EXPECT_EQ(original.getTransparency(), copy.getTransparency());
  EXPECT_EQ(original.getSlowdown(), copy.getSlowdown());
  ASSERT_EQ(original.getFrameCount(), copy.getFrameCount());
  for (int f = 0; f < original.getFrameCount(); f++) {
    EXPECT_EQ(original.getFrame(f).getString(), copy.getFrame(f).getString());
    EXPECT_EQ(original.getFrame(f).getColors(), copy.getFrame(f).getColors());
  }
  // Written again, the text is the same.
  std::ostringstream again;
  ASSERT_EQ(0, writeSprite(again, copy));
  // Writing the copy yields identical text, so the writer's output is stable over a load and a
  // second write.
  EXPECT_EQ(text.str(), again.str());
}

TEST_F(ColorSprite, PlainSpritesAreWrittenWithoutAPalette) {
  Sprite plain(1);
  plain.setWidth(2);
  plain.setHeight(2);
  plain.setColor(RED);
  plain.setSlowdown(3);
  ASSERT_EQ(0, plain.addFrame(Frame(2, 2, "ab d")));
  std::ostringstream text;
  ASSERT_EQ(0, writeSprite(text, plain));
  // Only the fields that are set are written: no transparency and no palette line. "ab d" splits
  // into rows "ab" and " d" at width 2.
  EXPECT_EQ("<HEADER>\nframes 1\nwidth 2\nheight 2\ncolor red\nslowdown 3\n</HEADER>\n"
            "<BODY>\nab\n d\nend\n</BODY>\n<FOOTER>\nversion 1\n</FOOTER>\n",
            text.str());
}

TEST_F(ColorSprite, FramesWithAndWithoutColoursMixInOneFile) {
  Sprite mixed(2);
  mixed.setWidth(1);
  mixed.setHeight(1);
  Frame coloured(1, 1, "x");
  ASSERT_EQ(0, coloured.setColors({paint(true, GOLD_RGB, true, GREY_RGB)}));
  ASSERT_EQ(0, mixed.addFrame(coloured));
  ASSERT_EQ(0, mixed.addFrame(Frame(1, 1, "y")));
  std::ostringstream text;
  ASSERT_EQ(0, writeSprite(text, mixed));
  ASSERT_EQ(0, load(text.str(), "mixed")) << text.str();
  EXPECT_EQ(coloured.getColors(), sprite("mixed").getFrame(0).getColors());
  // Once the file has a palette, every frame read from it carries colours, so the plain frame
  // comes back with one empty CellPaint.
  EXPECT_EQ(std::vector<CellPaint>(1), sprite("mixed").getFrame(1).getColors());
}

TEST_F(ColorSprite, WriterRefusesWhatTheFormatCannotHold) {
  struct Case {
    const char *name;
    std::string frame;
    Color color;
    int colours;
    const char *message;
  };
  const Case cases[] = {
      {"line feed", "a\nb", WHITE, 0, "a frame holds a line feed or carriage return"},
      {"closing tag", "</BODY>", WHITE, 0, "a frame row reads '</BODY>'"},
      {"custom colour", "abcd", CUSTOM, 0, "its colour has no name in the sprite format"},
      {"63 colours", std::string(63, 'c'), WHITE, 63, "more cell colours than a palette holds"},
  };
  for (const Case &c : cases) {
    // "</BODY>" is 7 characters, so the frame width matches the one row the frame holds.
    const int width = c.frame == "</BODY>" ? 7 : static_cast<int>(c.frame.size());
    Sprite bad(1);
    bad.setLabel(c.name);
    bad.setWidth(width);
    bad.setHeight(1);
    bad.setColor(c.color);
    Frame frame(width, 1, c.frame);
    std::vector<CellPaint> colors;
    // Each cell gets a different red value, so each needs its own palette key, and 63 of them are
    // one more than fit.
    for (int i = 0; i < c.colours; i++)
      colors.push_back(paint(true, CellColor{static_cast<unsigned char>(i), 0, 0}, false, {}));
    ASSERT_EQ(0, frame.setColors(colors));
    ASSERT_EQ(0, bad.addFrame(frame));
    std::ostringstream text;
    EXPECT_EQ(-1, writeSprite(text, bad)) << c.name;
    EXPECT_TRUE(logged(std::string("writeSprite(): Error! Sprite '") + c.name + "': " + c.message))
        << c.name;
  }
  // 62 colours fit.
  Sprite full(1);
  full.setWidth(62);
  full.setHeight(1);
  Frame frame(62, 1, std::string(62, 'c'));
  std::vector<CellPaint> colors;
  for (int i = 0; i < 62; i++)
    colors.push_back(paint(false, {}, true, CellColor{0, static_cast<unsigned char>(i), 0}));
  ASSERT_EQ(0, frame.setColors(colors));
  ASSERT_EQ(0, full.addFrame(frame));
  std::ostringstream text;
  ASSERT_EQ(0, writeSprite(text, full));
  ASSERT_EQ(0, load(text.str(), "full"));
  EXPECT_EQ(colors, sprite("full").getFrame(0).getColors());
}

TEST(FrameColors, MustCoverEveryCellOrNone) {
  Frame frame(2, 2, "abcd");
  // A colour list must hold width × height entries, here 4. A wrong size is refused and leaves no
  // colours, and an empty list removes them again.
  EXPECT_EQ(-1, frame.setColors(std::vector<CellPaint>(3)));
  EXPECT_FALSE(frame.hasColors());
  EXPECT_EQ(0, frame.setColors(std::vector<CellPaint>(4)));
  EXPECT_TRUE(frame.hasColors());
  EXPECT_EQ(0, frame.setColors({}));
  EXPECT_FALSE(frame.hasColors());
}
