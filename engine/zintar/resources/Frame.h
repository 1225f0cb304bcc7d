#pragma once

#include <string>
#include <vector>

#include <zintar/core/Vector.h>
#include <zintar/display/Cell.h>
#include <zintar/display/Color.h>

namespace zn {

/// The colours of one cell of a frame. A colour not given falls back: the foreground to
/// the sprite's colour, the background to whatever the cell had.
struct CellPaint {
  CellColor fg;        ///< the character's colour, when has_fg
  CellColor bg;        ///< the cell's background, when has_bg
  bool has_fg = false; ///< whether fg is given
  bool has_bg = false; ///< whether bg is given
};

/// Whether two cells' colours are the same (colours not given are not compared).
bool operator==(const CellPaint &a, const CellPaint &b);
/// Whether two cells' colours differ.
bool operator!=(const CellPaint &a, const CellPaint &b);

/// A rectangle of characters, row after row, top row first. The empty frame (0 x 0)
/// stands wherever no frame is available and draws nothing.
class Frame {
public:
  /// The empty frame.
  Frame();
  /// The string must hold width x height characters (or be empty).
  Frame(int width, int height, std::string frame_str);

  /// Characters per row.
  int getWidth() const;
  /// Number of rows.
  int getHeight() const;
  /// The characters, row after row.
  std::string getString() const;

  /// Gives every cell its own colours, row after row: width x height of them, or none to
  /// take them away. 0, or -1 (and nothing changes) for any other count.
  int setColors(std::vector<CellPaint> new_colors);
  /// Whether the cells carry colours of their own.
  bool hasColors() const;
  /// The cells' colours, row after row; empty when they have none.
  const std::vector<CellPaint> &getColors() const;

  /// Draws the frame centred on a world position, skipping the transparency character
  /// (0 for none). A cell with colours of its own is drawn in them, the others in
  /// `color`. 0 on success, -1 when the display refused a character.
  int draw(Vector position, Color color, char transparency) const;

private:
  int width;
  int height;
  std::string frame_str;
  std::vector<CellPaint> colors;
};

} // namespace zn
