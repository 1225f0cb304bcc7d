// What the terminal screen writes, read back by a small model of a terminal: the screen
// it leaves must be the grid, however the frames change.

#include <zintar/display/TerminalScreen.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// A terminal that understands what the screen writes: cursor moves, colours (24-bit,
// 256 and 8), erasing, and UTF-8 text. Anything else fails the test.
class ModelTerminal {
public:
  // Colours are kept as text that compares directly: "default", "rgb(r,g,b)" for 24-bit, "p<n>"
  // for a 256-colour index and "a<n>" for the 8 basic colours.
  struct Cell {
    char32_t glyph = U' ';
    std::string color = "default";
    std::string background = "default";
  };

  // Every cell starts as a blank in the default colours, and the cursor starts at (0, 0).
  ModelTerminal(int columns, int rows) : width(columns), height(rows), cells(columns * rows) {}

  // The cursor and the current colours persist between calls, as on a real terminal. Each render's
  // moves and writes are therefore applied on top of whatever the previous render left.
  void apply(const std::string &bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      if (bytes[at] == '\x1b') {
        at = control(bytes, at);
        continue;
      }
      char32_t glyph = 0;
      at = utf8(bytes, at, glyph);
      // The ASSERT leaves apply() at the first write outside the grid. The cursor never wraps, so
      // writing past the end of a row fails unless a move comes first.
      ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << "write outside at " << x;
      cells[y * width + x] = Cell{glyph, color, background};
      x++;
    }
  }

  const Cell &at(int column, int row) const { return cells[row * width + column]; }
  std::string rowText(int row) const {
    std::string text;
    for (int column = 0; column < width; column++) {
      const char32_t glyph = at(column, row).glyph;
      // Non-ASCII glyphs show as '?' so that rows can be compared as plain strings.
      text += glyph < 0x80 ? static_cast<char>(glyph) : '?';
    }
    return text;
  }

private:
  // The lead byte gives the length and the mask keeps its payload bits. For example, e2 96 88 has
  // lead e2, below f0, so extra is 2. Then 0xe2 & 0x0f = 0x2, (0x2<<6)|0x16 = 0x96 and
  // (0x96<<6)|0x08 = 0x2588. Continuation bytes are not checked.
  static std::size_t utf8(const std::string &bytes, std::size_t at, char32_t &glyph) {
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    int extra = lead < 0x80 ? 0 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
    glyph = extra == 0 ? lead : lead & (0x3f >> extra);
    for (int i = 1; i <= extra; i++)
      glyph = (glyph << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3f);
    return at + 1 + extra;
  }

  // Parses one CSI sequence. The final byte is the first in 0x40–0x7e, and the parameters before
  // it are split on ';', with an empty part read as -1. For example, "\x1b[21;51H" gives {21, 51}
  // and H, so the cursor moves to y = 20, x = 50.
  std::size_t control(const std::string &bytes, std::size_t at) {
    EXPECT_EQ(bytes[at + 1], '[');
    std::size_t end = at + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e))
      end++;
    const std::string params = bytes.substr(at + 2, end - at - 2);
    const char final_byte = bytes[end];
    std::vector<int> numbers;
    std::size_t start = 0;
    // The loop uses <= so that an empty parameter string still yields one entry of -1. "\x1b[C"
    // thus moves the cursor one column, and an empty SGR resets the colours.
    while (start <= params.size()) {
      const std::size_t semi = params.find(';', start);
      const std::string part = params.substr(start, semi - start);
      numbers.push_back(part.empty() ? -1 : std::atoi(part.c_str()));
      if (semi == std::string::npos)
        break;
      start = semi + 1;
    }
    switch (final_byte) {
    case 'H':
      // H is 1-based, and a missing or zero value counts as 1: "\x1b[3H" puts the cursor at row
      // index 2, column 0.
      y = (numbers[0] < 1 ? 1 : numbers[0]) - 1;
      x = (numbers.size() < 2 || numbers[1] < 1 ? 1 : numbers[1]) - 1;
      break;
    case 'C':
      x += numbers[0] < 1 ? 1 : numbers[0];
      break;
    case 'J':
      // Only a whole-screen erase (2) is accepted. It blanks every cell with the current
      // background and the default foreground.
      EXPECT_EQ(numbers[0], 2);
      for (Cell &cell : cells)
        cell = Cell{U' ', "default", background};
      break;
    case 'm':
      sgr(numbers);
      break;
    default:
      ADD_FAILURE() << "unexpected sequence ending in " << final_byte;
    }
    return end + 1;
  }

  // 38 and 48 followed by 2 consume three colour values (four entries in all). Any other mode
  // consumes one index (two entries), and the 5 itself is not checked. For example, 38;2;255;0;0
  // sets the colour to "rgb(255,0,0)".
  void sgr(const std::vector<int> &numbers) {
    for (std::size_t i = 0; i < numbers.size(); i++) {
      const int n = numbers[i];
      if (n == 0 || n == -1) {
        color = background = "default";
      } else if (n == 38 || n == 48) {
        std::string &target = n == 38 ? color : background;
        if (numbers[i + 1] == 2) {
          target = "rgb(" + std::to_string(numbers[i + 2]) + "," + std::to_string(numbers[i + 3]) +
                   "," + std::to_string(numbers[i + 4]) + ")";
          i += 4;
        } else {
          target = "p" + std::to_string(numbers[i + 2]);
          i += 2;
        }
      } else if (n >= 30 && n <= 37) {
        color = "a" + std::to_string(n - 30);
      } else if (n >= 40 && n <= 47) {
        background = "a" + std::to_string(n - 40);
      } else {
        ADD_FAILURE() << "unexpected colour " << n;
      }
    }
  }

  int width, height;
  std::vector<Cell> cells;
  int x = 0, y = 0;
  std::string color = "default", background = "default";
};

// Formats a CellColor exactly as the model records 24-bit colours, so the two compare as strings.
std::string rgb(zn::CellColor color) {
  return "rgb(" + std::to_string(color.r) + "," + std::to_string(color.g) + "," +
         std::to_string(color.b) + ")";
}

// The grid is row-major, columns * rows default-constructed cells.
std::vector<zn::Cell> blankGrid(int columns, int rows) {
  return std::vector<zn::Cell>(static_cast<std::size_t>(columns * rows));
}

// Only the character and the foreground are set; the cell's background is left as it was.
void put(std::vector<zn::Cell> &grid, int columns, int x, int y, char ch, zn::CellColor color) {
  zn::Cell &cell = grid[static_cast<std::size_t>(y * columns + x)];
  cell.ch = ch;
  cell.color = color;
}

// The model shows every cell of the grid with its character and colours.
void expectShows(const ModelTerminal &terminal, const std::vector<zn::Cell> &grid, int columns,
                 int rows) {
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < columns; x++) {
      const zn::Cell &cell = grid[static_cast<std::size_t>(y * columns + x)];
      const ModelTerminal::Cell &shown = terminal.at(x, y);
      // Control bytes (below 0x20, and 0x7f–0x9f) must show as blanks. Every other byte must show
      // as the code point of the same value, so a byte such as 0xe9 has to arrive in its UTF-8
      // form.
      const unsigned char byte = static_cast<unsigned char>(cell.ch);
      const char32_t glyph = byte < 0x20 || (byte >= 0x7f && byte < 0xa0) ? U' ' : byte;
      ASSERT_EQ(shown.glyph, glyph) << x << "," << y;
      ASSERT_EQ(shown.background, rgb(cell.background)) << x << "," << y;
      // The foreground is checked only under a visible glyph, since a blank looks the same in any
      // foreground colour.
      if (glyph != U' ') {
        ASSERT_EQ(shown.color, rgb(cell.color)) << x << "," << y;
      }
    }
}

// One model terminal carries over all 200 frames, so each render's difference alone must turn the
// previous screen into the new grid. Seed 7 makes the run repeatable.
TEST(TerminalScreen, RandomFramesLeaveTheTerminalShowingEachGrid) {
  const int columns = 17, rows = 6;
  zn::TerminalScreen screen(columns, rows, zn::ColorDepth::TRUE_COLOR);
  ModelTerminal terminal(columns, rows);
  std::mt19937 random(7);
  const zn::CellColor palette[] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 255}, {0, 0, 255}};
  std::vector<zn::Cell> grid = blankGrid(columns, rows);
  for (int frame = 0; frame < 200; frame++) {
    // A few changes per frame, now and then many, with bytes of every kind.
    const int changes = frame % 25 == 0 ? 80 : static_cast<int>(random() % 6);
    for (int i = 0; i < changes; i++)
      put(grid, columns, static_cast<int>(random() % columns), static_cast<int>(random() % rows),
          static_cast<char>(random() % 256), palette[random() % 4]);
    terminal.apply(screen.render(grid));
    expectShows(terminal, grid, columns, rows);
  }
}

TEST(TerminalScreen, OnlyChangedCellsAreWrittenWithShortMoves) {
  const int columns = 100, rows = 30;
  zn::TerminalScreen screen(columns, rows, zn::ColorDepth::TRUE_COLOR);
  std::vector<zn::Cell> grid = blankGrid(columns, rows);
  for (int x = 0; x < columns; x++)
    put(grid, columns, x, 10, '#', {255, 255, 255});
  // The first render paints every cell of the 3000, so it writes more bytes than there are cells.
  EXPECT_GT(screen.render(grid).size(), static_cast<std::size_t>(columns * rows));
  EXPECT_EQ(screen.render(grid), "") << "an unchanged frame writes nothing";

  put(grid, columns, 50, 20, 'O', {255, 255, 255});
  put(grid, columns, 52, 20, 'X', {255, 255, 255});
  // One move, the colour, 'O', a short skip, 'X'.
  EXPECT_EQ(screen.render(grid), "\x1b[21;51HO\x1b[C"
                                 "X");
  put(grid, columns, 50, 20, 'O', {255, 0, 0});
  // The cursor now sits after 'X', so returning to 'O' needs a full move; only the foreground
  // sequence changes.
  EXPECT_EQ(screen.render(grid), "\x1b[21;51H\x1b[38;2;255;0;0mO");
}

TEST(TerminalScreen, ColoursInEachDepth) {
  struct {
    zn::ColorDepth depth;
    zn::CellColor color;
    const char *expected;
  } cases[] = {
      {zn::ColorDepth::TRUE_COLOR, {12, 34, 56}, "38;2;12;34;56"},
      {zn::ColorDepth::COLORS_256, {255, 0, 0}, "38;5;196"},
      {zn::ColorDepth::COLORS_256, {0, 0, 255}, "38;5;21"},
      {zn::ColorDepth::COLORS_256, {128, 128, 128}, "38;5;244"},
      {zn::ColorDepth::COLORS_256, {255, 255, 0}, "38;5;226"},
      {zn::ColorDepth::COLORS_8, {255, 0, 0}, "31"},
      {zn::ColorDepth::COLORS_8, {0, 255, 255}, "36"},
      {zn::ColorDepth::COLORS_8, {255, 255, 255}, "37"},
  };
  for (const auto &test : cases) {
    zn::TerminalScreen screen(1, 1, test.depth);
    std::vector<zn::Cell> grid = blankGrid(1, 1);
    put(grid, 1, 0, 0, 'x', test.color);
    const std::string bytes = screen.render(grid);
    // The trailing ';' requires the foreground to be followed by further parameters in the same
    // sequence.
    EXPECT_NE(bytes.find(std::string("\x1b[") + test.expected + ";"), std::string::npos)
        << test.expected << " in " << bytes.substr(1);
  }
}

// In these cases a COLORTERM of truecolor or 24bit gives 24-bit colour for any TERM. Without it,
// xterm-256color, tmux's 256color TERM and "screen" give 256 colours, while linux, vt100, dumb and
// an unset TERM give 8.
TEST(TerminalScreen, DepthFromTermAndColorterm) {
  struct {
    const char *term;
    const char *colorterm;
    zn::ColorDepth depth;
  } cases[] = {
      {"xterm-256color", "truecolor", zn::ColorDepth::TRUE_COLOR},
      {"tmux-256color", "24bit", zn::ColorDepth::TRUE_COLOR},
      {"xterm-256color", nullptr, zn::ColorDepth::COLORS_256},
      {"screen", "", zn::ColorDepth::COLORS_256},
      {"linux", nullptr, zn::ColorDepth::COLORS_8},
      {"linux", "truecolor", zn::ColorDepth::TRUE_COLOR},
      {"vt100", nullptr, zn::ColorDepth::COLORS_8},
      {"dumb", nullptr, zn::ColorDepth::COLORS_8},
      {nullptr, nullptr, zn::ColorDepth::COLORS_8},
  };
  for (const auto &test : cases)
    EXPECT_EQ(zn::TerminalScreen::depthFor(test.term, test.colorterm), test.depth)
        << (test.term ? test.term : "(unset)");
}

// A 20 x 10 grid in a 10 x 5 terminal gives offset x = (20 - 10) / 2 = 5. The last terminal row
// holds the hint, so 4 grid rows show and offset y = (10 - 4) / 2 = 3. Row 0 starts at grid (5,
// 3): 'a' + 8 = 'i'.
TEST(TerminalScreen, ASmallTerminalShowsTheCentreAndAHint) {
  const int columns = 20, rows = 10;
  zn::TerminalScreen screen(columns, rows, zn::ColorDepth::TRUE_COLOR);
  screen.setTerminalSize(10, 5);
  EXPECT_EQ(screen.getOffsetX(), 5);
  EXPECT_EQ(screen.getOffsetY(), 3); // 4 rows for the grid, centred in 10
  std::vector<zn::Cell> grid = blankGrid(columns, rows);
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < columns; x++)
      put(grid, columns, x, y, static_cast<char>('a' + (x + y) % 26), {255, 255, 255});
  ModelTerminal terminal(10, 5);
  terminal.apply(screen.render(grid));
  EXPECT_EQ(terminal.rowText(0), "ijklmnopqr"); // grid row 3 from column 5
  EXPECT_EQ(terminal.rowText(3), "lmnopqrstu");
  // The hint is cut to the terminal's 10 columns and drawn in the default colours.
  EXPECT_EQ(terminal.rowText(4), "Enlarge th");
  EXPECT_EQ(terminal.at(0, 4).color, "default");

  // Large enough again: everything anew, no hint.
  screen.setTerminalSize(25, 12);
  EXPECT_EQ(screen.getOffsetX(), 0);
  ModelTerminal large(25, 12);
  large.apply(screen.render(grid));
  expectShows(large, grid, columns, rows);
  EXPECT_EQ(large.rowText(11), std::string(25, ' '));
}

// Blocks override the grid for one render: opacity 255 gives U+2588, 100 gives U+2592, and 0 or a
// cell outside the grid gives nothing. The next render without putBlock brings back the grid's
// characters.
TEST(TerminalScreen, BlocksShowForOneFrameInTheirColour) {
  const int columns = 4, rows = 2;
  zn::TerminalScreen screen(columns, rows, zn::ColorDepth::TRUE_COLOR);
  ModelTerminal terminal(columns, rows);
  std::vector<zn::Cell> grid = blankGrid(columns, rows);
  put(grid, columns, 1, 0, '#', {255, 255, 255});
  screen.putBlock(1, 0, {255, 0, 0}, 255);
  screen.putBlock(2, 1, {0, 255, 0}, 100);
  screen.putBlock(3, 1, {0, 255, 0}, 0);   // invisible
  screen.putBlock(9, 9, {0, 255, 0}, 255); // outside
  terminal.apply(screen.render(grid));
  EXPECT_EQ(terminal.at(1, 0).glyph, U'\u2588');
  EXPECT_EQ(terminal.at(1, 0).color, "rgb(255,0,0)");
  EXPECT_EQ(terminal.at(2, 1).glyph, U'\u2592');
  EXPECT_EQ(terminal.at(3, 1).glyph, U' ');
  terminal.apply(screen.render(grid));
  EXPECT_EQ(terminal.at(1, 0).glyph, U'#');
  EXPECT_EQ(terminal.at(2, 1).glyph, U' ');
}

} // namespace
