// zintar-tileset font.ttf tile_width tile_height out.png [grey|threshold]: draws the 256
// characters of code page 437 (as the engine's charset table names them) with a font
// into a 16 x 16 tile sheet for the tileset setting. Each character's cell is the
// font's full block (ascent to descent, one advance wide), so box lines and blocks join
// from tile to tile; it is squeezed to the tile, drawn white on black at eight times the
// tile size and averaged down. "grey" keeps the averaged grey levels; "threshold" (the
// default) makes every pixel black or white, for small crisp tiles. Needs an X display
// (SFML draws text through OpenGL). Exit status 0 on success, 1 on failure, 2 on wrong
// usage.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <SFML/Graphics.hpp>

#include <zintar/display/Cell.h>

namespace {

const unsigned int TILES_PER_SIDE = 16;
const unsigned int SUPERSAMPLE = 8;
const unsigned int CHARACTER_SIZE = 96;
const unsigned int LARGEST_TILE = 64;

bool parseSide(const char *text, unsigned int &side) {
  char *p_end = nullptr;
  const long value = std::strtol(text, &p_end, 10);
  if (p_end == text || *p_end != '\0' || value < 1 || value > LARGEST_TILE)
    return false;
  side = static_cast<unsigned int>(value);
  return true;
}

// Draws one character into the supersampled tile and averages it down into the sheet.
void drawTile(const sf::Font &font, const sf::FloatRect &cell, unsigned int byte,
              sf::RenderTexture &canvas, sf::Image &sheet, sf::Vector2u tile, bool threshold) {
  canvas.clear(sf::Color::Black);
  const char32_t code_point = zn::cellCodePoint(static_cast<char>(byte), zn::Charset::CP437);
  if (code_point != U' ' && code_point != 0xA0) {
    sf::Text text(sf::String(static_cast<sf::Uint32>(code_point)), font, CHARACTER_SIZE);
    text.setFillColor(sf::Color::White);
    text.setOrigin(cell.left, static_cast<float>(CHARACTER_SIZE) + cell.top);
    text.setScale(static_cast<float>(tile.x * SUPERSAMPLE) / cell.width,
                  static_cast<float>(tile.y * SUPERSAMPLE) / cell.height);
    canvas.draw(text);
  }
  canvas.display();
  const sf::Image drawn = canvas.getTexture().copyToImage();
  const unsigned int left = (byte % TILES_PER_SIDE) * tile.x;
  const unsigned int top = (byte / TILES_PER_SIDE) * tile.y;
  for (unsigned int y = 0; y < tile.y; y++)
    for (unsigned int x = 0; x < tile.x; x++) {
      unsigned int sum = 0;
      for (unsigned int sy = 0; sy < SUPERSAMPLE; sy++)
        for (unsigned int sx = 0; sx < SUPERSAMPLE; sx++)
          sum += drawn.getPixel(x * SUPERSAMPLE + sx, y * SUPERSAMPLE + sy).r;
      unsigned int level = sum / (SUPERSAMPLE * SUPERSAMPLE);
      if (threshold)
        level = level >= 96 ? 255 : 0;
      const auto grey = static_cast<sf::Uint8>(level);
      sheet.setPixel(left + x, top + y, sf::Color(grey, grey, grey));
    }
}

} // namespace

int main(int argc, char **argv) {
  const std::string mode = argc == 6 ? argv[5] : "threshold";
  sf::Vector2u tile;
  if ((argc != 5 && argc != 6) || !parseSide(argv[2], tile.x) || !parseSide(argv[3], tile.y) ||
      (mode != "grey" && mode != "threshold")) {
    std::fprintf(stderr, "usage: zintar-tileset font.ttf tile_width tile_height out.png "
                         "[grey|threshold]  (tiles of 1 to 64 pixels)\n");
    return 2;
  }
  sf::Font font;
  if (!font.loadFromFile(argv[1])) {
    std::fprintf(stderr, "zintar-tileset: cannot load the font '%s'\n", argv[1]);
    return 1;
  }
  // The full block spans the font's whole line and advance: that is the cell.
  const sf::Glyph block = font.getGlyph(0x2588, CHARACTER_SIZE, false);
  if (block.bounds.width <= 0 || block.bounds.height <= 0) {
    std::fprintf(stderr, "zintar-tileset: the font '%s' has no full block (U+2588)\n", argv[1]);
    return 1;
  }
  sf::RenderTexture canvas;
  if (!canvas.create(tile.x * SUPERSAMPLE, tile.y * SUPERSAMPLE)) {
    std::fprintf(stderr, "zintar-tileset: cannot draw (no OpenGL; run under an X display)\n");
    return 1;
  }
  sf::Image sheet;
  sheet.create(tile.x * TILES_PER_SIDE, tile.y * TILES_PER_SIDE, sf::Color::Black);
  for (unsigned int byte = 0; byte < TILES_PER_SIDE * TILES_PER_SIDE; byte++)
    drawTile(font, block.bounds, byte, canvas, sheet, tile, mode == "threshold");
  if (!sheet.saveToFile(argv[4])) {
    std::fprintf(stderr, "zintar-tileset: cannot write '%s'\n", argv[4]);
    return 1;
  }
  return 0;
}
