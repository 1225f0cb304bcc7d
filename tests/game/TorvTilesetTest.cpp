// Torv drawn with the tile sheets of run/tilesets through the one tileset setting: its
// start screen differs from the font's picture of the same grid size in thousands of
// pixels, has colour, and the log holds no error or refusal.

#include "support/GameProcess.h"
#include "support/PpmImage.h"
#include "support/PrivateXvfb.h"
#include "support/TestPaths.h"
#include "support/TorvReplay.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct SheetCase {
  const char *name;
  const char *sheet;
  int tile_w, tile_h;
};

void PrintTo(const SheetCase &c, std::ostream *out) {
  *out << c.name;
}

// The start screen of Torv started with the settings before the run folder's own.
bool startScreen(const zn_test::PrivateXvfb &display, const std::string &settings,
                 zn_test::PpmImage &image, std::string &log) {
  zn_test::GameOptions options;
  options.display = display.name();
  options.config_before = settings + "frame_log:../frames.txt,";
  zn_test::GameProcess game(options);
  if (!game.launched())
    return false;
  const bool started =
      zn_test::waitSeconds([&] { return game.logHas("Pause enabled") || game.exited(); }, 30);
  log = game.log();
  if (!started || game.exited() || !game.focusWindow())
    return false;
  // The pause is made with the start screen, after the splash: the picture is taken once
  // the game loop has presented frames of its own, not the splash's last one.
  const auto frames = [&] {
    return zn_test::countOf(zn_test::readFile(game.dir() + "/frames.txt"), "frame ");
  };
  const int splash_frames = frames();
  if (!zn_test::waitSeconds([&] { return frames() >= splash_frames + 2; }, 30))
    return false;
  const std::string shot = game.dir() + "/start.ppm";
  const bool taken = game.screenshot(shot) && image.read(shot);
  game.press("q", 200);
  game.waitForExit(15);
  log = game.log();
  return taken;
}

bool isColoured(const unsigned char *p_rgb) {
  return p_rgb[0] != p_rgb[1] || p_rgb[1] != p_rgb[2];
}

class TorvTileset : public ::testing::TestWithParam<SheetCase> {};

TEST_P(TorvTileset, TheStartScreenIsDrawnFromTheSheet) {
  const SheetCase &c = GetParam();
  zn_test::PrivateXvfb display("1280x1024x24");
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  // Torv's grid (its settings), each cell one tile.
  const int width = zn_test::TORV_COLUMNS * c.tile_w, height = zn_test::TORV_ROWS * c.tile_h;
  const std::string size = "window_horizontal_pixels:" + std::to_string(width) +
                           ",window_vertical_pixels:" + std::to_string(height) + ",";
  zn_test::PpmImage font_picture, sheet_picture;
  std::string font_log, sheet_log;
  ASSERT_TRUE(startScreen(display, size, font_picture, font_log)) << font_log;
  ASSERT_TRUE(startScreen(display, std::string("tileset:tilesets/") + c.sheet + "," + size,
                          sheet_picture, sheet_log))
      << sheet_log;
  ASSERT_EQ(width, sheet_picture.width);
  ASSERT_EQ(height, sheet_picture.height);
  ASSERT_EQ(width, font_picture.width);
  ASSERT_EQ(height, font_picture.height);
  int differing = 0, coloured = 0;
  for (std::size_t i = 0; i + 2 < sheet_picture.rgb.size(); i += 3) {
    if (sheet_picture.rgb[i] != font_picture.rgb[i] ||
        sheet_picture.rgb[i + 1] != font_picture.rgb[i + 1] ||
        sheet_picture.rgb[i + 2] != font_picture.rgb[i + 2])
      differing++;
    if (isColoured(&sheet_picture.rgb[i]))
      coloured++;
  }
  EXPECT_GT(differing, 3000);
  EXPECT_GT(coloured, 1000);
  for (const char *bad : {"Error", "not used", "Warning! Tileset"})
    EXPECT_EQ(sheet_log.find(bad), std::string::npos) << bad << "\n" << sheet_log;
  EXPECT_EQ(std::string::npos, sheet_log.find("make the grid")) << "the grid has the sheet's size";
}

INSTANTIATE_TEST_SUITE_P(Sheets, TorvTileset,
                         ::testing::Values(SheetCase{"Tiles8x8", "zintar-8x8.png", 8, 8},
                                           SheetCase{"Tiles8x12", "zintar-8x12.png", 8, 12},
                                           SheetCase{"Tiles10x16", "zintar-10x16.png", 10, 16}),
                         [](const ::testing::TestParamInfo<SheetCase> &info) {
                           return info.param.name;
                         });

} // namespace
