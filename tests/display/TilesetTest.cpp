// Characters drawn from a PNG tile sheet: every pixel of the window is checked against
// the sheet the test wrote (greyscale tiles in the character's colour over its
// background, coloured tiles as they are), at the grid's own size and scaled by 2 and 3;
// code points reach tiles through the charset in both layouts; and a sheet that cannot
// be used is refused in one line of the log, the font drawing instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include <zintar/core/Config.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/WindowRenderer.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

const int COLUMNS = 12, ROWS = 6;
const sf::Color CLEAR(0, 0, 40); // the blue window_background_color is (0, 0, 255)

// What a sheet's pixel is: tiles cycle through white, black, transparent and mid-grey
// texels in a pattern that differs from tile to tile, so a wrong tile or a shifted texel
// shows. The coloured tiles hold red, blue and transparent texels instead.
enum class Texel { WHITE, BLACK, CLEAR, GREY, RED, BLUE };

struct Sheet {
  unsigned int columns, rows, tile_w, tile_h;
  std::vector<int> coloured_tiles;

  Texel texel(int tile, unsigned int x, unsigned int y) const {
    const unsigned int k = (x * 7 + y * 3 + static_cast<unsigned int>(tile) * 5) % 11;
    const bool coloured =
        std::find(coloured_tiles.begin(), coloured_tiles.end(), tile) != coloured_tiles.end();
    if (coloured)
      return k < 4 ? Texel::RED : k < 7 ? Texel::BLUE : Texel::CLEAR;
    return k < 4 ? Texel::WHITE : k < 7 ? Texel::BLACK : k < 9 ? Texel::CLEAR : Texel::GREY;
  }

  std::string write(const std::string &path) const {
    sf::Image image;
    image.create(columns * tile_w, rows * tile_h);
    for (unsigned int y = 0; y < rows * tile_h; y++)
      for (unsigned int x = 0; x < columns * tile_w; x++) {
        const int tile = static_cast<int>((y / tile_h) * columns + x / tile_w);
        const Texel t = texel(tile, x % tile_w, y % tile_h);
        const sf::Color colours[] = {sf::Color::White,      sf::Color::Black,
                                     sf::Color(0, 0, 0, 0), sf::Color(128, 128, 128),
                                     sf::Color(255, 0, 0),  sf::Color(0, 0, 255)};
        image.setPixel(x, y, colours[static_cast<int>(t)]);
      }
    EXPECT_TRUE(image.saveToFile(path));
    return path;
  }
};

// A character drawn into a cell, and the tile it must show there (-1: a blank).
struct Drawn {
  int x, y;
  char ch;
  int tile;
  sf::Color fg;
  bool has_bg;
  sf::Color bg;
};

CellColor cellColor(sf::Color c) {
  return CellColor{c.r, c.g, c.b};
}

// The colour a pixel of a cell must show.
sf::Color expected(const Sheet &sheet, const Drawn &d, unsigned int x, unsigned int y, int &slack) {
  slack = 0;
  const sf::Color bg = d.has_bg ? d.bg : CLEAR;
  if (d.tile < 0)
    return bg;
  switch (sheet.texel(d.tile, x, y)) {
  case Texel::WHITE:
    return d.fg;
  case Texel::RED:
    return sf::Color::Red;
  case Texel::BLUE:
    return sf::Color::Blue;
  case Texel::GREY: {
    slack = 2; // blending rounds
    auto mix = [](sf::Uint8 a, sf::Uint8 b) {
      return static_cast<sf::Uint8>((a * 127 + b * 128) / 255);
    };
    return sf::Color(mix(bg.r, d.fg.r), mix(bg.g, d.fg.g), mix(bg.b, d.fg.b));
  }
  default:
    return bg;
  }
}

// Draws the cells, presents the frame and reads it back through the window's screenshot.
sf::Image present(const std::vector<Drawn> &cells) {
  DisplayManager &display = DisplayManager::getInstance();
  for (const Drawn &d : cells) {
    const Vector at(static_cast<float>(d.x), static_cast<float>(d.y));
    if (d.has_bg)
      display.drawCh(at, d.ch, cellColor(d.fg), cellColor(d.bg));
    else
      display.drawCh(at, d.ch, d.fg.r, d.fg.g, d.fg.b);
  }
  return zn_test::presentAndCapture();
}

// Pixels of the picture (the grid scaled by `scale`, no border) that differ from what the
// cells must show; each reported, up to a few.
int wrongPixels(const sf::Image &image, const Sheet &sheet, const std::vector<Drawn> &cells,
                unsigned int scale) {
  int wrong = 0;
  std::vector<const Drawn *> at(COLUMNS * ROWS, nullptr);
  for (const Drawn &d : cells)
    at[static_cast<std::size_t>(d.y * COLUMNS + d.x)] = &d;
  const Drawn blank{0, 0, ' ', -1, sf::Color::White, false, CLEAR};
  for (unsigned int py = 0; py < image.getSize().y; py++)
    for (unsigned int px = 0; px < image.getSize().x; px++) {
      const unsigned int gx = px / scale, gy = py / scale;
      const unsigned int cx = gx / sheet.tile_w, cy = gy / sheet.tile_h;
      const Drawn *p_cell = at[cy * COLUMNS + cx];
      int slack = 0;
      const sf::Color want = expected(sheet, p_cell != nullptr ? *p_cell : blank, gx % sheet.tile_w,
                                      gy % sheet.tile_h, slack);
      const sf::Color got = image.getPixel(px, py);
      if (!zn_test::isNear(got, want, slack)) {
        if (wrong < 5)
          ADD_FAILURE() << "pixel (" << px << ", " << py << ") of cell (" << cx << ", " << cy
                        << ") is " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                        << ", not " << int(want.r) << "," << int(want.g) << "," << int(want.b);
        wrong++;
      }
    }
  return wrong;
}

std::string gridSettings(const std::string &sheet_path, const std::string &more) {
  return "window_horizontal_chars:12,window_vertical_chars:6,window_horizontal_pixels:600,"
         "window_vertical_pixels:300,window_style:resizable,window_scaling:integer,"
         "tileset:" +
         sheet_path + "," + more;
}

int countInLog(const std::string &log_path, const std::string &part) {
  const std::string log = zn_test::readFile(log_path);
  int count = 0;
  for (std::size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
    count++;
  return count;
}

// The custom clear colour (0, 0, 40) is no colour name; the cells' own backgrounds paint
// it over the blue clear colour everywhere the test looks.
std::vector<Drawn> everyCell(std::vector<Drawn> cells) {
  std::vector<bool> taken(COLUMNS * ROWS, false);
  for (const Drawn &d : cells)
    taken[static_cast<std::size_t>(d.y * COLUMNS + d.x)] = true;
  for (int y = 0; y < ROWS; y++)
    for (int x = 0; x < COLUMNS; x++)
      if (!taken[static_cast<std::size_t>(y * COLUMNS + x)])
        cells.push_back(Drawn{x, y, ' ', -1, sf::Color::White, true, CLEAR});
  return cells;
}

class TilesetScale : public ::testing::TestWithParam<unsigned int> {};

// Code page 437 sheet of 6 x 10 tiles; charset cp437, so a byte is its tile.
TEST_P(TilesetScale, EveryPixelComesFromItsTile) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  const unsigned int scale = GetParam();
  const Sheet sheet{16, 16, 6, 10, {'$', 0x03}};
  const std::string path = sheet.write(zn_test::makeTempDir() + "/sheet.png");
  ASSERT_EQ(0, zn_test::startDisplay(gridSettings(path, "charset:cp437,window_background_color:"
                                                        "blue,font_scale:3,")));
  ASSERT_TRUE(DisplayManager::getInstance().getWindowRenderer()->getTileset().isLoaded());
  EXPECT_EQ(72, DisplayManager::getInstance().getHorizontalPixels());
  EXPECT_EQ(60, DisplayManager::getInstance().getVerticalPixels());
  if (scale > 1) {
    ASSERT_TRUE(zn_test::resizeWindow(72 * scale, 60 * scale));
  }
  const sf::Color yellow(250, 220, 10), teal(0, 128, 128), dark_red(90, 0, 0);
  const std::vector<Drawn> cells = everyCell({
      {0, 0, 'A', 'A', yellow, true, CLEAR},
      {1, 0, '@', '@', sf::Color::White, true, teal},
      {2, 0, '\xb1', 0xb1, yellow, true, dark_red}, // a shade
      {3, 0, '$', '$', yellow, true, teal},         // coloured: yellow does not matter
      {4, 0, '\x03', 0x03, yellow, true, dark_red}, // a heart, coloured
      {5, 0, '\xdb', 0xdb, teal, true, CLEAR},      // the full block
      {6, 0, ' ', -1, yellow, true, teal},          // a blank shows its background
      {11, 5, 'z', 'z', yellow, true, dark_red},    // the last cell
      {0, 5, '\x01', 0x01, teal, true, yellow},     // a face
  });
  // Twice: the second frame may be drawn from the kept picture.
  for (int frame = 0; frame < 2; frame++) {
    const sf::Image image = present(cells);
    ASSERT_EQ(sf::Vector2u(72 * scale, 60 * scale), image.getSize());
    EXPECT_EQ(0, wrongPixels(image, sheet, cells, scale)) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, TilesetScale, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<unsigned int> &info) {
                           return "x" + std::to_string(info.param);
                         });

struct LayoutCase {
  const char *name;
  const char *settings;
  Sheet sheet;
  std::vector<Drawn> cells;
};

void PrintTo(const LayoutCase &c, std::ostream *out) {
  *out << c.name;
}

const sf::Color ORANGE(255, 140, 0);

const LayoutCase LAYOUT_CASES[] = {
    // Latin-1 bytes reach code page 437 tiles through their code points; one with no
    // tile there is drawn with the '?' tile; control bytes are blanks.
    {"latin1 on cp437",
     "charset:latin1,",
     {16, 16, 8, 8, {}},
     {{0, 0, 'A', 'A', ORANGE, true, CLEAR},
      {1, 0, '\xe9', 130, ORANGE, true, CLEAR}, // e acute
      {2, 0, '\xa3', 156, ORANGE, true, CLEAR}, // pound sign
      {3, 0, '\xa4', '?', ORANGE, true, CLEAR}, // currency sign: none in code page 437
      {4, 0, '\xc0', '?', ORANGE, true, CLEAR}, // A grave: none either
      {5, 0, '\x01', -1, ORANGE, true, CLEAR}}},
    // libtcod's layout: 32 x 8 tiles, the space first, capitals from tile 96.
    {"tcod layout",
     "charset:cp437,tileset_layout:tcod,",
     {32, 8, 5, 7, {}},
     {{0, 0, '!', 1, ORANGE, true, CLEAR},
      {1, 0, 'A', 96, ORANGE, true, CLEAR},
      {2, 0, 'z', 153, ORANGE, true, CLEAR},
      {3, 0, '{', 39, ORANGE, true, CLEAR},
      {4, 0, '\xb0', 43, ORANGE, true, CLEAR}, // light shade
      {5, 0, '\xbc', 88, ORANGE, true, CLEAR}, // double up and left
      {6, 0, '\x01', 31, ORANGE, true, CLEAR}, // a face: none there, so '?'
      {7, 0, ' ', -1, ORANGE, true, CLEAR}}},
};

class TilesetLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TilesetLayout, CharactersReachTheirTiles) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  const LayoutCase &c = GetParam();
  const std::string path = c.sheet.write(zn_test::makeTempDir() + "/sheet.png");
  ASSERT_EQ(0, zn_test::startDisplay(gridSettings(path, c.settings)));
  ASSERT_TRUE(DisplayManager::getInstance().getWindowRenderer()->getTileset().isLoaded());
  const std::vector<Drawn> cells = everyCell(c.cells);
  present(cells); // the first frame is drawn on an uncleared window
  const sf::Image image = present(cells);
  ASSERT_EQ(sf::Vector2u(COLUMNS * c.sheet.tile_w, ROWS * c.sheet.tile_h), image.getSize());
  EXPECT_EQ(0, wrongPixels(image, c.sheet, cells, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, TilesetLayout, ::testing::ValuesIn(LAYOUT_CASES),
                         [](const ::testing::TestParamInfo<LayoutCase> &info) {
                           std::string name = info.param.name;
                           for (char &ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

// Sheets that cannot be used: each is refused in one line naming the reason and the
// font, and the window opens with the font at the configured size.
struct RefusalCase {
  const char *name;
  std::function<std::string(const std::string &dir)> make; // writes the sheet, gives its path
  const char *settings;
  const char *reason;
};

void PrintTo(const RefusalCase &c, std::ostream *out) {
  *out << c.name;
}

std::string writeBytes(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A PNG's first 24 bytes (signature and header chunk start) claiming the size.
std::string pngHeader(unsigned int width, unsigned int height) {
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (unsigned int value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes += static_cast<char>((value >> shift) & 0xff);
  return bytes;
}

const RefusalCase REFUSALS[] = {
    {"missing file", [](const std::string &dir) { return dir + "/none.png"; }, "",
     "the file cannot be opened"},
    {"not a png",
     [](const std::string &dir) { return writeBytes(dir + "/sheet.png", "GIF89a and more"); }, "",
     "it is not a PNG file"},
    {"truncated png",
     [](const std::string &dir) {
       return writeBytes(dir + "/sheet.png", pngHeader(128, 128) + std::string(30, '\0'));
     },
     "", "the PNG file cannot be decoded"},
    {"not whole tiles",
     [](const std::string &dir) {
       return Sheet{10, 10, 10, 10, {}}.write(dir + "/sheet.png"); // 100 x 100
     },
     "", "pixels are not 16x16 whole tiles (tileset_layout:cp437)"},
    {"not whole tcod tiles",
     [](const std::string &dir) {
       return Sheet{16, 16, 3, 3, {}}.write(dir + "/sheet.png"); // 48 x 48
     },
     "tileset_layout:tcod,", "pixels are not 32x8 whole tiles (tileset_layout:tcod)"},
    // Only the header is written: nothing that large is ever decoded.
    {"too large",
     [](const std::string &dir) {
       return writeBytes(dir + "/sheet.png", pngHeader(4112, 64) + std::string(100, '\0'));
     },
     "", "its 4112x64 pixels are larger than 4096x4096"},
    {"grid too large",
     [](const std::string &dir) {
       return Sheet{16, 16, 256, 4, {}}.write(dir + "/sheet.png"); // 4096 x 64
     },
     "", "its tiles make the grid 9728x"},
};

class TilesetRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TilesetRefused, OneLineAndTheFontDraws) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  const RefusalCase &c = GetParam();
  const std::string dir = zn_test::makeTempDir();
  const std::string path = c.make(dir);
  std::string log_path;
  // 38 columns: a 256-pixel tile makes the grid too wide.
  ASSERT_EQ(0, zn_test::startDisplay("window_horizontal_chars:38,window_vertical_chars:6,"
                                     "window_horizontal_pixels:456,window_vertical_pixels:150,"
                                     "tileset:" +
                                         path + "," + c.settings,
                                     &log_path));
  DisplayManager &display = DisplayManager::getInstance();
  EXPECT_FALSE(display.getWindowRenderer()->getTileset().isLoaded());
  EXPECT_EQ(1, countInLog(log_path, "Tileset '"));
  EXPECT_EQ(1, countInLog(log_path, "Warning! Tileset '" + path + "' not used: "));
  EXPECT_EQ(1, countInLog(log_path, c.reason)) << zn_test::readFile(log_path);
  EXPECT_EQ(1, countInLog(log_path, "; drawing with the font 'zn-font.ttf'."));
  EXPECT_EQ(456, display.getHorizontalPixels());
  EXPECT_EQ(sf::Vector2u(456, 150), display.getWindow()->getSize());
  // The font draws: a red letter shows red pixels.
  display.drawCh(Vector(3, 2), 'W', RED);
  EXPECT_GT(
      zn_test::countPixels(zn_test::captureWindow(), sf::IntRect(0, 0, 456, 150), zn_test::isRed),
      10);
}

INSTANTIATE_TEST_SUITE_P(Cases, TilesetRefused, ::testing::ValuesIn(REFUSALS),
                         [](const ::testing::TestParamInfo<RefusalCase> &info) {
                           std::string name = info.param.name;
                           for (char &ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

// The window takes the sheet's cell size and says so once; font_scale has no say.
TEST(TilesetWindow, TheGridIsCellsTimesTilesAndTheLogSaysSo) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  const std::string path = Sheet{16, 16, 10, 16, {}}.write(zn_test::makeTempDir() + "/s.png");
  std::string log_path;
  ASSERT_EQ(0, zn_test::startDisplay("window_horizontal_chars:40,window_vertical_chars:12,"
                                     "window_horizontal_pixels:800,window_vertical_pixels:600,"
                                     "font_scale:0.5,tileset:" +
                                         path + ",",
                                     &log_path));
  DisplayManager &display = DisplayManager::getInstance();
  EXPECT_EQ(sf::Vector2u(400, 192), display.getWindow()->getSize());
  EXPECT_FLOAT_EQ(10.0f, charWidth());
  EXPECT_FLOAT_EQ(16.0f, charHeight());
  EXPECT_EQ(1, countInLog(log_path, "40x12 cells of the tileset's 10x16-pixel tiles make the "
                                    "grid 400x192 pixels (not window_horizontal_pixels x "
                                    "window_vertical_pixels 800x600)."))
      << zn_test::readFile(log_path);
  EXPECT_EQ(0, countInLog(log_path, "not used"));
}

// The sheet is read before the display is opened; nothing of it may reach the graphics
// driver before the display is known to answer (the windowing library would end the
// process), whether the sheet is used or refused.
class TilesetWithoutDisplay : public ::testing::TestWithParam<bool> {};

TEST_P(TilesetWithoutDisplay, AnUnreachableDisplayFailsWithoutAborting) {
  const bool usable = GetParam();
  const std::string dir = zn_test::makeTempDir();
  const std::string path = usable ? Sheet{16, 16, 8, 8, {}}.write(dir + "/s.png")
                                  : writeBytes(dir + "/s.png", "not a picture");
  setenv("DISPLAY", ":4242", 1);
  std::string log_path;
  EXPECT_EQ(-1, zn_test::startDisplay("tileset:" + path + ",", &log_path));
  EXPECT_FALSE(DisplayManager::getInstance().isStarted());
  EXPECT_EQ(1, countInLog(log_path, "Unable to open the display ':4242'."));
  EXPECT_EQ(usable ? 0 : 1, countInLog(log_path, "not used"));
}

INSTANTIATE_TEST_SUITE_P(Sheets, TilesetWithoutDisplay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? std::string("Usable") : std::string("Refused");
                         });

} // namespace
