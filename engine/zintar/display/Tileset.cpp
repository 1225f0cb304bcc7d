/*
 * Loads a PNG sheet of character tiles, converts its tiles so they can be tinted, and maps every
 * byte of both charsets to a tile index. load runs decode, then checks that the sheet splits into
 * whole tiles of the layout (16 x 16 or 32 x 8), then runs convertTiles and mapCharacters, and
 * drops any earlier texture. makeTexture must be called afterwards to build the texture from the
 * converted pixels. tileFor looks up the byte in its charset's table and turns the tile index into
 * a rectangle, using the columns and tile_size that load set. A failed load leaves loaded false,
 * so tileFor and getTileSize give nothing until a later load succeeds.
 */
#include <zintar/display/Tileset.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

namespace zn {

namespace {

const unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The signature, the first chunk's length and type (IHDR), its width and height.
const std::size_t PNG_HEADER_BYTES = 24;

// The code points of libtcod's 32 x 8 layout from its first tile on; the capital letters
// start at tile 96 and the small ones at tile 128, and the tiles in between and after
// them hold nothing.
const char16_t TCOD_FIRST_TILES[] = {
    0x20,   0x21,   0x22,   0x23,   0x24,   0x25,   0x26,   0x27,   0x28,   0x29,   0x2A,   0x2B,
    0x2C,   0x2D,   0x2E,   0x2F,   0x30,   0x31,   0x32,   0x33,   0x34,   0x35,   0x36,   0x37,
    0x38,   0x39,   0x3A,   0x3B,   0x3C,   0x3D,   0x3E,   0x3F,   0x40,   0x5B,   0x5C,   0x5D,
    0x5E,   0x5F,   0x60,   0x7B,   0x7C,   0x7D,   0x7E,   0x2591, 0x2592, 0x2593, 0x2502, 0x2500,
    0x253C, 0x2524, 0x2534, 0x251C, 0x252C, 0x2514, 0x250C, 0x2510, 0x2518, 0x2598, 0x259D, 0x2580,
    0x2596, 0x259A, 0x2590, 0x2597, 0x2191, 0x2193, 0x2190, 0x2192, 0x25B2, 0x25BC, 0x25C4, 0x25BA,
    0x2195, 0x2194, 0x2610, 0x2611, 0x25CB, 0x25C9, 0x2551, 0x2550, 0x256C, 0x2563, 0x2569, 0x2560,
    0x2566, 0x255A, 0x2554, 0x2557, 0x255D};
const int TCOD_CAPITALS_TILE = 96;
const int TCOD_SMALL_LETTERS_TILE = 128;

// Letters are computed from their ranges; any other code point is its position in
// TCOD_FIRST_TILES, found by a linear search. For example, 'C' gives 96 + 2 = 98. The result is -1
// when the code point is not listed.
int tcodTile(char32_t code_point) {
  if (code_point >= U'A' && code_point <= U'Z')
    return TCOD_CAPITALS_TILE + static_cast<int>(code_point - U'A');
  if (code_point >= U'a' && code_point <= U'z')
    return TCOD_SMALL_LETTERS_TILE + static_cast<int>(code_point - U'a');
  int tile = 0;
  for (char16_t listed : TCOD_FIRST_TILES) {
    if (listed == code_point)
      return tile;
    tile++;
  }
  return -1;
}

int cp437Tile(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7f)
    return static_cast<int>(code_point);
  for (int byte = 0; byte < 256; byte++)
    if ((byte < 0x20 || byte >= 0x7f) &&
        cellCodePoint(static_cast<char>(byte), Charset::CP437) == code_point)
      return byte;
  return -1;
}

// PNG stores the width and height in its header as big-endian 32-bit integers.
std::uint32_t bigEndian(const unsigned char *p_bytes) {
  return (std::uint32_t{p_bytes[0]} << 24) | (std::uint32_t{p_bytes[1]} << 16) |
         (std::uint32_t{p_bytes[2]} << 8) | std::uint32_t{p_bytes[3]};
}

// Keeps SFML from writing its own complaints to standard error while it lives: the
// caller reports the failure in the log, in one line.
class QuietSfml {
public:
  // Passing nullptr detaches sf::err's buffer, so SFML's messages go nowhere. The destructor puts
  // the saved buffer back. Copying is deleted so that the buffer is restored only once.
  QuietSfml() : p_saved(sf::err().rdbuf(nullptr)) {}
  ~QuietSfml() { sf::err().rdbuf(p_saved); }
  QuietSfml(const QuietSfml &) = delete;
  QuietSfml &operator=(const QuietSfml &) = delete;

private:
  std::streambuf *p_saved;
};

// A fully transparent pixel counts as grey whatever its RGB values, so invisible pixels never mark
// a tile as coloured.
bool isGrey(sf::Color c) {
  return c.a == 0 || (c.r == c.g && c.g == c.b);
}

} // namespace

int layoutTile(char32_t code_point, const std::string &layout) {
  // Any layout string other than TILESET_LAYOUT_TCOD gets the CP437 mapping.
  return layout == TILESET_LAYOUT_TCOD ? tcodTile(code_point) : cp437Tile(code_point);
}

int Tileset::load(const std::string &path, const std::string &layout, std::string &reason) {
  loaded = false;
  const bool tcod = layout == TILESET_LAYOUT_TCOD;
  columns = tcod ? 32 : 16;
  const unsigned int rows = tcod ? 8 : 16;
  sf::Image sheet;
  if (!decode(path, sheet, reason))
    return -1;
  const sf::Vector2u size = sheet.getSize();
  // For example, a 256 x 128 sheet in the tcod layout gives 8 x 16-pixel tiles, while a width of
  // 250 fails because 250 % 32 != 0.
  if (size.x % columns != 0 || size.y % rows != 0) {
    reason = "its " + std::to_string(size.x) + "x" + std::to_string(size.y) + " pixels are not " +
             std::to_string(columns) + "x" + std::to_string(rows) +
             " whole tiles (tileset_layout:" + layout + ")";
    return -1;
  }
  tile_size = sf::Vector2u(size.x / columns, size.y / rows);
  convertTiles(sheet);
  mapCharacters(layout);
  // The old texture no longer matches the new pixels, so getTexture returns null until makeTexture
  // runs again.
  p_texture.reset();
  loaded = true;
  return 0;
}

int Tileset::makeTexture(std::string &reason) {
  if (!loaded) {
    reason = "no sheet is loaded";
    return -1;
  }
  const sf::Vector2u size = pixels.getSize();
  // The limit is checked against pixels, which is one row taller than the sheet.
  const unsigned int largest = sf::Texture::getMaximumSize();
  if (size.x > largest || size.y > largest) {
    reason =
        "the graphics driver takes no texture larger than " + std::to_string(largest) + " pixels";
    return -1;
  }
  auto p_made = std::make_unique<sf::Texture>();
  if (!p_made->loadFromImage(pixels)) {
    reason = "no texture could be made for it";
    return -1;
  }
  p_made->setSmooth(false);
  p_texture = std::move(p_made);
  return 0;
}

// Reads the PNG header before decoding, so that nothing too large is ever decoded.
bool Tileset::decode(const std::string &path, sf::Image &sheet, std::string &reason) const {
  std::ifstream file(path, std::ios::binary);
  unsigned char header[PNG_HEADER_BYTES] = {};
  if (!file) {
    reason = "the file cannot be opened";
    return false;
  }
  // Only the first 24 bytes are read; a shorter file fails here and is reported as not a PNG.
  if (!file.read(reinterpret_cast<char *>(header), PNG_HEADER_BYTES) ||
      !std::equal(PNG_SIGNATURE, PNG_SIGNATURE + sizeof(PNG_SIGNATURE), header) ||
      bigEndian(header + 12) != 0x49484452u) { // "IHDR"
    reason = "it is not a PNG file";
    return false;
  }
  const std::uint32_t width = bigEndian(header + 16), height = bigEndian(header + 20);
  // The size declared in the header is rejected before any decoding, so an oversized sheet is
  // never allocated.
  if (width > MAX_SIDE || height > MAX_SIDE) {
    reason = "its " + std::to_string(width) + "x" + std::to_string(height) +
             " pixels are larger than " + std::to_string(MAX_SIDE) + "x" + std::to_string(MAX_SIDE);
    return false;
  }
  QuietSfml quiet;
  // The decoded size must equal the header's size, so later tile arithmetic works on the size that
  // was checked.
  if (width == 0 || height == 0 || !sheet.loadFromFile(path) ||
      sheet.getSize() != sf::Vector2u(width, height)) {
    reason = "the PNG file cannot be decoded";
    return false;
  }
  return true;
}

// Greyscale tiles become white with their grey level (times their opacity) as opacity;
// coloured tiles stay as they are. A row of opaque white goes below the sheet.
void Tileset::convertTiles(const sf::Image &sheet) {
  const sf::Vector2u size = sheet.getSize();
  // The extra row at y = size.y stays opaque white; getWhiteTexel points into it.
  pixels.create(size.x, size.y + 1, sf::Color::White);
  tile_coloured.fill(false);
  // Both layouts hold 256 tiles (16 x 16 and 32 x 8), matching tile_coloured's size, so each tile
  // of the sheet is visited once.
  for (unsigned int tile = 0; tile < tile_coloured.size(); tile++) {
    const unsigned int left = (tile % columns) * tile_size.x;
    const unsigned int top = (tile / columns) * tile_size.y;
    bool coloured = false;
    for (unsigned int y = top; y < top + tile_size.y && !coloured; y++)
      for (unsigned int x = left; x < left + tile_size.x && !coloured; x++)
        coloured = !isGrey(sheet.getPixel(x, y));
    tile_coloured[tile] = coloured;
    for (unsigned int y = top; y < top + tile_size.y; y++)
      for (unsigned int x = left; x < left + tile_size.x; x++) {
        const sf::Color c = sheet.getPixel(x, y);
        // The grey level comes from red alone, scaled by alpha. For example, r = 128 with a = 255,
        // or r = 255 with a = 128, both give 128.
        const auto level = static_cast<sf::Uint8>(c.r * c.a / 255);
        pixels.setPixel(x, y, coloured ? c : sf::Color(255, 255, 255, level));
      }
  }
}

void Tileset::mapCharacters(const std::string &layout) {
  // Tile of '?', given to any non-blank character the layout cannot place.
  const int replacement = layoutTile(U'?', layout);
  for (int byte = 0; byte < 256; byte++) {
    const char ch = static_cast<char>(byte);
    for (Charset charset : {Charset::LATIN1, Charset::CP437}) {
      const char32_t code_point = cellCodePoint(ch, charset);
      // A code point that is a space gets -1, so it draws no tile at all rather than a blank tile.
      int tile = code_point == U' ' ? -1 : layoutTile(code_point, layout);
      if (code_point != U' ' && tile < 0)
        tile = replacement;
      (charset == Charset::LATIN1 ? latin1_tiles : cp437_tiles)[static_cast<std::size_t>(byte)] =
          tile;
    }
  }
}

bool Tileset::isLoaded() const {
  return loaded;
}

const sf::Image &Tileset::getPixels() const {
  return pixels;
}

sf::Vector2u Tileset::getTileSize() const {
  return loaded ? tile_size : sf::Vector2u(0, 0);
}

const sf::Texture *Tileset::getTexture() const {
  return p_texture.get();
}

sf::Vector2f Tileset::getWhiteTexel() const {
  // The centre of the first texel in the last row, which is the white row added by convertTiles.
  return sf::Vector2f(0.5f, static_cast<float>(pixels.getSize().y) - 0.5f);
}

bool Tileset::tileFor(unsigned char ch, Charset charset, TileLook &look) const {
  // For example, tcod tile 98 with 32 columns lies in column 2, row 3, so its area starts at (2 x
  // width, 3 x height).
  const int tile = (charset == Charset::CP437 ? cp437_tiles : latin1_tiles)[ch];
  if (!loaded || tile < 0)
    return false;
  const auto index = static_cast<unsigned int>(tile);
  look.area = sf::IntRect(static_cast<int>((index % columns) * tile_size.x),
                          static_cast<int>((index / columns) * tile_size.y),
                          static_cast<int>(tile_size.x), static_cast<int>(tile_size.y));
  look.coloured = tile_coloured[index];
  return true;
}

} // namespace zn
