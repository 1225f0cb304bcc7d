// With glyphs_in_cells, every cell of the window is its own glyph on its own background:
// no glyph draws into a neighbouring cell, and a character drawn over leaves nothing of
// itself beside its cell. Each case draws a glyph that overhangs its cell's background (a
// shade is taller, a bold W wider) in green next to or under red text, presents the frame
// and reads its pixels back: every green pixel must lie in the green glyph's own cell.
// Without the setting the frames that show the fault show it, so the fixture is known to
// catch it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

const char SHADE = '\xb1'; // medium shade in code page 437
const int COLUMNS = 100, ROWS = 30;

struct Case {
  const char *name;
  std::function<void()> draw;
  float green_x, green_y; // the green glyph's cell; (-1, -1) when it was drawn over
  bool faulty_without;    // whether the frame shows the fault without the setting
};

// The pixels whose centres lie in the cell at (x, y).
sf::IntRect ownCell(float x, float y) {
  const float w = charWidth(), h = charHeight();
  const float left = x * w, top = y * h;
  const int first_x = static_cast<int>(std::ceil(left - 0.5f));
  const int first_y = static_cast<int>(std::ceil(top - 0.5f));
  const int end_x = static_cast<int>(std::ceil(left + w - 0.5f));
  const int end_y = static_cast<int>(std::ceil(top + h - 0.5f));
  return sf::IntRect(first_x, first_y, end_x - first_x, end_y - first_y);
}

bool isGreen(sf::Color c) {
  return c.g > 0 && c.g > c.r && c.g > c.b;
}

// Green pixels of the picture outside the rectangle.
int greenOutside(const sf::Image &image, sf::IntRect own) {
  const sf::Vector2u size = image.getSize();
  int outside = 0;
  for (unsigned y = 0; y < size.y; y++)
    for (unsigned x = 0; x < size.x; x++)
      if (isGreen(image.getPixel(x, y)) && !own.contains(static_cast<int>(x), static_cast<int>(y)))
        outside++;
  return outside;
}

void draw(float x, float y, char ch, Color color) {
  DisplayManager::getInstance().drawCh(Vector(x, y), ch, color);
}

const Case CASES[] = {
    // The room's shade, then a HUD letter in its place: nothing of the shade stays.
    {"shade drawn over",
     [] {
       draw(10, 10, SHADE, GREEN);
       draw(10, 10, 'X', RED);
     },
     -1, -1, true},
    // A shade under a row of text drawn before it: it must not reach up into the text.
    {"shade below text",
     [] {
       DisplayManager::getInstance().drawString(Vector(19, 10), "XXX", LEFT_JUSTIFIED, RED);
       draw(20, 11, SHADE, GREEN);
     },
     20, 11, false},
    // A bold W beside a letter: it must not reach into the letter's cell.
    {"wide glyph",
     [] {
       draw(31, 10, 'I', RED);
       draw(30, 10, 'W', GREEN);
     },
     30, 10, true},
};

class GlyphsInCells : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    const std::string cells = GetParam() ? "true" : "false";
    ASSERT_EQ(0, zn_test::startDisplay("window_horizontal_chars:100,window_vertical_chars:30,"
                                       "window_horizontal_pixels:1200,"
                                       "window_vertical_pixels:750,font_scale:1.7,"
                                       "charset:cp437,glyphs_in_cells:" +
                                       cells + ","));
    WorldManager::getInstance().setView(Box(Vector(0, 0), COLUMNS, ROWS));
  }
};

TEST_P(GlyphsInCells, NoGlyphDrawsIntoANeighbouringCell) {
  const bool in_cells = GetParam();
  zn_test::presentAndCapture(); // the first frame after start-up is drawn on an uncleared window
  for (const Case &c : CASES) {
    SCOPED_TRACE(c.name);
    // Twice: the second frame equals the first, so it comes from the kept picture.
    for (int frame = 0; frame < 2; frame++) {
      const sf::Image image = zn_test::presentAndCapture(c.draw);
      const sf::IntRect own =
          c.green_x < 0 ? sf::IntRect(0, 0, 0, 0) : ownCell(c.green_x, c.green_y);
      const int outside = greenOutside(image, own);
      if (in_cells) {
        EXPECT_EQ(0, outside) << "frame " << frame;
      } else if (c.faulty_without) {
        EXPECT_GT(outside, 0) << "frame " << frame << ": the fixture shows no fault";
      }
      // The red text is there in every case.
      EXPECT_GT(zn_test::countPixels(image, sf::IntRect(0, 0, 1200, 750), zn_test::isRed), 20);
      if (c.green_x >= 0) {
        EXPECT_GT(zn_test::countPixels(image, own, isGreen), 20) << "the green glyph is gone";
      }
    }
  }
}

TEST_P(GlyphsInCells, TheKeptPictureShowsWhatDrawingInFullShows) {
  // Walkers between cells over a room of shades, with and without the frame cache.
  auto frames = [](bool cache) {
    DisplayManager &display = DisplayManager::getInstance();
    display.setFrameCache(cache);
    display.swapBuffers(); // start from a cleared window
    std::vector<sf::Image> pictures;
    for (int frame = 0; frame < 5; frame++) {
      const sf::Image image = zn_test::presentAndCapture([&] {
        for (int y = 0; y < ROWS; y++)
          for (int x = 0; x < COLUMNS; x++)
            draw(static_cast<float>(x), static_cast<float>(y), (x + y) % 3 ? '.' : SHADE, WHITE);
        display.drawString(Vector(40.33f + 0.33f * frame, 12.5f), "W@W", LEFT_JUSTIFIED, GREEN);
        display.drawString(Vector(40, 12), "HUD", LEFT_JUSTIFIED, RED);
      });
      pictures.push_back(image);
    }
    return pictures;
  };
  const long long hits_before = DisplayManager::getInstance().getFrameCacheHits();
  const std::vector<sf::Image> full = frames(false);
  const std::vector<sf::Image> cached = frames(true);
  // Glyphs that reach into their neighbours spread a change over the whole room: the
  // kept picture is used only with the setting.
  if (GetParam()) {
    EXPECT_GE(DisplayManager::getInstance().getFrameCacheHits() - hits_before, 3);
  }
  for (std::size_t i = 0; i < full.size(); i++) {
    ASSERT_EQ(full[i].getSize(), cached[i].getSize());
    const std::size_t bytes = full[i].getSize().x * full[i].getSize().y * 4u;
    EXPECT_EQ(0, std::memcmp(full[i].getPixelsPtr(), cached[i].getPixelsPtr(), bytes))
        << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Setting, GlyphsInCells, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? std::string("On") : std::string("Off");
                         });

} // namespace
