// Every renderer through the one interface: what each opens, refuses and shows for the
// same frames. The memory renderer shows nothing, the terminal renderer writes the
// changed cells (standard output is a file here), the window renderer draws pixels.

#include "support/TestPaths.h"
#include "support/WindowCapture.h"

#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/MemoryRenderer.h>
#include <zintar/display/TerminalRenderer.h>
#include <zintar/display/WindowRenderer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// 10 x 4 cells of 12 x 25 pixels, with a white background.
const std::string GRID = "window_horizontal_chars:10,window_vertical_chars:4,"
                         "window_horizontal_pixels:120,window_vertical_pixels:100,";

struct RendererCase {
  const char *name;
  std::function<std::unique_ptr<zn::Renderer>()> make;
  bool needs_display; // opens a window on the X display
  bool has_window;
  bool has_terminal;
  bool refuses_empty_grid;
};

const RendererCase CASES[] = {
    {"memory", [] { return std::make_unique<zn::MemoryRenderer>(); }, false, false, false, false},
    {"terminal", [] { return std::make_unique<zn::TerminalRenderer>(); }, false, false, true, true},
    {"window", [] { return std::make_unique<zn::WindowRenderer>(); }, true, true, false, true},
};

zn::DisplayFrame blankFrame() {
  return zn::DisplayFrame(10, 4, zn::CellColor{0, 0, 0}, zn::Charset::LATIN1);
}

// A green 'X' in cell (2, 1) and a red square shape beside it.
zn::DisplayFrame drawnFrame() {
  zn::DisplayFrame frame = blankFrame();
  frame.drawCh(zn::Vector(2, 1), 'X', zn::CellColor{0, 255, 0});
  zn::ShapeDraw square;
  square.left = 70;
  square.top = 50;
  square.radius = 10;
  square.points = 4;
  square.color = zn::CellColor{255, 0, 0};
  square.centre = zn::Vector(80, 60);
  square.extent = 7;
  frame.drawShape(square);
  return frame;
}

// Runs each case with the display manager started in the memory backend (for the grid's
// cell size) and standard output and input sent to a file and /dev/null, so that the
// terminal renderer writes where the test can read it.
class Renderers : public ::testing::TestWithParam<RendererCase> {
protected:
  void SetUp() override {
    if (GetParam().needs_display && !zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(0, zn_test::startDisplay("display_backend:memory," + GRID));
    output_path = zn_test::makeTempDir() + "/renderer.out";
    std::fflush(stdout);
    saved_output = dup(STDOUT_FILENO);
    saved_input = dup(STDIN_FILENO);
    const int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    ASSERT_TRUE(out >= 0 && in >= 0);
    dup2(out, STDOUT_FILENO);
    dup2(in, STDIN_FILENO);
    close(out);
    close(in);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    p_renderer = GetParam().make();
  }
  void TearDown() override {
    if (p_renderer != nullptr)
      p_renderer->close();
    p_renderer.reset();
    restoreOutput();
    zn::DisplayManager::getInstance().shutDown();
    zn::LogManager::getInstance().shutDown();
  }
  void restoreOutput() {
    if (saved_output < 0)
      return;
    std::fflush(stdout);
    dup2(saved_output, STDOUT_FILENO);
    dup2(saved_input, STDIN_FILENO);
    close(saved_output);
    close(saved_input);
    saved_output = saved_input = -1;
  }
  std::string written() const { return zn_test::readFile(output_path); }

  std::unique_ptr<zn::Renderer> p_renderer;
  std::string output_path;
  int saved_output = -1;
  int saved_input = -1;
};

TEST_P(Renderers, OpenForAGridAndSayWhereTheyShowIt) {
  std::string error;
  ASSERT_EQ(0, p_renderer->open(blankFrame(), error)) << error;
  EXPECT_EQ("", error);
  EXPECT_EQ(GetParam().has_window, p_renderer->hasWindow());
  EXPECT_EQ(GetParam().has_terminal, p_renderer->getTerminalScreen() != nullptr);
  const std::string picture = zn_test::makeTempDir() + "/frame.png";
  EXPECT_EQ(GetParam().has_window ? 0 : -1, p_renderer->saveScreenshot(picture));
  EXPECT_EQ(-1, p_renderer->saveScreenshot(zn_test::makeTempDir() + "/frame.gif"));
  EXPECT_EQ(0, p_renderer->present(drawnFrame()));
  EXPECT_EQ(GetParam().has_window, !zn_test::readFile(picture).empty())
      << "the screenshot is written when the frame is presented";
  p_renderer->close();
  EXPECT_FALSE(p_renderer->hasWindow());
  EXPECT_EQ(nullptr, p_renderer->getTerminalScreen());
}

TEST_P(Renderers, AGridWithoutCellsIsRefusedWithAReason) {
  std::string error;
  const zn::DisplayFrame empty(0, 4, zn::CellColor{}, zn::Charset::LATIN1);
  const int opened = p_renderer->open(empty, error);
  if (GetParam().refuses_empty_grid) {
    EXPECT_EQ(-1, opened);
    EXPECT_EQ("the window has no cells", error);
    EXPECT_FALSE(p_renderer->hasWindow());
  } else {
    EXPECT_EQ(0, opened);
    EXPECT_EQ("", error);
  }
}

// The window's pixels and the terminal's bytes follow the frame: a drawn frame differs
// from a blank one, and the same frame presented again shows the same.
TEST_P(Renderers, ShowWhatTheFrameHoldsAndTheSameFrameTheSameWay) {
  std::string error;
  ASSERT_EQ(0, p_renderer->open(blankFrame(), error)) << error;
  p_renderer->setPixelFingerprint(true);
  ASSERT_EQ(0, p_renderer->present(blankFrame()));
  const std::string blank_pixels = p_renderer->getPixelFingerprint();
  const std::size_t blank_bytes = written().size();
  ASSERT_EQ(0, p_renderer->present(drawnFrame()));
  const std::string drawn_pixels = p_renderer->getPixelFingerprint();
  const std::string drawn_output = written();
  ASSERT_EQ(0, p_renderer->present(drawnFrame()));
  const std::string again_pixels = p_renderer->getPixelFingerprint();
  const std::size_t again_bytes = written().size();
  p_renderer->close();
  restoreOutput();

  if (GetParam().has_window) {
    ASSERT_EQ(16u, blank_pixels.size()) << blank_pixels;
    EXPECT_NE(blank_pixels, drawn_pixels);
    EXPECT_EQ(drawn_pixels, again_pixels);
  } else {
    EXPECT_EQ("", drawn_pixels) << "no pixels to fingerprint";
  }
  const std::string drawn_bytes = drawn_output.substr(blank_bytes);
  if (GetParam().has_terminal) {
    EXPECT_NE(std::string::npos, drawn_bytes.find("\x1b[38;5;46mX")) << "a green X";
    EXPECT_NE(std::string::npos, drawn_bytes.find("\xe2\x96\x88")) << "the shape as a block";
    EXPECT_EQ(drawn_output.size(), again_bytes) << "an unchanged frame writes nothing";
  } else {
    EXPECT_EQ("", drawn_bytes) << "nothing written to the terminal";
  }
}

std::string caseName(const ::testing::TestParamInfo<RendererCase> &info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(AllRenderers, Renderers, ::testing::ValuesIn(CASES), caseName);

// The frame value itself: the nearest cell, clipping, read-back and its fingerprint.
TEST(DisplayFrameValue, KeepsTheLastCharacterOfEachCellAndEveryDrawInOrder) {
  zn::DisplayFrame frame(3, 2, zn::CellColor{0, 0, 255}, zn::Charset::LATIN1);
  const std::uint64_t blank = frame.fingerprint();
  frame.drawCh(zn::Vector(0.4f, 0), 'a', zn::CellColor{1, 2, 3});   // cell (0, 0)
  frame.drawCh(zn::Vector(1.6f, 1), 'b', zn::CellColor{4, 5, 6});   // cell (2, 1)
  frame.drawCh(zn::Vector(2.0f, 1), 'c', zn::CellColor{7, 8, 9});   // over 'b'
  frame.drawCh(zn::Vector(3.5f, 0), 'd', zn::CellColor{});          // outside
  frame.drawCh(zn::Vector(std::nanf(""), 0), 'e', zn::CellColor{}); // nowhere
  EXPECT_EQ("a  \n  c", frame.captureText());
  EXPECT_EQ('c', frame.getCell(2, 1).ch);
  EXPECT_EQ(7, frame.getCell(2, 1).color.r);
  EXPECT_EQ(255, frame.getCell(2, 1).background.b);
  EXPECT_EQ(' ', frame.getCell(5, 5).ch) << "outside: a blank cell";
  EXPECT_EQ(5u, frame.getItems().size()) << "every draw is kept, in the grid or not";
  EXPECT_FLOAT_EQ(1.6f, frame.getItems()[1].glyph.position.getX()) << "not rounded";
  EXPECT_NE(blank, frame.fingerprint());
  frame.clear();
  EXPECT_EQ(blank, frame.fingerprint());
  EXPECT_TRUE(frame.getItems().empty());
}

} // namespace
