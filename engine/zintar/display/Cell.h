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

/// How the bytes of the grid are turned into characters (the charset setting).
enum class Charset {
  LATIN1, ///< bytes are Latin-1 code points; control characters show as a blank
  CP437,  ///< bytes are the IBM PC code page 437: faces, arrows, box lines, shades, blocks
};

/// The charset a charset setting names ("latin1" or "cp437"); false for other names.
bool charsetFromName(const std::string &name, Charset &charset);

/// The Unicode character a byte shows on screen in a charset; U' ' for bytes that show
/// nothing (0, and control characters in Latin-1).
char32_t cellCodePoint(char ch, Charset charset);

/// Appends the UTF-8 form of a Unicode character to `text`.
void appendUtf8(std::string &text, char32_t code_point);

/// Appends to `text` the UTF-8 form of the character a byte shows on screen in the
/// charset (Latin-1 unless given).
void appendCellText(std::string &text, char ch, Charset charset = Charset::LATIN1);

} // namespace zn
