/*
 * Tests Sprite and Frame. The first tests check a new sprite's defaults, its frame limit, indexes
 * outside its frames and the log line for a negative size, and they need no display. The Frame
 * tests start the display in headless mode and check only what draw returns. The FrameWindow tests
 * draw into a real window, capture it, and count red or green pixels in chosen cells, so they show
 * where a frame lands and what its transparent cells leave behind. Each test starts the log or
 * display singletons it needs itself.
 */
#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/resources/Sprite.h>

using namespace zn;
using zn_test::captureWindow;
using zn_test::cellRect;
using zn_test::countPixels;
using zn_test::isRed;

namespace {

// The thresholds ask for strong green with little red or blue, so red marks and dark background
// pixels never count as green.
bool isGreen(sf::Color c) {
  return c.g > 200 && c.r < 40 && c.b < 40;
}

} // namespace

// A sprite made for 3 frames but given none reports zero size and zero frames; the other values
// are the defaults a new sprite starts with.
TEST(Sprite, ConstructionDefaults) {
  Sprite sprite(3);
  EXPECT_EQ(0, sprite.getWidth());
  EXPECT_EQ(0, sprite.getHeight());
  EXPECT_EQ(0, sprite.getFrameCount());
  EXPECT_EQ(WHITE, sprite.getColor());
  EXPECT_EQ(1, sprite.getSlowdown());
  EXPECT_EQ(0, sprite.getTransparency());
  EXPECT_EQ("[Undefined]", sprite.getLabel());
}

// With room for 2 frames, the third addFrame returns -1 and leaves the first two frames unchanged
// and in order.
TEST(Sprite, AddFrameUntilFullThenRefuses) {
  Sprite sprite(2);
  EXPECT_EQ(0, sprite.addFrame(Frame(1, 1, "a")));
  EXPECT_EQ(0, sprite.addFrame(Frame(1, 1, "b")));
  EXPECT_EQ(-1, sprite.addFrame(Frame(1, 1, "c")));
  EXPECT_EQ(2, sprite.getFrameCount());
  EXPECT_EQ("a", sprite.getFrame(0).getString());
  EXPECT_EQ("b", sprite.getFrame(1).getString());
}

// The indexes are -1, 1 (past the one frame added), 2 (past the capacity) and 1000. Each gives an
// empty frame, and drawing it returns 0 rather than an error.
TEST(Sprite, FrameOutOfRangeIsEmpty) {
  Sprite sprite(2);
  sprite.addFrame(Frame(1, 1, "a"));
  for (int index : {-1, 1, 2, 1000}) {
    Frame frame = sprite.getFrame(index);
    EXPECT_EQ(0, frame.getWidth());
    EXPECT_EQ(0, frame.getHeight());
    EXPECT_EQ("", frame.getString());
    EXPECT_EQ(0, sprite.draw(index, Vector(1, 1), 0)) << "index " << index;
  }
}

// The log is started before the sprite is made so that the constructor's error reaches the file,
// and flushing is on so the line is already on disk when readFile looks for it.
TEST(Sprite, NegativeCapacityIsReportedAndRefusesFrames) {
  std::string log_path = zn_test::makeTempDir() + "/test.log";
  setenv("ZINTAR_LOG", log_path.c_str(), 1);
  LogManager::getInstance().startUp();
  LogManager::getInstance().setFlush(true);
  Sprite sprite(-4);
  // A negative size leaves the sprite with room for no frames, so the addFrame below is refused.
  EXPECT_EQ(0, sprite.getMaxFrameCount());
  EXPECT_EQ(-1, sprite.addFrame(Frame(1, 1, "a")));
  EXPECT_NE(std::string::npos, zn_test::readFile(log_path).find(
                                   "Sprite::Sprite(): Error! Unable to allocate -4 frames."));
}

TEST(Frame, EmptyFrameDrawsNothingEvenWithoutDisplay) {
  // A default Frame is empty, so draw returns 0 even though no display manager has been started.
  EXPECT_EQ(0, Frame().draw(Vector(3, 3), RED, 0));
}

TEST(Frame, HeadlessDrawStopsAtFirstCharacter) {
  ASSERT_EQ(0, zn_test::startDisplay("headless:true,"));
  // In headless mode drawing a visible character fails, so draw gives back -1.
  EXPECT_EQ(-1, Frame(2, 2, "abcd").draw(Vector(3, 3), RED, 0));
  // A frame whose only characters are transparent asks nothing of the display.
  EXPECT_EQ(0, Frame(2, 1, "##").draw(Vector(3, 3), RED, '#'));
}

TEST(Frame, SizesLargerThanTheStringAreRefused) {
  ASSERT_EQ(0, zn_test::startDisplay("headless:true,"));
  // 100000 x 100000 cells need far more characters than the two in "ab", and draw returns -1.
  EXPECT_EQ(-1, Frame(100000, 100000, "ab").draw(Vector(3, 3), RED, 0));
}

// Starts a real window for each test, or skips the test when no X display can be reached.
class FrameWindow : public ::testing::Test {
protected:
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(0, zn_test::startDisplay(""));
  }
};

TEST_F(FrameWindow, FrameIsCentredOnPosition) {
  // A 5 x 3 frame at (10, 10) covers cells 8..12 and 9..11.
  ASSERT_EQ(0, Frame(5, 3, std::string(15, 'M')).draw(Vector(10, 10), RED, 0));
  sf::Image image = captureWindow();
  // Each covered cell must show more than 10 red pixels.
  for (int y = 9; y <= 11; y++)
    for (int x = 8; x <= 12; x++)
      EXPECT_GT(countPixels(image, cellRect(x, y), isRed), 10) << x << "," << y;
  // Columns 6 and 14 lie two cells beyond the frame's edges, and they are checked over rows 8 to
  // 12.
  for (int y = 8; y <= 12; y++) {
    EXPECT_EQ(0, countPixels(image, cellRect(6, y), isRed));
    EXPECT_EQ(0, countPixels(image, cellRect(14, y), isRed));
  }
  // Rows 7 and 13 lie just above and below the frame, in its centre column.
  EXPECT_EQ(0, countPixels(image, cellRect(10, 7), isRed));
  EXPECT_EQ(0, countPixels(image, cellRect(10, 13), isRed));
}

TEST_F(FrameWindow, OneByOneFrameIsDrawnAtThePosition) {
  ASSERT_EQ(0, Frame(1, 1, "M").draw(Vector(30, 4), RED, 0));
  sf::Image image = captureWindow();
  EXPECT_GT(countPixels(image, cellRect(30, 4), isRed), 10);
  // Every red pixel in the 1024 x 768 capture must fall inside a box 26 pixels wide and 32 high
  // that starts 6 pixels left of cell (30, 4), so the glyph is drawn there and nowhere else.
  EXPECT_EQ(countPixels(image, sf::IntRect(0, 0, 1024, 768), isRed),
            countPixels(image, sf::IntRect(cellRect(30, 4).left - 6, cellRect(30, 4).top, 26, 32),
                        isRed));
}

TEST_F(FrameWindow, TransparentCellLeavesWhatWasBeneath) {
  DisplayManager &display = DisplayManager::getInstance();
  // Red marks beneath the three cells, then a green frame whose outer cells are '#'.
  for (int x = 9; x <= 11; x++)
    ASSERT_EQ(0, display.drawCh(Vector(x, 5), 'M', RED));
  // '#' is passed as the transparency, so the two outer cells are skipped and only the centre 'o'
  // is drawn.
  ASSERT_EQ(0, Frame(3, 1, "#o#").draw(Vector(10, 5), GREEN, '#'));
  sf::Image image = captureWindow();
  // The red marks under the skipped cells survive, while the centre cell has lost its red to the
  // green 'o'.
  EXPECT_GT(countPixels(image, cellRect(9, 5), isRed), 20);
  EXPECT_GT(countPixels(image, cellRect(11, 5), isRed), 20);
  EXPECT_EQ(0, countPixels(image, cellRect(10, 5), isRed));
  EXPECT_GT(countPixels(image, cellRect(10, 5), isGreen), 10);

  // Without transparency the '#' cells cover the marks (but for the glyph's top edge,
  // which can peek out above the background, set a fifth of a cell down).
  display.getWindow()->clear(sf::Color::Black);
  for (int x = 9; x <= 11; x++)
    ASSERT_EQ(0, display.drawCh(Vector(x, 5), 'M', RED));
  ASSERT_EQ(0, Frame(3, 1, "#o#").draw(Vector(10, 5), GREEN, 0));
  image = captureWindow();
  // Up to 4 red pixels are allowed for the glyph's top edge, which the existing comment describes.
  EXPECT_LT(countPixels(image, cellRect(9, 5), isRed), 5);
  EXPECT_LT(countPixels(image, cellRect(11, 5), isRed), 5);
}

// The frames are drawn in the sprite's own colour, GREEN. Frame 1 holds only '#', which is the
// transparency passed to draw, so cell (7, 5) gets no green.
TEST_F(FrameWindow, SpriteDrawsInItsColour) {
  Sprite sprite(2);
  sprite.setColor(GREEN);
  sprite.setWidth(1);
  sprite.setHeight(1);
  sprite.addFrame(Frame(1, 1, "M"));
  sprite.addFrame(Frame(1, 1, "#"));
  ASSERT_EQ(0, sprite.draw(0, Vector(5, 5), 0));
  ASSERT_EQ(0, sprite.draw(1, Vector(7, 5), '#'));
  sf::Image image = captureWindow();
  EXPECT_GT(countPixels(image, cellRect(5, 5), isGreen), 10);
  EXPECT_EQ(0, countPixels(image, cellRect(7, 5), isGreen));
}
