#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include "support/Wait.h"
#include "support/WindowCapture.h"
#include "support/XInput.h"
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/InputManager.h>
#include <zintar/display/WindowRenderer.h>
#include <zintar/effects/Pause.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

const char *const PAUSED = "Pause::eventHandler(): Game paused.";
const char *const RESUMED = "Pause::eventHandler(): Game resumed.";

int countIn(const std::string &text, const std::string &what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    count++;
  return count;
}

// Pause tests give the loop up to 20 s to get where they look.
bool waitFor(const std::function<bool()> &condition) {
  return zn_test::waitUntil(condition, 20000);
}

EventKeyboard keyEvent(Key key, KeyboardAction action) {
  EventKeyboard keyboard;
  keyboard.setKey(key);
  keyboard.setKeyboardAction(action);
  return keyboard;
}

// Records the keys it receives (registered after the pause, so it hears of a
// key only once the pause has let it through).
class KeyRecorder : public Object {
public:
  KeyRecorder() { registerInterest(KEYBOARD_EVENT); }
  int eventHandler(const Event *p_e) override {
    if (const auto *p_key = dynamic_cast<const EventKeyboard *>(p_e))
      keys.push_back({p_key->getKey(), p_key->getKeyboardAction()});
    return 1;
  }
  std::vector<std::pair<int, int>> keys;
};

using Keys = std::vector<std::pair<int, int>>;

TEST(PauseHeadless, PauseKeyWithoutWindowSaysSoAndDoesNotPause) {
  const std::string dir = zn_test::useTempLogAndConfig();
  ASSERT_TRUE(zn_test::writeFile(dir + "/zn-config.txt", "headless:true,"));
  ASSERT_EQ(0, GameManager::getInstance().startUp());
  LogManager::getInstance().setFlush(true);
  Pause *p_pause = new Pause(RIGHT_SHIFT);
  EXPECT_EQ("Pause", p_pause->getType());
  EXPECT_EQ(SPECTRAL, p_pause->getSolidness());
  EXPECT_EQ(RIGHT_SHIFT, p_pause->getPauseKey());
  ASSERT_EQ(1, p_pause->getEventCount());
  EXPECT_EQ(KEYBOARD_EVENT, p_pause->getEventName(0));

  const EventKeyboard pause_key = keyEvent(RIGHT_SHIFT, KEY_PRESSED);
  EXPECT_EQ(0, p_pause->eventHandler(&pause_key));
  const std::string log = zn_test::readFile(dir + "/test.log");
  EXPECT_EQ(1, countIn(log, "Pause::Pause(): Pause enabled.  Press any other key to resume."));
  EXPECT_EQ(1, countIn(log, "Pause::eventHandler(): DisplayManager unexpectedly returned null "
                            "window!  Cannot pause."));
}

TEST(PauseHeadless, OtherKeysAndOtherEventsPassThrough) {
  const std::string dir = zn_test::useTempLogAndConfig();
  ASSERT_TRUE(zn_test::writeFile(dir + "/zn-config.txt", "headless:true,"));
  ASSERT_EQ(0, GameManager::getInstance().startUp());
  LogManager::getInstance().setFlush(true);
  Pause *p_pause = new Pause(P);
  for (KeyboardAction action : {KEY_PRESSED, KEY_RELEASED, KEY_DOWN}) {
    const EventKeyboard other = keyEvent(Q, action);
    EXPECT_EQ(1, p_pause->eventHandler(&other));
  }
  EventStep step(3);
  EXPECT_EQ(0, p_pause->eventHandler(&step));
  EXPECT_EQ(std::string::npos, zn_test::readFile(dir + "/test.log").find("null window"));
}

// A real window with the input manager, a pause on the right Shift key and a
// recorder behind it; frames are run one at a time, and a second thread plays the
// user while the loop is held.
class SerialPause : public ::testing::Test {
protected:
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(0, zn_test::startDisplay("window_horizontal_pixels:640,window_vertical_pixels:480,",
                                       &log_path));
    LogManager::getInstance().setLogLevel(10); // the pause's own progress lines
    ASSERT_NE(nullptr, DisplayManager::getInstance().getWindow());
    ASSERT_EQ(0, InputManager::getInstance().startUp());
    ASSERT_EQ(0, WorldManager::getInstance().startUp());
    ASSERT_TRUE(x.isOpen());
    ASSERT_TRUE(x.focus(*DisplayManager::getInstance().getWindow()));
    frame();
    p_pause = new Pause(RIGHT_SHIFT);
    p_recorder = new KeyRecorder;
  }

  void TearDown() override {
    if (user.joinable())
      user.join();
    WorldManager::getInstance().shutDown();
    InputManager::getInstance().shutDown();
    DisplayManager::getInstance().shutDown();
  }

  void frame() {
    DisplayManager::getInstance().swapBuffers();
    InputManager::getInstance().getInput();
  }

  int logCount(const std::string &what) const { return countIn(zn_test::readFile(log_path), what); }

  // Runs the user's part on a thread of its own with its own X connection.
  void play(std::function<void(zn_test::XInput &)> part) {
    user = std::thread([part] {
      zn_test::XInput own;
      part(own);
    });
  }

  std::string log_path;
  zn_test::XInput x;
  Pause *p_pause = nullptr;
  KeyRecorder *p_recorder = nullptr;
  std::thread user;
};

TEST_F(SerialPause, PauseKeyHoldsTheLoopUntilAnotherKeyWhosePressIsSwallowed) {
  std::atomic<bool> frame_done(false);
  std::atomic<bool> held_while_waiting(false);
  ASSERT_TRUE(x.tap("Shift_R"));
  play([&](zn_test::XInput &own) {
    if (!waitFor([&] { return logCount(PAUSED) == 1; }))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    held_while_waiting = !frame_done;
    own.keyDown("a");
    waitFor([&] { return frame_done.load(); }); // 'a' is let go when this thread ends
  });
  frame();
  frame_done = true;
  user.join();
  EXPECT_TRUE(held_while_waiting);
  EXPECT_EQ(1, logCount(RESUMED));
  EXPECT_EQ(1, logCount("Pause::eventHandler(): Keypress (0)")); // SFML's code of A
  // The pause key goes on to the others once the pause is over; its release and
  // the press of the resuming key were taken by the pause. The resuming key is
  // still held when the frame polls the keys, and its later release is seen.
  EXPECT_EQ(Keys({{RIGHT_SHIFT, KEY_PRESSED}, {A, KEY_DOWN}}), p_recorder->keys);
  frame();
  EXPECT_EQ(Keys({{RIGHT_SHIFT, KEY_PRESSED}, {A, KEY_DOWN}, {A, KEY_RELEASED}}), p_recorder->keys);
  EXPECT_EQ(1, logCount(PAUSED));
}

TEST_F(SerialPause, ClosingTheWindowDuringThePauseIsDropped) {
  ASSERT_TRUE(x.tap("Shift_R"));
  ASSERT_TRUE(x.requestClose());
  ASSERT_TRUE(x.tap("b"));
  frame();
  EXPECT_EQ(1, logCount(PAUSED));
  EXPECT_EQ(1, logCount(RESUMED));
  EXPECT_FALSE(GameManager::getInstance().getGameOver());
  frame();
  EXPECT_FALSE(GameManager::getInstance().getGameOver());
  EXPECT_TRUE(DisplayManager::getInstance().getWindow()->isOpen());
  EXPECT_EQ(Keys({{RIGHT_SHIFT, KEY_PRESSED}}), p_recorder->keys);
}

TEST_F(SerialPause, ResumingWithThePauseKeyStillHeldPausesAgain) {
  ASSERT_TRUE(x.keyDown("Shift_R"));
  play([&](zn_test::XInput &own) {
    if (!waitFor([&] { return logCount(PAUSED) == 1; }))
      return;
    own.keyUp("Shift_R");
    // A release and a press of one key within 2 ms look like key repeat to the
    // window, which drops both while repeat is off.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    own.keyDown("Shift_R"); // resumes, but the key is still down when the frame polls it
    if (!waitFor([&] { return logCount(PAUSED) == 2; }))
      return;
    own.keyUp("Shift_R");
    own.tap("c");
  });
  frame();
  user.join();
  EXPECT_EQ(2, logCount(PAUSED));
  EXPECT_EQ(2, logCount(RESUMED));
  // On a loaded machine the tap that ends the second pause can still be down in the next
  // frame, which then holds it (and may see it let go): not what this test is about. Its
  // press, which resumes, must still never reach the game.
  Keys keys = p_recorder->keys;
  keys.erase(std::remove_if(keys.begin(), keys.end(),
                            [](const std::pair<int, int> &key) {
                              return key.first == C && key.second != KEY_PRESSED;
                            }),
             keys.end());
  EXPECT_EQ(Keys({{RIGHT_SHIFT, KEY_PRESSED}, {RIGHT_SHIFT, KEY_DOWN}}), keys);
}

TEST_F(SerialPause, ThePauseKeyPausesWhateverItsAction) {
  play([&](zn_test::XInput &own) {
    if (waitFor([&] { return logCount(PAUSED) == 1; }))
      own.tap("d");
  });
  const EventKeyboard released = keyEvent(RIGHT_SHIFT, KEY_RELEASED);
  EXPECT_EQ(1, p_pause->eventHandler(&released));
  user.join();
  EXPECT_EQ(1, logCount(RESUMED));
}

// The whole game loop stops while paused.
TEST(SerialPauseLoop, NoStepsRunWhilePaused) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  zn_test::XInput x;
  const std::string dir = zn_test::useTempLogAndConfig();
  const std::string log_path = dir + "/test.log";
  ASSERT_TRUE(zn_test::writeFile(dir + "/zn-config.txt", "frame_time:33,"));
  ASSERT_EQ(0, GameManager::getInstance().startUp());
  LogManager::getInstance().setFlush(true);
  LogManager::getInstance().setLogLevel(10);
  ASSERT_TRUE(x.focus(*DisplayManager::getInstance().getWindow()));

  struct StepCounter : Object {
    StepCounter() { registerInterest(STEP_EVENT); }
    int eventHandler(const Event *p_e) override {
      const auto *p_step = dynamic_cast<const EventStep *>(p_e);
      if (p_step == nullptr)
        return 0;
      steps = p_step->getStepCount();
      if (stop_after >= 0 && steps >= stop_after)
        GameManager::getInstance().setGameOver(true);
      return 1;
    }
    std::atomic<int> steps{-1};
    std::atomic<int> stop_after{-1};
  };
  new Pause(RIGHT_SHIFT);
  StepCounter *p_counter = new StepCounter;

  int steps_when_paused = -1, steps_after_wait = -2;
  std::thread user([&] {
    zn_test::XInput own;
    const auto paused = [&] { return countIn(zn_test::readFile(log_path), PAUSED) == 1; };
    if (!waitFor([&] { return p_counter->steps >= 3; }) || !own.tap("Shift_R") ||
        !waitFor(paused)) {
      p_counter->stop_after = 0;
      return;
    }
    steps_when_paused = p_counter->steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // ten frames' time
    steps_after_wait = p_counter->steps;
    own.tap("e");
    p_counter->stop_after = steps_after_wait + 3;
  });
  GameManager::getInstance().run();
  user.join();
  EXPECT_GE(steps_when_paused, 3);
  EXPECT_EQ(steps_when_paused, steps_after_wait);
  EXPECT_EQ(1, countIn(zn_test::readFile(log_path), RESUMED));
}

} // namespace
