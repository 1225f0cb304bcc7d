// The terminal backend inside this process, with standard output sent to a file (no
// terminal, so no keys are read): what it writes, shapes as blocks, and standard error
// in the log while it holds the output.

#include "support/DisplayStart.h"
#include "support/TestPaths.h"

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/InputManager.h>
#include <zintar/display/Shape.h>
#include <zintar/resources/Frame.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// 10 x 4 cells of 12 x 25 pixels.
const std::string SMALL_TERMINAL_GRID =
    "display_backend:terminal,window_horizontal_chars:10,window_vertical_chars:4,"
    "window_horizontal_pixels:120,window_vertical_pixels:100,";

class TerminalBackend : public ::testing::Test {
protected:
  void SetUp() override {
    // Flushing before the descriptors are swapped sends any output still buffered by earlier tests
    // to the real standard output rather than into this test's file.
    output_path = zn_test::makeTempDir() + "/terminal.out";
    std::fflush(stdout);
    // Copies of the real output and input are kept so that finish() can put them back; a value of
    // -1 marks them as already restored.
    saved_output = dup(STDOUT_FILENO);
    saved_input = dup(STDIN_FILENO);
    const int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    ASSERT_TRUE(out >= 0 && in >= 0);
    // After dup2 the descriptors 1 and 0 point at the file and /dev/null, so the originals from
    // open() are closed to avoid leaking them.
    dup2(out, STDOUT_FILENO);
    dup2(in, STDIN_FILENO);
    close(out);
    close(in);
    // With TERM set to xterm-256color and COLORTERM unset, colours come out as 256-colour
    // sequences such as 38;5;46. A test that wants 24-bit colour sets COLORTERM itself before it
    // starts the display.
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
  }
  // Tests that already called finish() leave saved_output at -1, so this second call does nothing.
  void TearDown() override { finish(); }
  // Stops the engine and gives the test its own output back, so that what the checks
  // report is seen: checks come after this.
  void finish() {
    if (saved_output < 0)
      return;
    // The display is shut down while standard output is still the file, so the bytes that give the
    // terminal back are captured and can be checked as the file's last bytes.
    zn::DisplayManager::getInstance().shutDown();
    zn::LogManager::getInstance().shutDown();
    // Anything still buffered by stdio goes into the file before descriptor 1 is switched back.
    std::fflush(stdout);
    dup2(saved_output, STDOUT_FILENO);
    dup2(saved_input, STDIN_FILENO);
    close(saved_output);
    close(saved_input);
    saved_output = saved_input = -1;
  }
  // The whole file is read on every call; output_path still names it after finish().
  std::string written() const { return zn_test::readFile(output_path); }

  std::string output_path;
  int saved_output = -1;
  int saved_input = -1;
};

// Every result is kept in a local variable, and the checks run only after finish(), so that
// gtest's messages reach the real output and not the captured file.
TEST_F(TerminalBackend, FramesGoToTheOutputAndShapesShowAsBlocks) {
  const int started = zn_test::startDisplay(SMALL_TERMINAL_GRID);
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  const bool has_terminal = display.getTerminalScreen() != nullptr;
  const bool has_window = display.hasWindow();
  const int screenshot = display.saveScreenshot("/tmp/never.png");
  const int drawn = display.drawCh(zn::Vector(1, 1), 'a', zn::GREEN);
  zn::Shape shape;
  shape.setType(zn::CIRCLE);
  shape.setColor(zn::RED);
  // Size 6 is below both cell sides of 12 x 25 pixels, so only the block under the shape's centre
  // is written.
  shape.setSize(6); // smaller than a cell: its centre cell only
  shape.draw(zn::Vector(6, 2));
  const int swapped = display.swapBuffers();
  // The grid keeps characters only.
  const char under_block = display.getCell(6, 2).ch;
  const char letter = display.getCell(1, 1).ch;
  finish();

  ASSERT_EQ(0, started);
  EXPECT_TRUE(has_terminal);
  EXPECT_FALSE(has_window);
  EXPECT_EQ(-1, screenshot);
  EXPECT_EQ(0, drawn);
  EXPECT_EQ(0, swapped);
  EXPECT_EQ(' ', under_block);
  EXPECT_EQ('a', letter);
  const std::string bytes = written();
  // A find() result of 0 means the sequence is at the very start of the file, not just somewhere
  // in it.
  EXPECT_EQ(0u, bytes.find("\x1b[?1049h")) << "the alternate screen comes first";
  EXPECT_NE(std::string::npos, bytes.find("\x1b[38;5;46ma")) << "green 'a'";
  const std::size_t block = bytes.find("\xe2\x96\x88"); // U+2588 in UTF-8
  ASSERT_NE(std::string::npos, block);
  // rfind from the block's offset searches backwards, so it finds a red colour sequence written
  // before the block.
  EXPECT_NE(std::string::npos, bytes.rfind("\x1b[38;5;196m", block)) << "in red";
  // The cursor moves to row 3, column 1 (grid row 2 + 1) and writes six blank cells before the
  // colour and the block. The block therefore lands at column 7, which is grid column 6 + 1.
  EXPECT_NE(std::string::npos, bytes.find("\x1b[3H      \x1b[38;5;196m\xe2\x96\x88"))
      << "at row 3, column 7 of the terminal";
  const std::string given_back = "\x1b[?25h\x1b[?1049l";
  // rfind() equals size minus length only when these bytes are the suffix, so nothing follows
  // them.
  EXPECT_EQ(bytes.size() - given_back.size(), bytes.rfind(given_back))
      << "the terminal given back last";
}

TEST_F(TerminalBackend, FrameCellColoursReachTheTerminal) {
  // COLORTERM is set before the display starts, so the backend emits 24-bit sequences (38;2;...).
  setenv("COLORTERM", "truecolor", 1);
  const int started = zn_test::startDisplay(SMALL_TERMINAL_GRID);
  zn::Frame frame(2, 1, "ab");
  zn::CellPaint gold_on_red;
  gold_on_red.has_fg = gold_on_red.has_bg = true;
  gold_on_red.fg = zn::CellColor{255, 215, 0};
  gold_on_red.bg = zn::CellColor{200, 0, 0};
  // The second cell gets a default CellPaint with no colours of its own, so it takes the draw
  // colour (green) and the black background shown in the expected bytes.
  const int coloured = frame.setColors({gold_on_red, zn::CellPaint()});
  const int drawn = frame.draw(zn::Vector(3.5f, 1), zn::GREEN, 0);
  const int swapped = zn::DisplayManager::getInstance().swapBuffers();
  finish();

  ASSERT_EQ(0, started);
  EXPECT_EQ(0, coloured);
  EXPECT_EQ(0, drawn);
  EXPECT_EQ(0, swapped);
  const std::string bytes = written();
  EXPECT_NE(std::string::npos, bytes.find("\x1b[38;2;255;215;0;48;2;200;0;0ma"))
      << "gold 'a' on red";
  // Only the tail of the sequence is matched, so the check does not depend on what precedes it in
  // the same escape.
  EXPECT_NE(std::string::npos, bytes.find("38;2;0;255;0;48;2;0;0;0mb"))
      << "'b' has no colours of its own: the frame's green on the background";
}

TEST_F(TerminalBackend, StandardErrorGoesToTheLogWhileTheTerminalIsHeld) {
  std::string log_path;
  const int started = zn_test::startDisplay(SMALL_TERMINAL_GRID, &log_path);
  std::fprintf(stderr, "a line on standard error\n");
  std::fflush(stderr);
  // The display is shut down here, before finish(), so the second line is written after the
  // terminal is given back.
  zn::DisplayManager::getInstance().shutDown();
  std::fprintf(stderr, "after the terminal was given back\n");
  std::fflush(stderr);
  finish();
  ASSERT_EQ(0, started);
  const std::string log = zn_test::readFile(log_path);
  EXPECT_NE(std::string::npos, log.find("a line on standard error"));
  EXPECT_EQ(std::string::npos, log.find("after the terminal was given back"));
  // Standard error must not leak into the captured standard output either.
  EXPECT_EQ(std::string::npos, written().find("standard error"));
}

// Neither waitForKeyPress nor getInput may block when standard input is /dev/null; waitForKeyPress
// reports -1.
TEST_F(TerminalBackend, WithoutATerminalNoInputIsReadAndTheLoopDoesNotWait) {
  const int started = zn_test::startDisplay(SMALL_TERMINAL_GRID);
  zn::InputManager &input = zn::InputManager::getInstance();
  const int input_started = input.startUp();
  // Standard input is /dev/null: the terminal source is not ready and the pause
  // cannot wait for a key.
  const int waited = input.waitForKeyPress();
  input.getInput();
  input.shutDown();
  finish();
  ASSERT_EQ(0, started);
  EXPECT_EQ(0, input_started);
  EXPECT_EQ(-1, waited);
}

} // namespace
