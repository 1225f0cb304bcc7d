#include <zintar/display/Shape.h>

#include <SFML/Graphics/CircleShape.hpp>
#include <algorithm>

#include <zintar/core/Config.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>

namespace zn {

namespace {

// The one polygon every shape is drawn with. Its settings carry over from one draw to
// the next; in particular the square's 45-degree turn is never undone.
sf::CircleShape &polygon() {
  static sf::CircleShape shared(0.0f, 30);
  return shared;
}

// The cell's smaller side in whole pixels; before the display has a grid, the
// configured one is used.
int smallerCellSide() {
  const DisplayManager &display = DisplayManager::getInstance();
  const Config &config = Config::getInstance();
  float width = 0.0f, height = 0.0f;
  if (display.getHorizontalChars() > 0 && display.getVerticalChars() > 0) {
    width = charWidth();
    height = charHeight();
  } else if (config.getWindowHorizontalChars() > 0 && config.getWindowVerticalChars() > 0) {
    width = static_cast<float>(config.getWindowHorizontalPixels()) /
            static_cast<float>(config.getWindowHorizontalChars());
    height = static_cast<float>(config.getWindowVerticalPixels()) /
             static_cast<float>(config.getWindowVerticalChars());
  }
  float side = std::min(width, height);
  if (!(side > 0.0f) || side > 1.0e6f)
    return 0;
  return static_cast<int>(side);
}

float defaultSize() {
  return Config::getInstance().getFontScale() * static_cast<float>(smallerCellSide());
}

std::size_t circlePoints(float size) {
  if (size < 3)
    return 3;
  if (size > 10)
    return 10;
  return static_cast<std::size_t>(size);
}

} // namespace

Shape::Shape()
    : color(WHITE), r(255), g(255), b(255), type(CIRCLE), size(defaultSize()), opacity(255) {}

void Shape::setType(ShapeType new_type) {
  if (new_type < UNDEFINED_SHAPE || new_type > TRIANGLE) {
    LogManager::getInstance().writeLog("Shape::setType(): Unknown shape type %d. Ignoring.",
                                       static_cast<int>(new_type));
    return;
  }
  type = new_type;
}

ShapeType Shape::getType() const {
  return type;
}
void Shape::setColor(Color new_color) {
  color = new_color;
}

void Shape::setColor(unsigned char new_r, unsigned char new_g, unsigned char new_b) {
  color = CUSTOM;
  r = new_r;
  g = new_g;
  b = new_b;
}

Color Shape::getColor() const {
  return color;
}

void Shape::getRGB(unsigned char &out_r, unsigned char &out_g, unsigned char &out_b) const {
  out_r = r;
  out_g = g;
  out_b = b;
}

void Shape::setOpacity(unsigned char new_opacity) {
  opacity = new_opacity;
}
unsigned char Shape::getOpacity() const {
  return opacity;
}
void Shape::setSize(float new_size) {
  size = new_size;
}
float Shape::getSize() const {
  return size;
}

void Shape::draw(Vector world_pos) {
  DisplayManager &display = DisplayManager::getInstance();
  sf::RenderWindow *p_window = display.getWindow();
  if (p_window == nullptr) {
    LogManager::getInstance().writeLog(5, "Shape::draw(): DisplayManager window not defined.");
    return;
  }
  Vector pixel = spacesToPixels(worldToView(world_pos));
  if (color != CUSTOM)
    colorToRGB(color, r, g, b);

  sf::CircleShape &shape = polygon();
  shape.setFillColor(sf::Color(r, g, b, opacity));
  switch (type) {
  case CIRCLE:
    shape.setPointCount(circlePoints(size));
    shape.setRadius(size);
    shape.setPosition(pixel.getX() - size * 0.5f, pixel.getY() - size * 0.5f);
    break;
  case SQUARE:
    shape.setPointCount(4);
    shape.setRotation(45.0f);
    shape.setRadius(size / Config::getInstance().getFontScale());
    shape.setPosition(pixel.getX() + size * 0.5f, pixel.getY() - size / 1.75f);
    break;
  case TRIANGLE:
    shape.setPointCount(3);
    shape.setRadius(size * 0.5f);
    shape.setPosition(pixel.getX() - size * 0.5f, pixel.getY() - size * 0.5f);
    break;
  default:
    return; // nothing to draw for an undefined shape
  }
  LogManager::getInstance().writeLog(20, "Shape::draw(): Drawing at (%.2f, %.2f)", pixel.getX(),
                                     pixel.getY());
  // Characters drawn before this shape must lie beneath it.
  display.flush();
  p_window->draw(shape);
}

} // namespace zn
