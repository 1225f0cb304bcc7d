/*
 * Equality for colours and cells, and conversion of grid bytes into UTF-8 text.
 */
#include <zintar/display/Cell.h>

namespace zn {

bool operator==(const CellColor &a, const CellColor &b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool operator!=(const CellColor &a, const CellColor &b) {
  return !(a == b);
}

bool operator==(const Cell &a, const Cell &b) {
  // Two cells are equal only when the character and both colours match.
  return a.ch == b.ch && a.color == b.color && a.background == b.background;
}

bool operator!=(const Cell &a, const Cell &b) {
  return !(a == b);
}

void appendCellText(std::string &text, char ch) {
  const unsigned char byte = static_cast<unsigned char>(ch);
  // C0 and C1 control characters and DEL draw nothing.
  if (byte < 0x20 || (byte >= 0x7f && byte < 0xa0)) {
    text += ' ';
  } else if (byte < 0x80) {
    text += ch;
  } else {
    // A Latin-1 byte is also its code point, so it takes two UTF-8 bytes; 0xe9 becomes 0xc3 0xa9.
    text += static_cast<char>(0xc0 | (byte >> 6));
    text += static_cast<char>(0x80 | (byte & 0x3f));
  }
}

} // namespace zn
