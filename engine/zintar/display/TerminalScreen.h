#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <zintar/display/Cell.h>

namespace zn {

/// How many colours the terminal shows.
enum class ColorDepth : int {
  TRUE_COLOR, ///< any RGB colour (24-bit)
  COLORS_256, ///< the xterm palette of 256
  COLORS_8,   ///< the eight basic ANSI colours
};

/// Draws the frame's grid of cells into a text terminal. It remembers what the terminal
/// shows, so each frame writes only the cells that changed, with short cursor moves and
/// colour changes. A terminal smaller than the grid shows the part around the grid's
/// centre and, on its last row, a hint to enlarge it. Shapes, which are not characters,
/// are shown as block characters in their colour over the cells they cover.
class TerminalScreen {
public:
  /// A screen for a grid of the given size, in the given colours; the terminal is taken
  /// to be as large as the grid until setTerminalSize says otherwise. The grid's bytes
  /// are shown as the characters they stand for in the charset.
  TerminalScreen(int grid_columns, int grid_rows, ColorDepth depth,
                 Charset charset = Charset::LATIN1);

  /// The colours a terminal shows, from the values of TERM and COLORTERM (null when
  /// unset): 24-bit when COLORTERM is "truecolor" or "24bit"; 8 for the Linux console
  /// and other basic terminals ("linux", "vt*", "ansi", "cons*", "dumb", none); 256
  /// otherwise.
  static ColorDepth depthFor(const char *term, const char *colorterm);

  /// The terminal's size in cells; the next frame draws everything anew. Sizes below 1
  /// are taken as the grid's.
  void setTerminalSize(int columns, int rows);
  /// Makes the next frame draw everything anew (after the terminal was used by others).
  void redrawAll();

  /// Shows a block over the grid cell (column, row) in this frame: full for opacity
  /// 192 and up, a shade below, nothing at 0. Outside the grid nothing is shown.
  void putBlock(int column, int row, CellColor color, unsigned char opacity);

  /// The bytes that bring the terminal from the last frame to this grid (row by row,
  /// grid_columns x grid_rows cells) with the blocks of this frame, which are then
  /// forgotten. Empty when nothing changed.
  const std::string &render(const std::vector<Cell> &grid);

  /// The grid column shown in the terminal's first column (above 0 when the terminal
  /// is narrower than the grid).
  int getOffsetX() const;
  /// The grid row shown in the terminal's first row.
  int getOffsetY() const;
  /// The number of bytes the last render gave.
  std::size_t getLastFrameBytes() const;

private:
  /// What one terminal cell shows.
  struct Shown {
    char32_t glyph = U' ';
    CellColor color;
    CellColor background;
    /// The terminal's own colours (outside the grid, the hint).
    bool plain = true;
    bool operator==(const Shown &other) const;
  };

  void layOut();
  Shown targetAt(int x, int y, const std::vector<Cell> &grid) const;
  void moveTo(int x, int y);
  void setColors(const Shown &cell);
  void appendColor(bool foreground, CellColor color);
  void appendGlyph(char32_t glyph);

  int grid_columns;
  int grid_rows;
  ColorDepth depth;
  Charset charset;
  int columns;
  int rows;
  /// Rows of the terminal given to the grid (one less when the hint shows).
  int grid_view_rows;
  int offset_x;
  int offset_y;
  std::string hint;
  bool full_redraw;
  /// What the terminal shows, row by row (columns x rows).
  std::vector<Shown> shown;
  /// Blocks of this frame, per grid cell: the glyph (0 for none) and its colour.
  std::vector<char32_t> block_glyphs;
  std::vector<CellColor> block_colors;
  std::string out;
  /// The cursor's place and the colours in effect while a frame is written.
  int cursor_x;
  int cursor_y;
  bool colors_known;
  Shown current;
};

} // namespace zn
