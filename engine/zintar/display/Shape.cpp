#include <zintar/display/Shape.h>

#include <SFML/Graphics/CircleShape.hpp>
#include <algorithm>
#include <cmath>

#include <zintar/core/Config.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/TerminalScreen.h>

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

// Fills the cells whose centre lies in the disc (centre and radius in pixels) with a
// block; the cell at the centre always gets one, so the smallest shape still shows.
void Shape::drawInTerminal(TerminalScreen &screen, Vector centre, float radius) const {
  const float width = charWidth(), height = charHeight();
  if (!(width > 0.0f) || !(height > 0.0f))
    return;
  const CellColor block_color{r, g, b};
  // The cell of a pixel: the one whose centre (column * width, row * height) is nearest.
  const int centre_column = static_cast<int>(std::floor(centre.getX() / width + 0.5f));
  const int centre_row = static_cast<int>(std::floor(centre.getY() / height + 0.5f));
  screen.putBlock(centre_column, centre_row, block_color, opacity);
  const float grid_limit = 1000.0f; // no grid is wider or taller
  const int reach_x = static_cast<int>(std::min(radius / width, grid_limit)) + 1;
  const int reach_y = static_cast<int>(std::min(radius / height, grid_limit)) + 1;
  for (int row = centre_row - reach_y; row <= centre_row + reach_y; row++)
    for (int column = centre_column - reach_x; column <= centre_column + reach_x; column++) {
      const float dx = static_cast<float>(column) * width - centre.getX();
      const float dy = static_cast<float>(row) * height - centre.getY();
      if (dx * dx + dy * dy <= radius * radius)
        screen.putBlock(column, row, block_color, opacity);
    }
}

void Shape::draw(Vector world_pos) {
  DisplayManager &display = DisplayManager::getInstance();
  sf::RenderWindow *p_window = display.getWindow();
  TerminalScreen *p_terminal = display.getTerminalScreen();
  if (p_window == nullptr && p_terminal == nullptr) {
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

  if (p_terminal != nullptr) {
    // The figure's centre and extent as the window draws it, as a disc.
    Vector centre = pixel;
    float extent = radius;
    if (type == CIRCLE)
      centre = Vector(pixel.getX() + drawn_size * 0.5f, pixel.getY() + drawn_size * 0.5f);
    else if (type == SQUARE)
      extent = radius * 0.7071f;
    if (type != UNDEFINED_SHAPE)
      drawInTerminal(*p_terminal, centre, extent);
    return;
  }
  sf::CircleShape &shape = polygon();
  shape.setFillColor(sf::Color(r, g, b, opacity));
  switch (type) {
  case CIRCLE:
    shape.setPointCount(circlePoints(drawn_size));
    shape.setRadius(radius);
    shape.setPosition(pixel.getX() - drawn_size * 0.5f, pixel.getY() - drawn_size * 0.5f);
    break;
  case SQUARE:
    shape.setPointCount(4);
    shape.setRotation(45.0f);
    shape.setRadius(radius);
    shape.setPosition(pixel.getX() + drawn_size * 0.5f, pixel.getY() - drawn_size / 1.75f);
    break;
  case TRIANGLE:
    shape.setPointCount(3);
    shape.setRadius(radius);
    shape.setPosition(pixel.getX() - drawn_size * 0.5f, pixel.getY() - drawn_size * 0.5f);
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
