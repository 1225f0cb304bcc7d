// A run recorded through the input manager comes back the same when replayed: the same
// events at the same frames, the same random numbers and calendar times, the pause
// taken from the recording, and the end where the recorded run ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/CoreTestSupport.h"
#include "support/FakeInputSource.h"
#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/core/Recording.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/EventMouse.h>
#include <zintar/display/InputManager.h>
#include <zintar/effects/Pause.h>
#include <zintar/objects/Object.h>

using namespace zn;

namespace {

// Writes down, with the frame number, every input event it gets, and on some steps a
// random number and the calendar time: everything a replay must give back.
class Witness : public Object {
public:
  explicit Witness(std::vector<std::string> &lines) : seen(lines) {
    setSolidness(SPECTRAL);
    registerInterest(KEYBOARD_EVENT);
    registerInterest(MOUSE_EVENT);
    registerInterest(STEP_EVENT);
  }
  int eventHandler(const Event *p_e) override {
    std::ostringstream line;
    line << GameManager::getInstance().getFrameNumber() << ' ';
    if (auto p_key = dynamic_cast<const EventKeyboard *>(p_e))
      line << "key " << p_key->getKeyboardAction() << ' ' << p_key->getKey();
    else if (auto p_mouse = dynamic_cast<const EventMouse *>(p_e))
      line << "mouse " << p_mouse->getMouseAction() << ' ' << p_mouse->getMouseButton() << ' '
           << p_mouse->getMousePosition().getX() << ' ' << p_mouse->getMousePosition().getY();
    else if (GameManager::getInstance().getFrameNumber() % 3 == 0)
      line << "rand " << std::rand() << " time " << platform::calendarTime();
    else
      line << "down " << keysAndButtonsDown();
    seen.push_back(line.str());
    return 1;
  }
  std::vector<std::string> &seen;

private:
  // What the input manager says is down, of the keys and buttons the script uses.
  static std::string keysAndButtonsDown() {
    std::string down;
    for (Key key : {A, D, E, F, RIGHT_SHIFT, X, Z})
      if (InputManager::getInstance().isKeyDown(key))
        down += "key" + std::to_string(key) + " ";
    for (MouseButton button : {LEFT, RIGHT})
      if (InputManager::getInstance().isMouseButtonDown(button))
        down += "button" + std::to_string(button) + " ";
    return down;
  }
};

class InputReplay : public ::testing::Test {
protected:
  void SetUp() override {
    dir = zn_test::useTempLogAndConfig();
    recording = dir + "/input.rec";
  }
  // Starts the engine in the memory backend with the given settings added.
  int start(const std::string &settings) {
    Config::getInstance().reset();
    zn_test::writeFile(dir + "/zn-config.txt", "display_backend:memory," + settings);
    const int result = GameManager::getInstance().startUp();
    LogManager::getInstance().setFlush(true);
    LogManager::getInstance().setLogLevel(1);
    return result;
  }
  std::string log() const { return zn_test::readFile(dir + "/test.log"); }

  // Live input over six frames: presses, a click and a move, a held key and button,
  // the pause key with a wait that takes a release and then a press, and input
  // that comes after the wait.
  std::unique_ptr<zn_test::FakeInputSource> scriptedInput() {
    auto p_source = std::make_unique<zn_test::FakeInputSource>();
    p_source->queueRound({zn_test::keyPress(A, 0)});
    p_source->queueRound({zn_test::mouseClick(LEFT, Vector(3.25f, 1.0f / 3.0f)),
                          zn_test::mouseMove(Vector(4.5f, 2.0f))});
    p_source->queueRound({zn_test::keyPress(RIGHT_SHIFT, 1)});
    p_source->queueRound({});
    p_source->queueRound({zn_test::keyRelease(A, 0), zn_test::keyPress(E, 4)});
    p_source->queueRound({zn_test::keyPress(F, 5), zn_test::closeRequest()});
    p_source->held_keys.insert(D);
    p_source->held_buttons.insert(RIGHT);
    p_source->pointer = Vector(7.0f, 8.0f);
    return p_source;
  }

  std::string dir, recording;
};

TEST_F(InputReplay, ARecordedRunIsReplayedEventForEvent) {
  std::vector<std::string> recorded, replayed;
  ASSERT_EQ(0, start("random_seed:4242,record_input:" + recording + ","));
  InputManager::getInstance().setInputSource(scriptedInput());
  new Pause(RIGHT_SHIFT);
  new Witness(recorded);
  GameManager::getInstance().run();
  const long long frames_recorded = GameManager::getInstance().getFrameNumber();
  GameManager::getInstance().shutDown();

  // Another seed and other live input: the recording decides both.
  ASSERT_EQ(0, start("random_seed:99,replay_input:" + recording + ","))
      << GameManager::getInstance().getStartUpError();
  auto p_live = std::make_unique<zn_test::FakeInputSource>();
  p_live->queueRound({zn_test::keyPress(Z, 25)});
  p_live->held_keys.insert(X);
  InputManager::getInstance().setInputSource(std::move(p_live));
  new Pause(RIGHT_SHIFT);
  new Witness(replayed);
  GameManager::getInstance().run();
  EXPECT_EQ(frames_recorded, GameManager::getInstance().getFrameNumber());
  GameManager::getInstance().shutDown();

  ASSERT_GE(recorded.size(), 10u);
  EXPECT_EQ(recorded, replayed);
  // The replay answered isKeyDown and isMouseButtonDown as the live run did. Frame 1: A
  // pressed, D held, the left button clicked and the right one held. Frame 2: A was let go
  // during the pause (the release still counts), F and right Shift pressed; the close
  // ended the frame's input before the buttons were polled. Never the replay's live X or Z.
  const auto saw = [&recorded](const std::string &line) {
    return std::find(recorded.begin(), recorded.end(), line) != recorded.end();
  };
  const auto key = [](Key k) { return "key" + std::to_string(k) + " "; };
  EXPECT_TRUE(saw("1 down " + key(A) + key(D) + "button0 button1 "))
      << ::testing::PrintToString(recorded);
  EXPECT_TRUE(saw("2 down " + key(D) + key(F) + key(RIGHT_SHIFT)))
      << ::testing::PrintToString(recorded);
  const std::string text = log();
  EXPECT_EQ(std::string::npos, text.find("no longer follows")) << text;
  // The pause was taken from the recording: paused, resumed, and nothing delivered from it.
  EXPECT_NE(std::string::npos, text.find("Pause::eventHandler(): Game resumed."));
  const std::string file = zn_test::readFile(recording);
  EXPECT_NE(std::string::npos, file.find(" paused key pressed " + std::to_string(E)));
  EXPECT_NE(std::string::npos, file.find(" resume\n"));
  EXPECT_NE(std::string::npos, file.find("seed 4242\n"));
}

TEST_F(InputReplay, ADamagedRecordingStopsTheStartUpNamingTheLine) {
  zn_test::writeFile(recording, "zintar-recording 1\nseed 3\n0 key pressed 1\n0 kez down 4\n");
  EXPECT_EQ(-1, start("replay_input:" + recording + ","));
  const std::string error = GameManager::getInstance().getStartUpError();
  EXPECT_NE(std::string::npos, error.find("line 4: unknown entry 'kez'")) << error;
  EXPECT_NE(std::string::npos, error.find(recording)) << error;
  GameManager::getInstance().shutDown();
  EXPECT_NE(std::string::npos, log().find("GameManager::startUp(): Error! the recording"));
}

TEST_F(InputReplay, RecordingAndReplayingAtOnceIsRefused) {
  EXPECT_EQ(-1, start("record_input:" + recording + ",replay_input:" + recording + ","));
  EXPECT_EQ("record_input and replay_input cannot both be set",
            GameManager::getInstance().getStartUpError());
  GameManager::getInstance().shutDown();
}

TEST_F(InputReplay, FramesAreCountedOverEveryRunOfTheLoop) {
  ASSERT_EQ(0, start("max_frames:4,"));
  GameManager &game = GameManager::getInstance();
  game.run();
  EXPECT_EQ(4, game.getFrameNumber());
  game.run();
  EXPECT_EQ(4, game.getStepCount());
  EXPECT_EQ(8, game.getFrameNumber());
  game.shutDown();
}

} // namespace
