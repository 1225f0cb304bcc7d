/*
 * Tests how the game manager's run loop ends on the max_frames setting, using a recorder that
 * notes each step count it is sent. The fixture holds a fake clock from the test support so the
 * loop runs without real waiting. It starts the log manager and resets the configuration in
 * TearDown, so a loaded max_frames cannot reach later tests. The parameterised part checks how
 * max_frames is read and when a warning is logged.
 */
#include <gtest/gtest.h>
#include <vector>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>

using zn::Config;
using zn::GameManager;

namespace {

// Records the steps it sees; sets game over in step `last_step` when that is not -1.
class StepRecorder : public zn::Object {
public:
  // Registering in the constructor means every run in the test sends steps to this object.
  StepRecorder() { registerInterest(zn::STEP_EVENT); }
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::STEP_EVENT)
      return 0;
    const int step = dynamic_cast<const zn::EventStep *>(p_e)->getStepCount();
    steps.push_back(step);
    // Game over set during a step ends the run after that step, as the early-stop test shows.
    if (step == last_step)
      GameManager::getInstance().setGameOver(true);
    return 1;
  }
  std::vector<int> steps;
  int last_step = -1;
};

// The loop on a fake clock with its managers stopped, the settings read from a text.
class MaxFramesTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = zn_test::useTempLogAndConfig();
    ASSERT_EQ(zn::LogManager::getInstance().startUp(), 0);
    p_recorder = new StepRecorder();
  }
  void TearDown() override {
    delete p_recorder;
    Config::getInstance().reset();
  }
  std::string logText() {
    zn::LogManager::getInstance().shutDown();
    return zn_test::readFile(dir + "/test.log");
  }

  std::string dir;
  zn_test::FakeTimeSource time;
  StepRecorder *p_recorder = nullptr;
};

TEST_F(MaxFramesTest, RunStopsByItselfAfterMaxFramesAndSetsGameOver) {
  Config::getInstance().loadConfig("max_frames:3,");
  GameManager::getInstance().run();
  // A limit of 3 runs steps 0, 1 and 2, leaves the step count at 3 and sets game over.
  EXPECT_EQ(p_recorder->steps, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(GameManager::getInstance().getGameOver());
  EXPECT_EQ(GameManager::getInstance().getStepCount(), 3);
}

TEST_F(MaxFramesTest, EveryRunGetsItsOwnFrames) {
  Config::getInstance().loadConfig("max_frames:2,");
  GameManager::getInstance().run();
  GameManager::getInstance().run();
  // Each run restarts its step count at 0 and gets its own two frames.
  EXPECT_EQ(p_recorder->steps, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(MaxFramesTest, GameOverBeforeTheLimitStillEndsTheRun) {
  Config::getInstance().loadConfig("max_frames:10,");
  p_recorder->last_step = 1;
  GameManager::getInstance().run();
  EXPECT_EQ(p_recorder->steps, (std::vector<int>{0, 1}));
}

TEST_F(MaxFramesTest, ZeroRunsUntilGameOver) {
  Config::getInstance().loadConfig("max_frames:0,");
  // 0 means no limit: only the game over set at step 40 ends the run, after 41 steps.
  p_recorder->last_step = 40;
  GameManager::getInstance().run();
  ASSERT_EQ(p_recorder->steps.size(), 41u);
  EXPECT_EQ(p_recorder->steps.back(), 40);
}

struct MaxFramesSetting {
  const char *text;
  int expected;
  bool warns;
};

class MaxFramesSettingTest : public MaxFramesTest,
                             public ::testing::WithParamInterface<MaxFramesSetting> {};

TEST_P(MaxFramesSettingTest, IsReadFromTheConfiguration) {
  Config::getInstance().loadConfig(GetParam().text);
  EXPECT_EQ(Config::getInstance().getMaxFrames(), GetParam().expected);
  const std::string log = logText();
  // Only the negative value is expected to log the warning; it is then read as 0, and an unset
  // max_frames is also 0.
  EXPECT_EQ(log.find("Warning! max_frames") != std::string::npos, GetParam().warns) << log;
}

INSTANTIATE_TEST_SUITE_P(Values, MaxFramesSettingTest,
                         ::testing::Values(MaxFramesSetting{"frame_time:33,", 0, false},
                                           MaxFramesSetting{"max_frames:250,", 250, false},
                                           MaxFramesSetting{"max_frames:-5,", 0, true}));

} // namespace
