/*
 * Checks that a pause waits on whatever input source the input manager holds, not on a window. A
 * headless game gets a fake source with three queued rounds of key reports, and handing the pause
 * key to the pause blocks inside eventHandler while it reads rounds until a press arrives. The log
 * is then read to check the order of the pause's lines and that the round after the resuming one
 * was left alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/CoreTestSupport.h"
#include "support/FakeInputSource.h"
#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/InputManager.h>
#include <zintar/effects/Pause.h>

using namespace zn;

namespace {

// The pause waits through the input manager, so any source can end it: here a
// scripted one in a headless game, with no window anywhere.
TEST(PauseThroughTheInputManager, ASourceWithoutAWindowPausesAndResumes) {
  const std::string dir = zn_test::useTempLogAndConfig();
  ASSERT_TRUE(zn_test::writeFile(dir + "/zn-config.txt", "headless:true,"));
  ASSERT_EQ(0, GameManager::getInstance().startUp());
  LogManager::getInstance().setFlush(true);
  // Level 10 lets the pause's progress lines, which the checks search for, reach the log.
  LogManager::getInstance().setLogLevel(10);
  auto p_owned = std::make_unique<zn_test::FakeInputSource>();
  // The raw pointer stays usable after ownership moves to the input manager below.
  zn_test::FakeInputSource *p_source = p_owned.get();
  p_source->queueRound({});
  // The release in this round does not resume the game; the press logged with code 4 does.
  p_source->queueRound({zn_test::keyRelease(Q, 16), zn_test::keyPress(E, 4)});
  p_source->queueRound({zn_test::keyPress(F, 5)});
  InputManager::getInstance().setInputSource(std::move(p_owned));

  Pause *p_pause = new Pause(RIGHT_SHIFT);
  EventKeyboard pause_key;
  pause_key.setKey(RIGHT_SHIFT);
  pause_key.setKeyboardAction(KEY_PRESSED);
  EXPECT_EQ(1, p_pause->eventHandler(&pause_key));

  EXPECT_EQ(1, p_source->pendingReports()); // F is left for the next frame
  const std::string log = zn_test::readFile(dir + "/test.log");
  const auto paused = log.find("Pause::eventHandler(): Game paused.");
  const auto press = log.find("Pause::eventHandler(): Keypress (4)");
  const auto resumed = log.find("Pause::eventHandler(): Game resumed.");
  ASSERT_NE(std::string::npos, paused);
  ASSERT_NE(std::string::npos, press);
  ASSERT_NE(std::string::npos, resumed);
  EXPECT_LT(paused, press);
  EXPECT_LT(press, resumed);
  // No pause line names the press in the third round, so the pause never took that round.
  EXPECT_EQ(std::string::npos, log.find("Keypress (5)"));
  EXPECT_EQ(std::string::npos, log.find("null window"));
}

} // namespace
