#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zn {

/// A rectangle of pixels in the grid's own coordinates, edges as floats (left and top
/// inclusive, right and bottom exclusive).
struct PixelBox {
  float left = 0.0f;   ///< left edge
  float top = 0.0f;    ///< top edge
  float right = 0.0f;  ///< right edge
  float bottom = 0.0f; ///< bottom edge
};

/// A rectangle of tiles that has to be drawn again, in pixels, clipped to the picture.
struct DamageRect {
  float left = 0.0f;   ///< left edge
  float top = 0.0f;    ///< top edge
  float width = 0.0f;  ///< width
  float height = 0.0f; ///< height
};

/// Finds the parts of a picture that differ from a kept reference frame's. The picture
/// is cut into tiles; every drawn item names the pixel box it can paint and a
/// fingerprint of what it paints. A tile's pixels depend only on the items that reach
/// it, in their order, so a tile whose sequence of fingerprints equals the reference's
/// shows the same pixels and can be copied from a picture of the reference. An item that
/// reaches a changed tile makes every tile it reaches changed, so that drawing the items
/// of the changed tiles again paints nothing outside them. The changed tiles come out as
/// rectangles, each with the items that reach it in drawing order.
class FrameDamage {
public:
  /// Sets up tiles of tile_width x tile_height pixels over a picture of width x height
  /// pixels (sizes below 1 count as 1), laid so that a tile's corner falls on the pixel
  /// (offset_x, offset_y) (a cell's background, so that most items reach one tile); no
  /// reference is kept.
  void reset(int width, int height, float tile_width, float tile_height, float offset_x,
             float offset_y);
  /// Forgets the reference: frames count as changed everywhere until the next one is kept.
  void invalidate();
  /// Keeps the last frame ended as the reference.
  void keepAsReference();
  /// Whether a reference is kept.
  bool hasReference() const;

  /// Starts collecting a frame's items.
  void beginFrame();
  /// Adds the next item of the frame: the box it can paint and its fingerprint.
  void addItem(const PixelBox &box, std::uint64_t fingerprint);
  /// Compares the frame with the reference and makes the rectangles to draw again.
  void endFrame();

  /// The rectangles to draw again, none overlapping, clipped to the picture.
  const std::vector<DamageRect> &getRects() const;
  /// The items (numbered from 0 in the order added) that reach the rectangle, in order.
  void itemsIn(std::size_t rect, std::vector<std::size_t> &items) const;
  /// The items that reach any changed tile, in order.
  void itemsInChangedTiles(std::vector<std::size_t> &items) const;
  /// Tiles of the last frame that differ from the reference, with those their items
  /// reach.
  std::size_t getChangedTiles() const;
  /// Tiles of the picture.
  std::size_t getTiles() const;

private:
  struct TileRange {
    int first_column, last_column, first_row, last_row;
  };
  struct TileRect {
    int first_column, last_column, first_row, last_row;
  };
  bool tileRange(const PixelBox &box, TileRange &range) const;
  void spreadToWholeItems();
  void collectRects();

  int width = 1, height = 1;
  float tile_width = 1.0f, tile_height = 1.0f;
  /// The top-left corner of tile (0, 0), at or above and left of the picture's.
  float origin_x = 0.0f, origin_y = 0.0f;
  int columns = 1, rows = 1;
  bool reference_known = false;
  std::vector<std::uint64_t> current, reference;
  std::vector<TileRange> item_tiles;
  /// For each row of tiles, the items that reach it, in order.
  std::vector<std::vector<std::size_t>> row_items;
  std::vector<char> changed;
  std::vector<TileRect> tile_rects;
  std::vector<DamageRect> rects;
  std::size_t changed_tiles = 0;
};

} // namespace zn
