/*
 * Keeps a copy of what each terminal cell shows and writes only the escape sequences and
 * characters that change it. A renderer puts shape blocks with putBlock and then calls render with
 * the frame's cell grid. render builds each visible cell's target with targetAt from the grid, the
 * blocks and the hint line, compares it with the stored copy, and moves the cursor, sets colours
 * and writes a glyph only where they differ. setTerminalSize lays the grid out over the terminal
 * and forces a full redraw on the next render.
 */
#include <zintar/display/TerminalScreen.h>

#include <algorithm>
#include <cstring>

namespace zn {

namespace {

constexpr char32_t FULL_BLOCK = U'\u2588';
constexpr char32_t DARK_SHADE = U'\u2593';
constexpr char32_t MEDIUM_SHADE = U'\u2592';
constexpr char32_t LIGHT_SHADE = U'\u2591';
// Skips of up to this many cells on a row use "cursor forward", longer ones a move.
constexpr int SHORT_SKIP = 4;

bool startsWith(const char *text, const char *prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Example: an opacity of 150 falls in 128..191 and gets the dark shade, and anything from 1 to 63
// gets the light shade.
char32_t blockFor(unsigned char opacity) {
  if (opacity >= 192)
    return FULL_BLOCK;
  if (opacity >= 128)
    return DARK_SHADE;
  if (opacity >= 64)
    return MEDIUM_SHADE;
  return LIGHT_SHADE;
}

int squaredDistance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

// The xterm 256-colour index nearest to a colour: from the 6x6x6 cube or the grey ramp.
int paletteIndex(CellColor color) {
  // Example for (200, 100, 50): the cube steps are 4, 1, 1, giving (215, 95, 95) at squared
  // distance 2275. The grey step is 11, giving grey 118 at distance 11672, so the cube index 16 +
  // 144 + 6 + 1 = 167 is chosen.
  static const int LEVELS[] = {0, 95, 135, 175, 215, 255};
  auto cubeStep = [](int value) { return value < 48 ? 0 : value < 115 ? 1 : (value - 35) / 40; };
  const int r = cubeStep(color.r), g = cubeStep(color.g), b = cubeStep(color.b);
  const int cube_distance =
      squaredDistance(color.r, color.g, color.b, LEVELS[r], LEVELS[g], LEVELS[b]);
  const int average = (color.r + color.g + color.b) / 3;
  const int grey_step = std::min(23, std::max(0, (average - 3) / 10));
  const int grey = 8 + 10 * grey_step;
  const int grey_distance = squaredDistance(color.r, color.g, color.b, grey, grey, grey);
  if (grey_distance < cube_distance)
    return 232 + grey_step;
  return 16 + 36 * r + 6 * g + b;
}

// The basic ANSI colour nearest to a colour: one bit per strong channel.
int basicIndex(CellColor color) {
  // Example: (200, 30, 180) has strong red and blue, giving 1 + 4 = 5.
  return (color.r > 127 ? 1 : 0) + (color.g > 127 ? 2 : 0) + (color.b > 127 ? 4 : 0);
}

void appendNumber(std::string &out, int number) {
  // Twelve characters hold any 32-bit int with its sign and the terminating nul.
  char digits[12];
  const int length = std::snprintf(digits, sizeof(digits), "%d", number);
  out.append(digits, static_cast<std::size_t>(length));
}

} // namespace

// Two default cells are equal when their glyphs match, whatever their colours. For a grid cell, a
// space ignores its foreground, so changing only the foreground of a blank writes nothing.
bool TerminalScreen::Shown::operator==(const Shown &other) const {
  if (plain != other.plain || glyph != other.glyph)
    return false;
  // A blank shows its background only.
  return plain || (background == other.background && (glyph == U' ' || color == other.color));
}

// The grid is at least 1x1, and the block buffers have one entry per grid cell. Until the real
// terminal size is known, the terminal is taken to be exactly as large as the grid.
TerminalScreen::TerminalScreen(int new_grid_columns, int new_grid_rows, ColorDepth new_depth,
                               Charset new_charset)
    : grid_columns(std::max(new_grid_columns, 1)), grid_rows(std::max(new_grid_rows, 1)),
      depth(new_depth), charset(new_charset), columns(0), rows(0), grid_view_rows(0), offset_x(0),
      offset_y(0), full_redraw(true), cursor_x(-1), cursor_y(-1), colors_known(false) {
  const std::size_t cells =
      static_cast<std::size_t>(grid_columns) * static_cast<std::size_t>(grid_rows);
  block_glyphs.assign(cells, 0);
  block_colors.assign(cells, CellColor());
  setTerminalSize(0, 0);
}

ColorDepth TerminalScreen::depthFor(const char *term, const char *colorterm) {
  // COLORTERM decides 24-bit colour by itself. Otherwise TERM picks eight colours for missing,
  // empty and the listed plain terminals, and 256 for the rest; "xterm-256color" without COLORTERM
  // gives 256.
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColorDepth::TRUE_COLOR;
  if (term == nullptr || *term == '\0' || std::strcmp(term, "linux") == 0 ||
      std::strcmp(term, "dumb") == 0 || std::strcmp(term, "ansi") == 0 || startsWith(term, "vt") ||
      startsWith(term, "cons"))
    return ColorDepth::COLORS_8;
  return ColorDepth::COLORS_256;
}

void TerminalScreen::setTerminalSize(int new_columns, int new_rows) {
  // A size of zero or less falls back to the grid size, which is what the constructor relies on.
  columns = new_columns > 0 ? new_columns : grid_columns;
  rows = new_rows > 0 ? new_rows : grid_rows;
  layOut();
  redrawAll();
}

// Shows the whole grid from the top-left corner when it fits; otherwise the part
// around its centre above a one-line hint.
void TerminalScreen::layOut() {
  // Example: an 80x24 grid in a 60x20 terminal does not fit, so it shows 19 grid rows from offset
  // (10, 2) with the hint on row 19. A wider but shorter terminal gets offset_x 0.
  const bool fits = columns >= grid_columns && rows >= grid_rows;
  grid_view_rows = fits ? rows : std::max(rows - 1, 0);
  offset_x = std::max(0, (grid_columns - columns) / 2);
  offset_y = std::max(0, (grid_rows - grid_view_rows) / 2);
  hint.clear();
  if (!fits)
    hint = "Enlarge the terminal to " + std::to_string(grid_columns) + "x" +
           std::to_string(grid_rows) + " to see the whole screen (now " + std::to_string(columns) +
           "x" + std::to_string(rows) + ")";
}

void TerminalScreen::redrawAll() {
  full_redraw = true;
}

void TerminalScreen::putBlock(int column, int row, CellColor color, unsigned char opacity) {
  // Zero opacity and cells outside the grid are ignored, so a shape partly off the grid sets only
  // its visible cells.
  if (opacity == 0 || column < 0 || row < 0 || column >= grid_columns || row >= grid_rows)
    return;
  const std::size_t at = static_cast<std::size_t>(row * grid_columns + column);
  block_glyphs[at] = blockFor(opacity);
  block_colors[at] = color;
}

TerminalScreen::Shown TerminalScreen::targetAt(int x, int y, const std::vector<Cell> &grid) const {
  Shown cell;
  // When the grid fits, grid_view_rows equals rows and this branch is never taken.
  if (y >= grid_view_rows) {
    // The hint row.
    if (x < static_cast<int>(hint.size()))
      cell.glyph = static_cast<unsigned char>(hint[static_cast<std::size_t>(x)]);
    return cell;
  }
  const int column = x + offset_x, row = y + offset_y;
  // Cells past the grid, or past a grid vector shorter than the grid's size, show the default
  // cell, the same one a full redraw stores as shown.
  if (column >= grid_columns || row >= grid_rows)
    return cell;
  const std::size_t at = static_cast<std::size_t>(row * grid_columns + column);
  if (at >= grid.size())
    return cell;
  const Cell &source = grid[at];
  cell.plain = false;
  cell.background = source.background;
  // A shape block replaces the cell's character and colour but keeps the cell's background.
  if (block_glyphs[at] != 0) {
    cell.glyph = block_glyphs[at];
    cell.color = block_colors[at];
  } else {
    cell.glyph = cellCodePoint(source.ch, charset);
    cell.color = source.color;
  }
  return cell;
}

const std::string &TerminalScreen::render(const std::vector<Cell> &grid) {
  out.clear();
  const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  // A full redraw resets the attributes and clears the terminal, so every stored cell becomes the
  // default, and the colours in effect are known to be the terminal's own.
  if (full_redraw || shown.size() != cells) {
    out += "\x1b[0m\x1b[2J";
    shown.assign(cells, Shown());
    colors_known = true;
    current = Shown();
    full_redraw = false;
  }
  // The cursor is treated as unknown at the start of each render, so the first change always uses
  // an absolute move.
  cursor_x = cursor_y = -1;
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < columns; x++) {
      const Shown target = targetAt(x, y, grid);
      Shown &now = shown[static_cast<std::size_t>(y * columns + x)];
      if (target == now)
        continue;
      moveTo(x, y);
      setColors(target);
      appendGlyph(target.glyph);
      // Each glyph written advances the terminal's cursor one cell, so adjacent changed cells need
      // no move.
      cursor_x++;
      now = target;
    }
  // Blocks last one frame only; shapes must be put again before the next render.
  std::fill(block_glyphs.begin(), block_glyphs.end(), 0);
  return out;
}

void TerminalScreen::moveTo(int x, int y) {
  if (y == cursor_y && x == cursor_x)
    return;
  // Example: with the cursor at x 3, a change at x 6 writes ESC[3C, and one at x 10 writes
  // ESC[row;11H. A step of one omits the count, and column 0 omits the column.
  if (y == cursor_y && x > cursor_x && x - cursor_x <= SHORT_SKIP) {
    out += "\x1b[";
    if (x - cursor_x > 1)
      appendNumber(out, x - cursor_x);
    out += 'C';
  } else {
    out += "\x1b[";
    appendNumber(out, y + 1);
    if (x > 0) {
      out += ';';
      appendNumber(out, x + 1);
    }
    out += 'H';
  }
  cursor_x = x;
  cursor_y = y;
}

// The plain state is entered by a reset, written only when the attributes in effect are not
// already the terminal's own. Foreground and background are written together in a single sequence
// when both change.
void TerminalScreen::setColors(const Shown &cell) {
  if (cell.plain) {
    if (!colors_known || !current.plain)
      out += "\x1b[0m";
  } else {
    // A blank shows no foreground: the one in effect stays, unless it is the terminal's.
    const bool foreground =
        !colors_known || current.plain || (cell.glyph != U' ' && current.color != cell.color);
    const bool background = !colors_known || current.plain || current.background != cell.background;
    if (foreground || background) {
      out += "\x1b[";
      if (foreground)
        appendColor(true, cell.color);
      if (foreground && background)
        out += ';';
      if (background)
        appendColor(false, cell.background);
      out += 'm';
    }
  }
  // A blank drawn over coloured cells leaves the foreground in effect unchanged, so only the
  // background is recorded. The next glyph is then compared with the foreground the terminal
  // really has.
  if (cell.glyph == U' ' && !cell.plain && colors_known && !current.plain) {
    current.background = cell.background;
    return;
  }
  colors_known = true;
  current = cell;
}

void TerminalScreen::appendColor(bool foreground, CellColor color) {
  switch (depth) {
  case ColorDepth::TRUE_COLOR:
    out += foreground ? "38;2;" : "48;2;";
    appendNumber(out, color.r);
    out += ';';
    appendNumber(out, color.g);
    out += ';';
    appendNumber(out, color.b);
    break;
  case ColorDepth::COLORS_256:
    out += foreground ? "38;5;" : "48;5;";
    appendNumber(out, paletteIndex(color));
    break;
  case ColorDepth::COLORS_8:
    appendNumber(out, (foreground ? 30 : 40) + basicIndex(color));
    break;
  }
}

// The glyph is written as UTF-8.
void TerminalScreen::appendGlyph(char32_t glyph) {
  appendUtf8(out, glyph);
}

int TerminalScreen::getOffsetX() const {
  return offset_x;
}
int TerminalScreen::getOffsetY() const {
  return offset_y;
}
// The size is that of the bytes the last render produced, which are kept until the next render.
std::size_t TerminalScreen::getLastFrameBytes() const {
  return out.size();
}

} // namespace zn
