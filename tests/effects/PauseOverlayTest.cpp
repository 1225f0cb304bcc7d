// pause_overlay: before the pause waits, the frozen frame is presented again with "PAUSED"
// and how to resume over it; without the setting, or when nothing could end the wait, the
// screen is left as it was.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "support/CoreTestSupport.h"
#include "support/FakeInputSource.h"
#include "support/TestPaths.h"
#include "support/Wait.h"
#include "support/WindowCapture.h"
#include "support/XInput.h"
#include <zintar/core/Box.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/InputManager.h>
#include <zintar/effects/Pause.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

struct OverlayCase {
  const char *name;
  const char *settings;
  bool source_ready;
  bool shows_paused;
};

class PauseOverlay : public ::testing::TestWithParam<OverlayCase> {};

// The grid's rows.
std::vector<std::string> rows() {
  return zn_test::splitLines(DisplayManager::getInstance().captureText());
}

TEST_P(PauseOverlay, PausedIsPresentedOverTheFrozenFrameOnlyWhenAskedAndWaiting) {
  const std::string dir = zn_test::useTempLogAndConfig();
  ASSERT_TRUE(zn_test::writeFile(
      dir + "/zn-config.txt",
      std::string("display_backend:memory,window_horizontal_chars:40,window_vertical_chars:9,"
                  "window_horizontal_pixels:400,window_vertical_pixels:225,frame_log:") +
          dir + "/frames.txt," + GetParam().settings));
  ASSERT_EQ(0, GameManager::getInstance().startUp());
  auto p_owned = std::make_unique<zn_test::FakeInputSource>();
  p_owned->ready = GetParam().source_ready;
  p_owned->queueRound({zn_test::keyPress(E, 4)});
  InputManager::getInstance().setInputSource(std::move(p_owned));

  // A frame with marks in two corners, presented before the pause key comes.
  DisplayManager &display = DisplayManager::getInstance();
  display.drawCh(Vector(0, 0), 'A', RED);
  display.drawCh(Vector(39, 8), 'Z', GREEN);
  ASSERT_EQ(0, display.swapBuffers());
  const std::vector<std::string> frozen = rows();

  Pause *p_pause = new Pause(RIGHT_SHIFT);
  EventKeyboard pause_key;
  pause_key.setKey(RIGHT_SHIFT);
  pause_key.setKeyboardAction(KEY_PRESSED);
  p_pause->eventHandler(&pause_key);

  const std::vector<std::string> shown = rows();
  const std::string frames = zn_test::readFile(dir + "/frames.txt");
  if (!GetParam().shows_paused) {
    EXPECT_EQ(frozen, shown);
    EXPECT_EQ(1, zn_test::splitLines(frames).size()) << frames;
    return;
  }
  EXPECT_EQ(2, zn_test::splitLines(frames).size()) << "the paused frame is presented";
  ASSERT_EQ(9u, shown.size());
  // The frame is still there, in its colours; the panel sits in the middle.
  EXPECT_EQ('A', shown[0][0]);
  EXPECT_EQ('Z', shown[8][39]);
  EXPECT_EQ(255, display.getCell(0, 0).color.r);
  EXPECT_EQ(0, display.getCell(0, 0).color.g);
  EXPECT_NE(std::string::npos, shown[3].find("PAUSED"));
  EXPECT_NE(std::string::npos, shown[4].find("press any key to resume"));
  EXPECT_NE(std::string::npos, shown[2].find("+---"));
  EXPECT_NE(std::string::npos, shown[5].find("---+"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PauseOverlay,
    ::testing::Values(OverlayCase{"OverlayOn", "pause_overlay:true,", true, true},
                      OverlayCase{"OverlayOffByDefault", "", true, false},
                      OverlayCase{"NothingCanEndTheWait", "pause_overlay:true,", false, false}),
    [](const ::testing::TestParamInfo<OverlayCase> &info) { return info.param.name; });

// In a real window, with a real key press ending the pause: the paused frame is presented
// while the loop waits, and it holds the frame that was on the screen.
TEST(SerialPauseOverlayWindow, TheWindowShowsPausedWhileTheLoopWaits) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  std::string log_path;
  ASSERT_EQ(0, zn_test::startDisplay("window_horizontal_pixels:640,window_vertical_pixels:480,"
                                     "pause_overlay:true,",
                                     &log_path));
  DisplayManager &display = DisplayManager::getInstance();
  ASSERT_NE(nullptr, display.getWindow());
  ASSERT_EQ(0, InputManager::getInstance().startUp());
  ASSERT_EQ(0, WorldManager::getInstance().startUp());
  WorldManager::getInstance().setBoundary(Box(Vector(0, 0), 80, 24));
  WorldManager::getInstance().setView(Box(Vector(0, 0), 80, 24));
  zn_test::XInput x;
  ASSERT_TRUE(x.isOpen());
  ASSERT_TRUE(x.focus(*display.getWindow()));
  new Pause(RIGHT_SHIFT);
  display.drawCh(Vector(0, 0), 'A', RED);
  display.swapBuffers();
  InputManager::getInstance().getInput();

  ASSERT_TRUE(x.tap("Shift_R"));
  std::thread user([&log_path] {
    zn_test::XInput own;
    zn_test::waitUntil(
        [&] { return zn_test::readFile(log_path).find("Game paused") != std::string::npos; });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    own.tap("x");
  });
  LogManager::getInstance().setLogLevel(1);
  InputManager::getInstance().getInput(); // the pause holds the loop here
  user.join();

  const std::vector<std::string> shown = rows();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ('A', shown[0][0]);
  bool paused = false;
  for (const std::string &row : shown)
    paused = paused || row.find("PAUSED") != std::string::npos;
  EXPECT_TRUE(paused) << display.captureText();
  EXPECT_NE(std::string::npos, zn_test::readFile(log_path).find("Game resumed"));
  WorldManager::getInstance().shutDown();
  InputManager::getInstance().shutDown();
  display.shutDown();
}

} // namespace
