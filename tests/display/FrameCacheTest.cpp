// Drawing less gives the same picture: backgrounds that would paint the clear colour over
// the clear colour are skipped, and a frame starts from a kept picture of a reference
// frame with only the cells that differ from it drawn again. Each case runs the same
// frames with the cache off and on and compares every frame's pixels as presented. The
// glyphs are kept in their cells, as in Torv: otherwise glyphs reach into their neighbours
// and a change spreads over so many cells that frames are drawn in full (as a case shows).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include <zintar/core/Config.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/Shape.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

const int COLUMNS = 100, ROWS = 30;

// A room with walls round it and a floor mark in every cell: dense enough that copying
// the kept picture costs less than drawing it, so frames are drawn from the picture.
// With blanks for floor it is sparse, and drawn in full.
void drawRoom(char floor = '.') {
  DisplayManager &display = DisplayManager::getInstance();
  for (int y = 0; y < ROWS; y++)
    for (int x = 0; x < COLUMNS; x++) {
      const bool wall = x == 0 || y == 0 || x == COLUMNS - 1 || y == ROWS - 1;
      const char ch = wall ? '#' : ((x + y) % 4 == 0 ? '/' : floor);
      display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)), ch,
                     wall ? WHITE : YELLOW);
    }
}

// Enemies moving by fractions of a cell, across cell borders.
void drawWalkers(int frame) {
  DisplayManager &display = DisplayManager::getInstance();
  const float step = 0.33f * static_cast<float>(frame);
  display.drawString(Vector(55.33f + step, 16), "-O-", LEFT_JUSTIFIED, MAGENTA);
  display.drawString(Vector(20.5f - step, 7.25f), "/#\\", LEFT_JUSTIFIED, CYAN);
  display.drawString(Vector(70.66f, 3.0f + step), "WWW", LEFT_JUSTIFIED, RED);
}

using FrameScript = std::function<void(int frame)>;

class FrameCache : public ::testing::Test {
protected:
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(0, zn_test::startDisplay(std::string("window_horizontal_chars:100,"
                                                   "window_vertical_chars:30,"
                                                   "window_horizontal_pixels:1200,"
                                                   "window_vertical_pixels:750,font_scale:1.7,") +
                                       cellsSetting()));
  }

  virtual const char *cellsSetting() const { return "glyphs_in_cells:true,"; }

  // Every frame's picture as presented, taken by the window's own screenshot (reading
  // the window before the present would make the frame go to the window directly).
  std::vector<sf::Image> play(bool cache, int frames, const FrameScript &script) {
    DisplayManager &display = DisplayManager::getInstance();
    display.setFrameCache(cache);
    WorldManager::getInstance().setView(Box(Vector(0, 0), COLUMNS, ROWS));
    display.swapBuffers(); // start from a cleared window
    const std::string picture_file = zn_test::makeTempDir() + "/frame.bmp";
    std::vector<sf::Image> pictures;
    pictures.reserve(static_cast<std::size_t>(frames)); // an image is copied when it moves
    for (int frame = 0; frame < frames; frame++) {
      script(frame);
      EXPECT_EQ(0, display.saveScreenshot(picture_file));
      display.swapBuffers();
      pictures.emplace_back();
      EXPECT_TRUE(pictures.back().loadFromFile(picture_file)) << "frame " << frame;
    }
    return pictures;
  }

  // Plays the script both ways; the pictures must match pixel for pixel, and the cache
  // must have been used at least `least_hits` times.
  void expectSamePictures(int frames, const FrameScript &script, long long least_hits) {
    const std::vector<sf::Image> drawn = play(false, frames, script);
    const long long hits_before = DisplayManager::getInstance().getFrameCacheHits();
    const std::vector<sf::Image> cached = play(true, frames, script);
    EXPECT_GE(DisplayManager::getInstance().getFrameCacheHits() - hits_before, least_hits);
    for (int frame = 0; frame < frames; frame++) {
      const sf::Image &a = drawn[static_cast<std::size_t>(frame)];
      const sf::Image &b = cached[static_cast<std::size_t>(frame)];
      ASSERT_EQ(a.getSize(), b.getSize());
      const std::size_t bytes = static_cast<std::size_t>(a.getSize().x) * a.getSize().y * 4;
      const bool same = std::memcmp(a.getPixelsPtr(), b.getPixelsPtr(), bytes) == 0;
      EXPECT_TRUE(same) << "frame " << frame << " differs";
      if (!same) {
        const std::string stem = zn_test::binaryDir() + "/artifacts/frame-cache-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 "-" + std::to_string(frame);
        a.saveToFile(stem + "-drawn.png");
        b.saveToFile(stem + "-cached.png");
      }
    }
  }
};

TEST_F(FrameCache, AStaticRoomWithChangedCellsEarlyAndLate) {
  expectSamePictures(
      9,
      [](int frame) {
        drawRoom();
        DisplayManager &display = DisplayManager::getInstance();
        if (frame == 3) // changed where the frame begins
          display.drawCh(Vector(0, 0), 'X', RED);
        if (frame >= 5 && frame < 7) // a knight walking on top
          display.drawCh(Vector(10.0f + frame, 15), 'K', CYAN);
      },
      4);
}

TEST_F(FrameCache, ACellChangedInsideTheKeptBeginning) {
  expectSamePictures(
      8,
      [](int frame) {
        DisplayManager &display = DisplayManager::getInstance();
        for (int y = 0; y < ROWS; y++)
          for (int x = 0; x < COLUMNS; x++) {
            const bool changed = frame == 4 && x == 50 && y == 15;
            display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)),
                           changed ? '@' : 'o', changed ? RED : GREEN);
          }
      },
      3);
}

TEST_F(FrameCache, ShapesBetweenCharacters) {
  expectSamePictures(
      6,
      [](int frame) {
        drawRoom();
        // A square first: it turns every later shape, in both runs alike.
        for (ShapeType type : {SQUARE, frame % 2 == 0 ? CIRCLE : TRIANGLE}) {
          Shape spark;
          spark.setType(type);
          spark.setColor(MAGENTA);
          spark.setSize(6);
          spark.draw(Vector(20.0f + frame, 10));
        }
        // Characters after a shape land on top of it.
        DisplayManager::getInstance().drawString(Vector(20, 10), "spark", LEFT_JUSTIFIED, WHITE);
      },
      3);
}

TEST_F(FrameCache, AMovedViewDrawsEverythingAnew) {
  expectSamePictures(
      7,
      [](int frame) {
        const float shift = frame >= 3 ? 1.0f : 0.0f;
        WorldManager::getInstance().setView(Box(Vector(shift, shift / 2), COLUMNS, ROWS));
        drawRoom();
      },
      3);
}

TEST_F(FrameCache, WalkersBetweenCellsOverARoom) {
  // Enemies move by fractions of a cell: their backgrounds join and clip their glyphs
  // across cell borders, over the room and over blank floor.
  expectSamePictures(
      8,
      [](int frame) {
        drawRoom();
        drawWalkers(frame);
      },
      5);
}

TEST_F(FrameCache, ASparseFrameIsDrawnInFull) {
  // Few characters on the clear colour: drawing them fills less than copying a picture.
  const long long hits_before = DisplayManager::getInstance().getFrameCacheHits();
  expectSamePictures(
      5,
      [](int frame) {
        drawRoom(' ');
        DisplayManager::getInstance().drawCh(Vector(10.0f + frame, 15), 'K', CYAN);
      },
      0);
  EXPECT_EQ(hits_before, DisplayManager::getInstance().getFrameCacheHits());
}

// The engine's default: glyphs reach into their neighbours (a change spreads to every
// cell an item drawn again reaches), and the pictures are still the same.
class FrameCacheOverhangs : public FrameCache {
protected:
  const char *cellsSetting() const override { return "glyphs_in_cells:false,"; }
};

TEST_F(FrameCacheOverhangs, WalkersAndShapesOverARoom) {
  expectSamePictures(
      8,
      [](int frame) {
        drawRoom();
        drawWalkers(frame);
        DisplayManager &display = DisplayManager::getInstance();
        // A square first: it turns every later shape, in both runs alike.
        for (ShapeType type : {SQUARE, CIRCLE}) {
          Shape spark;
          spark.setType(type);
          spark.setColor(MAGENTA);
          spark.setSize(6);
          spark.draw(Vector(30.0f + frame, 20));
        }
        display.drawCh(Vector(10.0f + frame, 15), 'K', CYAN);
      },
      3);
}

TEST_F(FrameCache, BackgroundsOverGlyphsStillCoverThem) {
  // Text drawn, then blanks over part of it: the blanks' backgrounds must erase it.
  expectSamePictures(
      4,
      [](int frame) {
        DisplayManager &display = DisplayManager::getInstance();
        display.drawString(Vector(10, 5), "WWWWWWWW", LEFT_JUSTIFIED, WHITE);
        display.drawString(Vector(12.0f + frame, 5), "   ", LEFT_JUSTIFIED, WHITE);
        display.drawString(Vector(10, 5.5f), "  ", LEFT_JUSTIFIED, WHITE);
      },
      0);
}

} // namespace
