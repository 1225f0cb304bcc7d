/*
 * Builds one frame: each drawCh() records the character in the ordered item list and, if it lands
 * on the grid, in the nearest cell. Shapes are only added to the items. captureText() and
 * fingerprint() read only the cells.
 */
#include <zintar/display/DisplayFrame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zn {

DisplayFrame::DisplayFrame(int new_columns, int new_rows, CellColor new_background,
                           Charset new_charset)
    : columns(std::max(new_columns, 0)), rows(std::max(new_rows, 0)), background(new_background),
      charset(new_charset) {
  // Sizes are clamped in the initialiser list, so the product is never negative.
  cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), blankCell());
}

void DisplayFrame::clear() {
  // The frame keeps its size, background and charset; only what was drawn is reset.
  std::fill(cells.begin(), cells.end(), blankCell());
  items.clear();
}

void DisplayFrame::drawCh(Vector view_pos, char ch, CellColor color) {
  GlyphDraw glyph;
  glyph.position = view_pos;
  glyph.ch = ch;
  glyph.color = color;
  drawGlyph(glyph);
}

void DisplayFrame::drawCh(Vector view_pos, char ch, CellColor color, CellColor cell_background) {
  GlyphDraw glyph;
  glyph.position = view_pos;
  glyph.ch = ch;
  glyph.color = color;
  glyph.has_background = true;
  glyph.background = cell_background;
  drawGlyph(glyph);
}

void DisplayFrame::drawGlyph(const GlyphDraw &glyph) {
  FrameItem item;
  item.glyph = glyph;
  // The item is kept even when its cell is clipped, so window renderers still draw glyphs that sit
  // just off the grid.
  items.push_back(item);
  const long index = cellIndex(glyph.position);
  if (index < 0)
    return;
  Cell &cell = cells[static_cast<std::size_t>(index)];
  cell.ch = glyph.ch;
  cell.color = glyph.color;
  // Without a background of its own, the cell keeps its earlier background.
  if (glyph.has_background)
    cell.background = glyph.background;
}

long DisplayFrame::cellIndex(Vector view_pos) const {
  // The cell whose centre is nearest; NaN fails both comparisons and is clipped too.
  const float column = std::floor(view_pos.getX() + 0.5f);
  const float row = std::floor(view_pos.getY() + 0.5f);
  if (!(column >= 0.0f && column < static_cast<float>(columns)) ||
      !(row >= 0.0f && row < static_cast<float>(rows)))
    return -1;
  // Row-major order: row 2, column 3 in an 80-column grid gives index 163.
  return static_cast<long>(row) * columns + static_cast<long>(column);
}

void DisplayFrame::drawShape(const ShapeDraw &shape) {
  FrameItem item;
  item.kind = FrameItem::Kind::SHAPE;
  item.shape = shape;
  items.push_back(item);
}

int DisplayFrame::getColumns() const {
  return columns;
}
int DisplayFrame::getRows() const {
  return rows;
}
CellColor DisplayFrame::getBackground() const {
  return background;
}
Charset DisplayFrame::getCharset() const {
  return charset;
}

bool DisplayFrame::contains(int x, int y) const {
  return x >= 0 && y >= 0 && x < columns && y < rows;
}

Cell DisplayFrame::getCell(int x, int y) const {
  if (!contains(x, y))
    return blankCell();
  return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(x)];
}

Cell DisplayFrame::blankCell() const {
  Cell blank;
  blank.background = background;
  // The text colour equals the background, so a blank cell shows nothing even when its character
  // is drawn.
  blank.color = background;
  return blank;
}

const std::vector<Cell> &DisplayFrame::getCells() const {
  return cells;
}
const std::vector<FrameItem> &DisplayFrame::getItems() const {
  return items;
}

std::string DisplayFrame::captureText() const {
  std::string text;
  // The reserve allows one byte per cell plus the newlines; bytes that need two UTF-8 bytes grow
  // the string past this.
  text.reserve(cells.size() + static_cast<std::size_t>(rows));
  for (int y = 0; y < rows; y++) {
    if (y > 0)
      text += '\n';
    for (int x = 0; x < columns; x++)
      appendCellText(text, getCell(x, y).ch, charset);
  }
  return text;
}

std::uint64_t DisplayFrame::fingerprint() const {
  Fingerprint hash;
  for (const Cell &cell : cells) {
    hash.add(static_cast<unsigned char>(cell.ch));
    // Each cell feeds seven bytes in a fixed order: the character, then the foreground RGB, then
    // the background RGB.
    for (const CellColor &color : {cell.color, cell.background}) {
      hash.add(color.r);
      hash.add(color.g);
      hash.add(color.b);
    }
  }
  return hash.value;
}

std::string Fingerprint::hex() const {
  // Sixteen hex digits plus the terminator fit in the buffer.
  char text[20];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
  return text;
}

} // namespace zn
