#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zintar/core/Vector.h>
#include <zintar/display/Cell.h>

namespace zn {

/// A character as it was drawn into a frame.
struct GlyphDraw {
  /// Where it was drawn in the view, in cells, not rounded: an object between two cells
  /// is drawn between them in a window.
  Vector position;
  char ch = ' ';   ///< the byte drawn
  CellColor color; ///< its colour
  /// Whether the character paints its cell's background (in `background`).
  bool has_background = false;
  CellColor background; ///< the cell's background, when has_background
};

/// A filled regular polygon drawn into a frame (a Shape's figure), in the grid's pixels.
struct ShapeDraw {
  float left = 0.0f;       ///< left of the polygon's circle before it is turned
  float top = 0.0f;        ///< top of the polygon's circle before it is turned
  float radius = 0.0f;     ///< radius of the circle the corners lie on
  unsigned int points = 3; ///< corners
  /// Whether the polygon is turned by 45 degrees about its top-left. Once a polygon was
  /// turned, the ones drawn after it stay turned (the shapes share one figure).
  bool turned = false;
  CellColor color;             ///< fill colour
  unsigned char opacity = 255; ///< 0 invisible, 255 opaque
  Vector centre;               ///< the disc a text renderer covers with blocks: centre
  float extent = 0.0f;         ///< and radius, in pixels
};

/// One thing drawn into a frame: a character or a shape.
struct FrameItem {
  /// What the item is.
  enum class Kind {
    GLYPH, ///< a character
    SHAPE, ///< a shape
  };
  Kind kind = Kind::GLYPH; ///< which of the two below holds it
  GlyphDraw glyph;         ///< the character, for GLYPH
  ShapeDraw shape;         ///< the shape, for SHAPE
};

/// What one frame shows, free of any renderer: the grid of cells (the character drawn
/// last in each cell, its colour and the background) and, in the order they were drawn,
/// every character at its exact position and every shape, which a window needs to draw
/// the frame's pixels. Text read-back, the frame log and every renderer read this value.
class DisplayFrame {
public:
  /// An empty frame of no cells.
  DisplayFrame() = default;
  /// A blank frame of columns x rows cells (negative sizes count as 0) on the background.
  DisplayFrame(int columns, int rows, CellColor background, Charset charset);

  /// Makes every cell blank and forgets the items.
  void clear();
  /// Draws a character at a view position: it goes into the cell whose centre is
  /// nearest (nothing when that is outside the grid or the position is not a number)
  /// and, wherever it is, into the items.
  void drawCh(Vector view_pos, char ch, CellColor color);
  /// As drawCh, and the cell's background becomes `cell_background`.
  void drawCh(Vector view_pos, char ch, CellColor color, CellColor cell_background);
  /// Adds a shape to the items; the cells do not change.
  void drawShape(const ShapeDraw &shape);

  /// Width in cells.
  int getColumns() const;
  /// Height in cells.
  int getRows() const;
  /// The background colour of every cell.
  CellColor getBackground() const;
  /// How the bytes are shown as characters.
  Charset getCharset() const;
  /// Whether (x, y) is a cell of the grid.
  bool contains(int x, int y) const;
  /// The index (row by row) of the cell a character drawn at the view position goes
  /// into, the one whose centre is nearest; -1 outside the grid or for a position that
  /// is not a number.
  long cellIndex(Vector view_pos) const;
  /// The cell (x, y); a blank cell outside the grid.
  Cell getCell(int x, int y) const;
  /// A cell where nothing was drawn.
  Cell blankCell() const;
  /// Every cell, row by row.
  const std::vector<Cell> &getCells() const;
  /// What was drawn, in order.
  const std::vector<FrameItem> &getItems() const;

  /// The grid as UTF-8 text: one line per row, joined by '\n', each byte as the
  /// character it shows in the charset.
  std::string captureText() const;
  /// A fingerprint of every cell (64-bit FNV-1a of characters and colours): equal grids,
  /// equal fingerprints.
  std::uint64_t fingerprint() const;

private:
  int columns = 0;
  int rows = 0;
  CellColor background;
  Charset charset = Charset::LATIN1;
  std::vector<Cell> cells;
  std::vector<FrameItem> items;

  void drawGlyph(const GlyphDraw &glyph);
};

/// 64-bit FNV-1a, the engine's fingerprint of frames and pixels.
struct Fingerprint {
  std::uint64_t value = 14695981039346656037ULL; ///< the fingerprint so far
  /// Adds one byte.
  void add(unsigned char byte) { addWord(byte); }
  /// Adds one 64-bit word in a single step (FNV-1a taken over words, not bytes).
  void addWord(std::uint64_t word) {
    value ^= word;
    value *= 1099511628211ULL;
  }
  /// The fingerprint as 16 hexadecimal digits.
  std::string hex() const;
};

} // namespace zn
