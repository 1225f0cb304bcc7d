#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/Shape.h>

using namespace zn;
using zn_test::captureWindow;
using zn_test::countPixels;
using zn_test::isNear;
using zn_test::readFile;

TEST(Shape, DefaultsFollowConfiguredCell) {
  ASSERT_EQ(0, zn_test::startDisplay("headless:true,"));
  Shape shape;
  EXPECT_EQ(WHITE, shape.getColor());
  EXPECT_EQ(CIRCLE, shape.getType());
  EXPECT_EQ(255, shape.getOpacity());
  // font scale 2 x the smaller cell side (12.8, taken as 12).
  EXPECT_FLOAT_EQ(24.0f, shape.getSize());
}

TEST(Shape, DefaultSizeBeforeDisplayStartsUsesConfiguration) {
  Config::getInstance().loadConfig("font_scale:1.5,window_vertical_chars:48,");
  Shape shape;
  // Cells of 12.8 x 16 pixels: 1.5 x 12.
  EXPECT_FLOAT_EQ(18.0f, shape.getSize());
}

TEST(Shape, SetTypeAcceptsOnlyKnownTypes) {
  std::string log_path;
  ASSERT_EQ(0, zn_test::startDisplay("headless:true,", &log_path));
  Shape shape;
  shape.setType(SQUARE);
  for (int bad : {3, -2, 100}) {
    shape.setType(static_cast<ShapeType>(bad));
    EXPECT_EQ(SQUARE, shape.getType());
  }
  std::string log = readFile(log_path);
  EXPECT_NE(std::string::npos, log.find("Shape::setType(): Unknown shape type 3. Ignoring."));
  EXPECT_NE(std::string::npos, log.find("Shape::setType(): Unknown shape type -2. Ignoring."));
  shape.setType(UNDEFINED_SHAPE);
  EXPECT_EQ(UNDEFINED_SHAPE, shape.getType());
}

TEST(Shape, CustomColourKeepsItsBytes) {
  Shape shape;
  shape.setColor(10, 20, 30);
  EXPECT_EQ(CUSTOM, shape.getColor());
  unsigned char r, g, b;
  shape.getRGB(r, g, b);
  EXPECT_EQ(10, r);
  EXPECT_EQ(20, g);
  EXPECT_EQ(30, b);
}

TEST(Shape, HeadlessDrawLogsAndDrawsNothing) {
  std::string log_path;
  ASSERT_EQ(0, zn_test::startDisplay("headless:true,", &log_path));
  LogManager::getInstance().setLogLevel(5);
  Shape shape;
  shape.draw(Vector(3, 3));
  EXPECT_NE(std::string::npos,
            readFile(log_path).find("Shape::draw(): DisplayManager window not defined."));
}

class ShapeWindow : public ::testing::Test {
protected:
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(0, zn_test::startDisplay(""));
    display = &DisplayManager::getInstance();
  }

  // The pixel at the centre of a circle of this size drawn at world (x, y).
  static sf::Vector2u circleCentre(float x, float y, float size) {
    // Top-left corner at pixel - size / 2, radius = size: centre at pixel + size / 2.
    return sf::Vector2u(static_cast<unsigned>(x * 12.8f + size * 0.5f),
                        static_cast<unsigned>(y * 32.0f + size * 0.5f));
  }

  DisplayManager *display = nullptr;
};

TEST_F(ShapeWindow, CustomColourIsFilledExactly) {
  Shape shape;
  shape.setColor(10, 20, 30);
  shape.draw(Vector(20, 10));
  sf::Vector2u centre = circleCentre(20, 10, 24);
  EXPECT_EQ(sf::Color(10, 20, 30), captureWindow().getPixel(centre.x, centre.y));

  // Back to a table colour: the bytes are taken from the table again.
  shape.setColor(RED);
  shape.draw(Vector(40, 10));
  centre = circleCentre(40, 10, 24);
  EXPECT_EQ(sf::Color(255, 0, 0), captureWindow().getPixel(centre.x, centre.y));
}

TEST_F(ShapeWindow, HalfOpacityBlendsWithWhatIsBeneath) {
  // A full-cell red character background is not available, so lay a blue circle first.
  Shape under;
  under.setColor(BLUE);
  under.setSize(30);
  under.draw(Vector(20, 10));
  Shape over;
  over.setColor(RED);
  over.setOpacity(128);
  over.setSize(30);
  over.draw(Vector(20, 10));
  sf::Vector2u centre = circleCentre(20, 10, 30);
  sf::Color c = captureWindow().getPixel(centre.x, centre.y);
  EXPECT_TRUE(isNear(c, sf::Color(128, 0, 127), 3))
      << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST_F(ShapeWindow, ShapeCoversCharactersDrawnBeforeItAndNotAfter) {
  // The character batch must be flushed before the shape draws.
  Shape shape;
  shape.setColor(GREEN);
  shape.setSize(40);
  display->drawCh(Vector(20, 10), 'M', RED);
  shape.draw(Vector(20, 10));
  sf::IntRect cell = zn_test::cellRect(20, 10);
  sf::Image image = captureWindow();
  int red_under = countPixels(image, cell, zn_test::isRed);

  display->swapBuffers();
  shape.draw(Vector(20, 10));
  display->drawCh(Vector(20, 10), 'M', RED);
  image = captureWindow();
  int red_over = countPixels(image, cell, zn_test::isRed);
  EXPECT_EQ(0, red_under);
  EXPECT_GT(red_over, 20);
}

TEST_F(ShapeWindow, SquareTurnStaysForLaterShapes) {
  // A triangle drawn before any square points up; after a square it is turned 45
  // degrees, so the pixels it covers differ.
  auto triangle_pixels = [&]() {
    display->swapBuffers();
    Shape triangle;
    triangle.setType(TRIANGLE);
    triangle.setSize(60);
    triangle.draw(Vector(40, 12));
    return captureWindow();
  };
  sf::Image before = triangle_pixels();
  Shape square;
  square.setType(SQUARE);
  square.draw(Vector(10, 5));
  sf::Image after = triangle_pixels();
  int differing = 0, lit = 0;
  for (unsigned y = 300; y < 500; y++)
    for (unsigned x = 420; x < 620; x++) {
      bool was = before.getPixel(x, y) == sf::Color::White;
      bool now = after.getPixel(x, y) == sf::Color::White;
      lit += was;
      differing += was != now;
    }
  EXPECT_GT(lit, 300);
  EXPECT_GT(differing, 200);
}

TEST_F(ShapeWindow, CirclePointCountFollowsSize) {
  // A circle of size s is an s-gon for 3 <= s <= 10 (3 below, 10 above). A triangle
  // (size 2.5) covers well under the area of a round figure of the same radius.
  struct Case {
    float size;
    bool round;
  };
  const Case cases[] = {{2.5f, false}, {24.0f, true}};
  for (const Case &c : cases) {
    display->swapBuffers();
    Shape shape;
    shape.setSize(c.size);
    shape.draw(Vector(40, 12));
    sf::Image image = captureWindow();
    // Bounding box of the drawn figure.
    int lit = countPixels(image, sf::IntRect(0, 0, 1024, 768),
                          [](sf::Color p) { return p == sf::Color::White; });
    float area_of_circle = 3.14159f * c.size * c.size;
    if (c.round)
      EXPECT_GT(lit, area_of_circle * 0.85f) << c.size;
    else
      EXPECT_LT(lit, area_of_circle * 0.7f) << c.size;
  }
}
