/*
 * Looks up the RGB bytes for each named engine colour.
 */
#include <zintar/display/Color.h>

#include <zintar/core/LogManager.h>

namespace zn {

namespace {

struct Rgb {
  unsigned char r, g, b;
};

// Indexed by Color, BLACK .. WHITE.
const Rgb COLOR_TABLE[] = {
    {0, 0, 0},   {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// This bounds check keeps the table lookup inside the eight entries.
bool inTable(Color color) {
  return color >= BLACK && color <= WHITE;
}

} // namespace

void colorToRGB(Color color, unsigned char &r, unsigned char &g, unsigned char &b) {
  // CUSTOM returns without logging, because its holder supplies its own RGB values.
  if (color == CUSTOM)
    return;
  if (!inTable(color)) {
    LogManager::getInstance().writeLog(5, "colorToRGB(): Color %d not supported.",
                                       static_cast<int>(color));
    return;
  }
  // The table is indexed directly by the enum value, so its order must match BLACK through WHITE.
  const Rgb &rgb = COLOR_TABLE[color];
  r = rgb.r;
  g = rgb.g;
  b = rgb.b;
}

} // namespace zn
