#pragma once

#include <string>

namespace zn {

/// A colour as red, green and blue bytes.
struct CellColor {
  unsigned char r = 0; ///< red
  unsigned char g = 0; ///< green
  unsigned char b = 0; ///< blue
};

/// Whether two colours are the same.
bool operator==(const CellColor &a, const CellColor &b);
/// Whether two colours differ.
bool operator!=(const CellColor &a, const CellColor &b);

/// One cell of the character grid: what a frame shows there.
struct Cell {
  /// The character drawn last in the cell; a blank where nothing was drawn.
  char ch = ' ';
  /// The character's colour (the background colour where nothing was drawn).
  CellColor color;
  /// The colour behind the character: the window's background colour.
  CellColor background;
};

/// Whether two cells show the same character in the same colours.
bool operator==(const Cell &a, const Cell &b);
/// Whether two cells differ.
bool operator!=(const Cell &a, const Cell &b);

/// Appends to `text` the UTF-8 form of the character a byte shows on screen: bytes
/// are Latin-1 code points, and those the font has no glyph for (control characters)
/// show as a blank.
void appendCellText(std::string &text, char ch);

} // namespace zn
