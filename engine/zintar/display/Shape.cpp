#include <zintar/display/Shape.h>

#include <algorithm>
#include <cmath>

#include <zintar/core/Config.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>

namespace zn {

namespace {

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

// Points of a circle's polygon: its size truncated, within 3 to 10 (a size that is
// not a number gets the fewest).
std::size_t circlePoints(float size) {
  if (!(size >= 3))
    return 3;
  if (size > 10)
    return 10;
  return static_cast<std::size_t>(size);
}

// Whether the polygon can be given these values: finite numbers only reach SFML, and
// an infinite size is no size, not the largest one.
bool drawable(float size, float radius, Vector pixel) {
  return std::isfinite(size) && size > 0 && std::isfinite(radius) && radius > 0 &&
         std::isfinite(pixel.getX()) && std::isfinite(pixel.getY());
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
  if (!display.hasWindow() && display.getTerminalScreen() == nullptr) {
    LogManager::getInstance().writeLog(5, "Shape::draw(): DisplayManager window not defined.");
    return;
  }
  Vector pixel = spacesToPixels(worldToView(world_pos));
  if (color != CUSTOM)
    colorToRGB(color, r, g, b);

  // Sizes beyond any window are drawn at the largest useful size.
  const float drawn_size = std::min(size, MAX_DRAWN_SIZE);
  float radius = drawn_size;
  if (type == SQUARE)
    radius = std::min(drawn_size / Config::getInstance().getFontScale(), MAX_DRAWN_SIZE);
  else if (type == TRIANGLE)
    radius = drawn_size * 0.5f;
  if (!drawable(size, radius, pixel)) {
    LogManager::getInstance().writeLog(5, "Shape::draw(): size %f at (%f, %f) not drawable.",
                                       static_cast<double>(size), static_cast<double>(pixel.getX()),
                                       static_cast<double>(pixel.getY()));
    return;
  }

  if (type == UNDEFINED_SHAPE)
    return; // nothing to draw for an undefined shape
  ShapeDraw figure;
  figure.color = CellColor{r, g, b};
  figure.opacity = opacity;
  figure.radius = radius;
  figure.points = type == CIRCLE   ? static_cast<unsigned int>(circlePoints(drawn_size))
                  : type == SQUARE ? 4u
                                   : 3u;
  figure.turned = type == SQUARE;
  figure.left = pixel.getX() - drawn_size * 0.5f;
  figure.top = pixel.getY() - drawn_size * 0.5f;
  if (type == SQUARE) {
    figure.left = pixel.getX() + drawn_size * 0.5f;
    figure.top = pixel.getY() - drawn_size / 1.75f;
  }
  // The figure's centre and extent as the window draws it, as a disc, for a terminal.
  figure.centre = pixel;
  figure.extent = radius;
  if (type == CIRCLE)
    figure.centre = Vector(pixel.getX() + drawn_size * 0.5f, pixel.getY() + drawn_size * 0.5f);
  else if (type == SQUARE)
    figure.extent = radius * 0.7071f;
  LogManager::getInstance().writeLog(20, "Shape::draw(): Drawing at (%.2f, %.2f)", pixel.getX(),
                                     pixel.getY());
  display.drawShape(figure);
}

} // namespace zn
