// Cells with a background of their own in the window: each case draws characters with
// and without backgrounds, presents the frame and reads its pixels back. A background
// fills the rectangle a cell's background covers (the cell itself with glyphs_in_cells,
// else a tenth of a cell left and a fifth down), in its own colour, and nowhere else.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include <zintar/core/Config.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

// Cells of 20 x 30 pixels: a tenth and a fifth of a cell are whole pixels.
const int COLUMNS = 20, ROWS = 10, CELL_W = 20, CELL_H = 30;
const CellColor RED_BG{200, 0, 0}, GREEN_BG{0, 160, 0}, BLACK_BG{0, 0, 0};
const CellColor WHITE_FG{255, 255, 255};

void drawOn(float x, float y, char ch, CellColor background) {
  DisplayManager::getInstance().drawCh(Vector(x, y), ch, WHITE_FG, background);
}

// The pixels the background of the cell (x, y) covers.
sf::IntRect backgroundArea(int x, int y, bool in_cells) {
  if (in_cells)
    return sf::IntRect(x * CELL_W, y * CELL_H, CELL_W, CELL_H);
  return sf::IntRect(x * CELL_W - CELL_W / 10, y * CELL_H + CELL_H / 5, CELL_W, CELL_H);
}

sf::Color toSfml(CellColor c) {
  return sf::Color(c.r, c.g, c.b);
}

// The bounding box of the pixels exactly of the colour; empty when none.
sf::IntRect boundsOf(const sf::Image &image, sf::Color color) {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  for (unsigned y = 0; y < image.getSize().y; y++)
    for (unsigned x = 0; x < image.getSize().x; x++)
      if (image.getPixel(x, y) == color) {
        left = std::min(left, static_cast<int>(x));
        top = std::min(top, static_cast<int>(y));
        right = std::max(right, static_cast<int>(x));
        bottom = std::max(bottom, static_cast<int>(y));
      }
  if (right < 0)
    return sf::IntRect();
  return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

sf::IntRect unite(sf::IntRect a, sf::IntRect b) {
  const int left = std::min(a.left, b.left), top = std::min(a.top, b.top);
  const int right = std::max(a.left + a.width, b.left + b.width);
  const int bottom = std::max(a.top + a.height, b.top + b.height);
  return sf::IntRect(left, top, right - left, bottom - top);
}

int countColor(const sf::Image &image, sf::IntRect area, sf::Color color) {
  return zn_test::countPixels(image, area, [color](sf::Color c) { return c == color; });
}

// A colour that fills most of each listed cell's background area and shows nowhere
// outside them (listing no cell: nowhere at all).
struct Expected {
  CellColor color;
  std::vector<sf::Vector2i> cells;
};

struct Case {
  const char *name;
  std::function<void()> draw;
  std::vector<Expected> expected;
};

const Case CASES[] = {
    {"a letter on red", [] { drawOn(5, 4, 'A', RED_BG); }, {{RED_BG, {{5, 4}}}}},
    {"a blank on red", [] { drawOn(5, 4, ' ', RED_BG); }, {{RED_BG, {{5, 4}}}}},
    // Neighbours of different colours on one row are never joined into one colour.
    {"red and green neighbours",
     [] {
       drawOn(5, 4, 'a', RED_BG);
       drawOn(6, 4, 'b', GREEN_BG);
       drawOn(7, 4, 'c', RED_BG);
     },
     {{RED_BG, {{5, 4}, {7, 4}}}, {GREEN_BG, {{6, 4}}}}},
    // A character without a background drawn into a painted cell keeps the cell's.
    {"a letter over a painted cell",
     [] {
       drawOn(5, 4, ' ', GREEN_BG);
       DisplayManager::getInstance().drawCh(Vector(5, 4), 'X', RED);
     },
     {{GREEN_BG, {{5, 4}}}}},
    // A background of the clear colour over a painted cell paints it over.
    {"black over red",
     [] {
       drawOn(5, 4, ' ', RED_BG);
       drawOn(5, 4, ' ', BLACK_BG);
     },
     {{RED_BG, {}}}},
};

class CellBackground : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    const std::string cells = GetParam() ? "true" : "false";
    ASSERT_EQ(0,
              zn_test::startDisplay("window_horizontal_chars:20,window_vertical_chars:10,"
                                    "window_horizontal_pixels:400,window_vertical_pixels:300,"
                                    "font_scale:1,window_background_color:black,glyphs_in_cells:" +
                                    cells + ","));
    WorldManager::getInstance().setView(Box(Vector(0, 0), COLUMNS, ROWS));
  }
};

TEST_P(CellBackground, FillsTheCellsBackgroundAreaInItsColour) {
  const bool in_cells = GetParam();
  zn_test::presentAndCapture(); // the first frame after start-up is drawn on an uncleared window
  for (const Case &c : CASES) {
    SCOPED_TRACE(c.name);
    // Twice: the second frame equals the first and may come from the kept picture.
    for (int frame = 0; frame < 2; frame++) {
      const sf::Image image = zn_test::presentAndCapture(c.draw);
      for (const Expected &e : c.expected) {
        const sf::Color color = toSfml(e.color);
        sf::IntRect all;
        for (const sf::Vector2i &cell : e.cells) {
          const sf::IntRect area = backgroundArea(cell.x, cell.y, in_cells);
          // Most of the area shows the colour; the rest is the glyph over it.
          EXPECT_GT(countColor(image, area, color), area.width * area.height * 6 / 10)
              << "frame " << frame << ", cell " << cell.x;
          all = all.width == 0 ? area : unite(all, area);
        }
        EXPECT_EQ(all, boundsOf(image, color)) << "frame " << frame;
      }
    }
  }
}

// A background alone changes between frames over a dense room, with the kept picture in
// use: the changed cell is drawn again in its new colour, as drawing in full draws it.
TEST_P(CellBackground, AChangedBackgroundAloneIsDrawnFromTheKeptPicture) {
  const bool in_cells = GetParam();
  DisplayManager &display = DisplayManager::getInstance();
  display.setFrameCache(true);
  zn_test::presentAndCapture();
  const long long hits_before = display.getFrameCacheHits();
  for (int frame = 0; frame < 6; frame++) {
    SCOPED_TRACE(frame);
    const CellColor changing = frame % 2 == 0 ? RED_BG : GREEN_BG;
    const sf::Image image = zn_test::presentAndCapture([&] {
      for (int y = 0; y < ROWS; y++)
        for (int x = 0; x < COLUMNS; x++)
          display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)), '#', WHITE);
      drawOn(9, 5, '#', changing);
    });
    const sf::IntRect area = backgroundArea(9, 5, in_cells);
    EXPECT_GT(countColor(image, area, toSfml(changing)), area.width * area.height / 3);
    const CellColor other = frame % 2 == 0 ? GREEN_BG : RED_BG;
    EXPECT_EQ(0, countColor(image, sf::IntRect(0, 0, 400, 300), toSfml(other)));
  }
  EXPECT_GE(display.getFrameCacheHits() - hits_before, 3) << "the kept picture was not used";
}

INSTANTIATE_TEST_SUITE_P(GlyphsInCells, CellBackground, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? std::string("On") : std::string("Off");
                         });

} // namespace
