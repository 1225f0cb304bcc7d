#pragma once

#include <SFML/Graphics.hpp>
#include <array>
#include <memory>
#include <string>

#include <zintar/core/Config.h>
#include <zintar/display/Cell.h>

namespace zn {

/// Where a character's tile lies in a tileset's texture, and how it is coloured.
struct TileLook {
  sf::IntRect area; ///< the tile in the texture, in texels
  /// Whether the tile has colours of its own (drawn as it is) rather than grey levels
  /// (white drawn in the character's colour over its background).
  bool coloured = false;
};

/// A PNG sheet of character tiles the window draws in place of the font. The sheet is
/// cut into 16 x 16 tiles (layout cp437) or 32 x 8 (layout tcod); a tile is a cell.
/// Greyscale tiles become white with their grey level as opacity, so that drawn in the
/// character's colour over the cell's background, white shows the colour and black or
/// transparent the background; tiles with any colour of their own are kept as they are.
/// A character reaches its tile through its Unicode code point in the charset, and one
/// the sheet has no tile for is drawn with the tile of '?'.
class Tileset {
public:
  /// The largest sheet accepted, in pixels on each side.
  static constexpr unsigned int MAX_SIDE = 4096;

  /// Loads the sheet at `path` for the layout (TILESET_LAYOUT_CP437 or
  /// TILESET_LAYOUT_TCOD); 0, or -1 with the reason in `reason` ("it is not a PNG
  /// file", ...). Nothing larger than MAX_SIDE is decoded. A failed load leaves no
  /// tileset. Needs no graphics driver.
  int load(const std::string &path, const std::string &layout, std::string &reason);
  /// Whether a sheet is loaded.
  bool isLoaded() const;
  /// The size of one tile in pixels: the cell size; 0 x 0 when nothing is loaded.
  sf::Vector2u getTileSize() const;
  /// Makes the texture from the loaded sheet (needs the graphics driver); 0, or -1 with
  /// the reason.
  int makeTexture(std::string &reason);
  /// The sheet as the texture holds it: the tiles as described above, with a row of
  /// opaque white below them.
  const sf::Image &getPixels() const;
  /// The texture tiles are drawn from, sampled nearest-neighbour; null before
  /// makeTexture (a texture is made only once the display is known to answer: without
  /// one the windowing library ends the process).
  const sf::Texture *getTexture() const;
  /// The centre of an opaque white texel, for filling cell backgrounds from the same
  /// texture.
  sf::Vector2f getWhiteTexel() const;
  /// The tile a byte shows in the charset; false for a byte that shows nothing (a
  /// blank).
  bool tileFor(unsigned char ch, Charset charset, TileLook &look) const;

private:
  bool decode(const std::string &path, sf::Image &sheet, std::string &reason) const;
  void convertTiles(const sf::Image &sheet);
  void mapCharacters(const std::string &layout);

  bool loaded = false;
  sf::Vector2u tile_size;
  unsigned int columns = 16;
  sf::Image pixels;
  std::unique_ptr<sf::Texture> p_texture;
  /// For each tile of the sheet, whether it has colours of its own.
  std::array<bool, 256> tile_coloured{};
  /// The tile of each byte in each charset, -1 for a blank.
  std::array<int, 256> latin1_tiles{};
  std::array<int, 256> cp437_tiles{};
};

/// The tile of a Unicode code point in a layout (TILESET_LAYOUT_CP437 or
/// TILESET_LAYOUT_TCOD); -1 when the layout has no tile for it.
int layoutTile(char32_t code_point, const std::string &layout);

} // namespace zn
