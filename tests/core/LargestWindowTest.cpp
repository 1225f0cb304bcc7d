// The largest window the settings allow, opened for real on an X server with a screen of
// that size, runs frames of the game loop and draws into its far corner. Named Serial so
// that it runs only in the plain pass: the window's buffers are large for the sanitizer.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/CoreTestSupport.h"
#include "support/PrivateXvfb.h"
#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/objects/Object.h>

namespace {

// Draws one red character in the last cell of the grid every frame and ends the loop
// after a number of frames, counting the frames whose swap succeeded.
class CornerMarker : public zn::Object {
public:
  explicit CornerMarker(int frames) : last(frames - 1) {
    registerInterest(zn::STEP_EVENT);
    setSolidness(zn::SPECTRAL);
  }
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::STEP_EVENT)
      return 0;
    if (dynamic_cast<const zn::EventStep *>(p_e)->getStepCount() >= last)
      zn::GameManager::getInstance().setGameOver(true);
    return 1;
  }
  int draw() override {
    zn::DisplayManager &display = zn::DisplayManager::getInstance();
    return display.drawCh(zn::Vector(static_cast<float>(display.getHorizontalChars() - 1),
                                     static_cast<float>(display.getVerticalChars() - 1)),
                          'X', zn::RED);
  }
  int last;
};

// Opens the window and runs the frames; ends the process with 0 when every check held,
// else with 1 after naming what failed on standard error.
void runLargestWindow() {
  const std::string dir = zn_test::useTempLogAndConfig();
  zn_test::useWaveAudio(dir);
  bool ok = zn_test::writeFile(dir + "/zn-config.txt",
                               "window_horizontal_pixels:8192,\nwindow_vertical_pixels:8192,\n"
                               "window_horizontal_chars:100,\nwindow_vertical_chars:30,\n"
                               "frame_time:1,\n");
  auto check = [&ok](bool held, const std::string &what) {
    if (!held)
      std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ok = ok && held;
  };

  zn::GameManager &game_manager = zn::GameManager::getInstance();
  if (game_manager.startUp() != 0) {
    std::fprintf(stderr, "FAILED: start-up: %s\n", game_manager.getStartUpError().c_str());
    std::exit(1);
  }
  zn::DisplayManager &display_manager = zn::DisplayManager::getInstance();
  sf::RenderWindow *p_window = display_manager.getWindow();
  check(p_window != nullptr && p_window->getSize() == sf::Vector2u(8192, 8192),
        "a window of 8192 x 8192 pixels");

  new CornerMarker(5);
  game_manager.run();
  check(game_manager.getStepCount() == 5, "five frames");

  // What the last frame drew: a red glyph in the bottom-right cell, none in the first.
  const sf::Image image = zn_test::captureWindow();
  check(image.getSize() == sf::Vector2u(8192, 8192), "a capture of the whole window");
  check(zn_test::countPixels(image, zn_test::cellRect(99, 29), zn_test::isRed) > 0,
        "red in the far corner");
  check(zn_test::countPixels(image, zn_test::cellRect(0, 0), zn_test::isRed) == 0,
        "nothing red in the first cell");

  game_manager.shutDown();
  const std::string log = zn_test::readFile(dir + "/test.log");
  check(log.find("Warning!") == std::string::npos, "no warning in the log:\n" + log);
  std::fprintf(stderr, ok ? "all checks held\n" : "some check failed\n");
  std::exit(ok ? 0 : 1);
}

// The window lives in a child process: the X server is stopped only after every
// connection to it is gone, so the end of the server is no error.
TEST(SerialLargestWindow, RunsFramesAndDrawsIntoTheFarCorner) {
  zn_test::PrivateXvfb display("8192x8192x24");
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  setenv("DISPLAY", display.name().c_str(), 1);
  ::testing::FLAGS_gtest_death_test_style = "fast";
  EXPECT_EXIT(runLargestWindow(), ::testing::ExitedWithCode(0), "all checks held");
}

} // namespace
