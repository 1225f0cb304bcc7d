#include <zintar/display/FrameDamage.h>

#include <algorithm>
#include <cmath>

namespace zn {

namespace {

// A tile no item reaches.
const std::uint64_t EMPTY_TILE = 14695981039346656037ULL;

// Folds an item's fingerprint into a tile's, order mattering.
std::uint64_t fold(std::uint64_t tile, std::uint64_t item) {
  tile ^= item + 0x9e3779b97f4a7c15ULL + (tile << 6) + (tile >> 2);
  return tile * 1099511628211ULL;
}

// The corner of the first tile: the offset moved back by whole tiles to the picture's
// corner or just before it.
float firstTileEdge(float offset, float size) {
  const float edge = offset - std::ceil(offset / size) * size;
  return std::isfinite(edge) ? edge : 0.0f;
}

} // namespace

void FrameDamage::reset(int new_width, int new_height, float new_tile_width, float new_tile_height,
                        float offset_x, float offset_y) {
  width = std::max(1, new_width);
  height = std::max(1, new_height);
  // Not a number fails the comparison and counts as 1 too.
  tile_width = new_tile_width >= 1.0f ? new_tile_width : 1.0f;
  tile_height = new_tile_height >= 1.0f ? new_tile_height : 1.0f;
  origin_x = firstTileEdge(offset_x, tile_width);
  origin_y = firstTileEdge(offset_y, tile_height);
  columns =
      std::max(1, static_cast<int>(std::ceil((static_cast<float>(width) - origin_x) / tile_width)));
  rows = std::max(
      1, static_cast<int>(std::ceil((static_cast<float>(height) - origin_y) / tile_height)));
  const std::size_t tiles = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  current.assign(tiles, EMPTY_TILE);
  reference.assign(tiles, EMPTY_TILE);
  row_items.assign(static_cast<std::size_t>(rows), {});
  item_tiles.clear();
  rects.clear();
  tile_rects.clear();
  changed_tiles = 0;
  reference_known = false;
}

void FrameDamage::invalidate() {
  reference_known = false;
}

void FrameDamage::keepAsReference() {
  reference = current;
  reference_known = true;
}

bool FrameDamage::hasReference() const {
  return reference_known;
}

void FrameDamage::beginFrame() {
  std::fill(current.begin(), current.end(), EMPTY_TILE);
  for (std::vector<std::size_t> &items : row_items)
    items.clear();
  item_tiles.clear();
}

// The tiles a box overlaps; false when it lies wholly outside the picture (or is not a
// number). A box that ends on a tile's edge does not reach into that tile: the pixels on
// the edge belong to one side for the item and the tile alike.
bool FrameDamage::tileRange(const PixelBox &box, TileRange &range) const {
  const float left = std::max(box.left, 0.0f);
  const float top = std::max(box.top, 0.0f);
  const float right = std::min(box.right, static_cast<float>(width));
  const float bottom = std::min(box.bottom, static_cast<float>(height));
  if (!(left < right) || !(top < bottom))
    return false;
  range.first_column = static_cast<int>(std::floor((left - origin_x) / tile_width));
  range.first_row = static_cast<int>(std::floor((top - origin_y) / tile_height));
  range.last_column =
      std::min(columns - 1, static_cast<int>(std::ceil((right - origin_x) / tile_width)) - 1);
  range.last_row =
      std::min(rows - 1, static_cast<int>(std::ceil((bottom - origin_y) / tile_height)) - 1);
  range.first_column = std::max(0, range.first_column);
  range.first_row = std::max(0, range.first_row);
  return range.first_column <= range.last_column && range.first_row <= range.last_row;
}

void FrameDamage::addItem(const PixelBox &box, std::uint64_t fingerprint) {
  const std::size_t item = item_tiles.size();
  TileRange range{0, -1, 0, -1};
  if (!tileRange(box, range)) {
    item_tiles.push_back(range);
    return;
  }
  item_tiles.push_back(range);
  for (int row = range.first_row; row <= range.last_row; row++) {
    row_items[static_cast<std::size_t>(row)].push_back(item);
    std::uint64_t *p_tile = &current[static_cast<std::size_t>(row * columns)];
    for (int column = range.first_column; column <= range.last_column; column++)
      p_tile[column] = fold(p_tile[column], fingerprint);
  }
}

void FrameDamage::endFrame() {
  changed.assign(current.size(), 1);
  changed_tiles = current.size();
  if (reference_known) {
    changed_tiles = 0;
    for (std::size_t tile = 0; tile < current.size(); tile++) {
      changed[tile] = current[tile] != reference[tile] ? 1 : 0;
      changed_tiles += changed[tile] ? 1 : 0;
    }
    spreadToWholeItems();
  }
  collectRects();
}

// An item that reaches a changed tile is drawn again whole, so every tile it reaches
// changes too (until no item reaches past the changed tiles): then nothing drawn again
// spills over a tile that is kept.
void FrameDamage::spreadToWholeItems() {
  bool grew = changed_tiles > 0;
  while (grew && changed_tiles < current.size()) {
    grew = false;
    for (const TileRange &range : item_tiles) {
      bool any = false, all = true;
      for (int row = range.first_row; row <= range.last_row; row++)
        for (int column = range.first_column; column <= range.last_column; column++) {
          const bool tile_changed = changed[static_cast<std::size_t>(row * columns + column)] != 0;
          any = any || tile_changed;
          all = all && tile_changed;
        }
      if (!any || all)
        continue;
      for (int row = range.first_row; row <= range.last_row; row++)
        for (int column = range.first_column; column <= range.last_column; column++) {
          char &tile = changed[static_cast<std::size_t>(row * columns + column)];
          changed_tiles += tile != 0 ? 0 : 1;
          tile = 1;
        }
      grew = true;
    }
  }
}

// Runs of changed tiles on each row; a run with the same columns as a run on the row
// above extends that one downwards.
void FrameDamage::collectRects() {
  tile_rects.clear();
  std::vector<std::size_t> open, still_open; // rects that reach the row above
  for (int row = 0; row < rows; row++) {
    still_open.clear();
    for (int column = 0; column < columns; column++) {
      if (!changed[static_cast<std::size_t>(row * columns + column)])
        continue;
      int last = column;
      while (last + 1 < columns && changed[static_cast<std::size_t>(row * columns + last + 1)])
        last++;
      std::size_t index = tile_rects.size();
      for (std::size_t above : open)
        if (tile_rects[above].first_column == column && tile_rects[above].last_column == last)
          index = above;
      if (index == tile_rects.size())
        tile_rects.push_back(TileRect{column, last, row, row});
      tile_rects[index].last_row = row;
      still_open.push_back(index);
      column = last;
    }
    open.swap(still_open);
  }
  rects.clear();
  for (const TileRect &tiles : tile_rects) {
    const float left =
        std::max(0.0f, origin_x + static_cast<float>(tiles.first_column) * tile_width);
    const float top = std::max(0.0f, origin_y + static_cast<float>(tiles.first_row) * tile_height);
    const float right = std::min(static_cast<float>(width),
                                 origin_x + static_cast<float>(tiles.last_column + 1) * tile_width);
    const float bottom = std::min(static_cast<float>(height),
                                  origin_y + static_cast<float>(tiles.last_row + 1) * tile_height);
    rects.push_back(DamageRect{left, top, right - left, bottom - top});
  }
}

const std::vector<DamageRect> &FrameDamage::getRects() const {
  return rects;
}

void FrameDamage::itemsIn(std::size_t rect, std::vector<std::size_t> &items) const {
  items.clear();
  if (rect >= tile_rects.size())
    return;
  const TileRect &tiles = tile_rects[rect];
  for (int row = tiles.first_row; row <= tiles.last_row; row++)
    for (std::size_t item : row_items[static_cast<std::size_t>(row)]) {
      const TileRange &range = item_tiles[item];
      // An item reaching several rows of the rectangle is listed in each.
      if (row > tiles.first_row && range.first_row < row)
        continue;
      if (range.last_column >= tiles.first_column && range.first_column <= tiles.last_column)
        items.push_back(item);
    }
  if (tiles.first_row != tiles.last_row)
    std::sort(items.begin(), items.end());
}

void FrameDamage::itemsInChangedTiles(std::vector<std::size_t> &items) const {
  items.clear();
  if (changed.size() != current.size())
    return;
  for (std::size_t item = 0; item < item_tiles.size(); item++) {
    const TileRange &range = item_tiles[item];
    bool reaches = false;
    for (int row = range.first_row; row <= range.last_row && !reaches; row++)
      for (int column = range.first_column; column <= range.last_column && !reaches; column++)
        reaches = changed[static_cast<std::size_t>(row * columns + column)] != 0;
    if (reaches)
      items.push_back(item);
  }
}

std::size_t FrameDamage::getChangedTiles() const {
  return changed_tiles;
}

std::size_t FrameDamage::getTiles() const {
  return current.size();
}

} // namespace zn
