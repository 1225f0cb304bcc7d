/*
 * Checks the timing of GameManager::run() on a fake clock. A StepWorker object gets each step
 * event, advances the clock by that step's set "work", and sets game over at its last step, which
 * ends the run after that frame. The fixture starts the log in a temporary directory, requires the
 * 33 ms frame time, and creates the worker before each test calls run(). Tests then compare the
 * sleeps the clock recorded, the steps seen, and log lines read through logText().
 */
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>

using zn::GameManager;

namespace {

// Does a frame's "work" on each step event by moving the fake clock on.
class StepWorker : public zn::Object {
public:
  explicit StepWorker(zn_test::FakeTimeSource &time_source) : time(time_source) {
    // Registered at construction, so every step of every later run reaches the worker.
    registerInterest(zn::STEP_EVENT);
  }
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::STEP_EVENT)
      return 0;
    // Only step events get past the check above, so the cast is to their type.
    const int step = dynamic_cast<const zn::EventStep *>(p_e)->getStepCount();
    steps_seen.push_back(step);
    const auto work = work_ms.find(step);
    // Work is looked up per step, else the default. 10 ms of default work in a 33 ms frame leaves
    // a 23 ms sleep.
    time.advanceMilliseconds(work != work_ms.end() ? work->second : default_work_ms);
    // Runs after the clock moves, so on_step can add more time to the same frame.
    if (on_step)
      on_step(step);
    // Game over is set during the step, yet the frame still finishes.
    if (step >= last_step)
      GameManager::getInstance().setGameOver(true);
    return 1;
  }

  zn_test::FakeTimeSource &time;
  long long default_work_ms = 10;
  std::map<int, long long> work_ms; // step -> milliseconds of work
  int last_step = 0;                // the step in which game over is set
  std::function<void(int)> on_step;
  std::vector<int> steps_seen;
};

// The loop runs with the managers it calls stopped (they only complain in the
// log), on a fake clock, at the default frame time of 33 ms.
class GameLoopTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Log and config go to a fresh temporary directory, so each test reads only its own log.
    dir = zn_test::useTempLogAndConfig();
    ASSERT_EQ(zn::LogManager::getInstance().startUp(), 0);
    ASSERT_EQ(GameManager::getInstance().getFrameTime(), 33);
    p_worker = new StepWorker(time);
  }
  void TearDown() override { delete p_worker; }
  // Shuts the log manager down before reading the file, so call it at the end of a test, after
  // run().
  std::string logText() {
    zn::LogManager::getInstance().shutDown();
    return zn_test::readFile(dir + "/test.log");
  }
  int countOf(const std::string &text, const std::string &needle) {
    int count = 0;
    // The next search starts one past the last match, so overlapping matches are counted.
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
      count++;
    return count;
  }

  std::string dir;
  zn_test::FakeTimeSource time;
  StepWorker *p_worker = nullptr;
};

// Prefix of the overrun message; the full line adds the frame time and the measured split.
const char *const CANT_KEEP_UP = "GameManager::run(): Can't keep up!";

TEST_F(GameLoopTest, SleepsForTheRestOfTheFrame) {
  // Steps 0 to 2 make three frames of 10 ms work, each sleeping 23 ms.
  p_worker->last_step = 2;
  GameManager::getInstance().run();
  EXPECT_EQ(time.sleeps(), (std::vector<long>{23, 23, 23}));
}

TEST_F(GameLoopTest, OversleepIsTakenOffTheNextFrame) {
  time.setOversleepMicroseconds(2000);
  p_worker->last_step = 2;
  GameManager::getInstance().run();
  // 23 asked, 25 taken: the next frames have 2 ms less.
  EXPECT_EQ(time.sleeps(), (std::vector<long>{23, 21, 21}));
}

TEST_F(GameLoopTest, PartialMillisecondsAreNotSlept) {
  p_worker->default_work_ms = 0;
  // 10.4 ms of work leaves 22.6 ms of the frame; only the whole 22 ms is slept.
  p_worker->on_step = [&](int) { time.advanceMicroseconds(10400); };
  p_worker->last_step = 0;
  GameManager::getInstance().run();
  EXPECT_EQ(time.sleeps(), std::vector<long>{22});
}

TEST_F(GameLoopTest, FirstOverrunIsSilentTheSecondIsReported) {
  // Frame 0 takes 40 ms and is not logged. Frame 1 takes 41 ms and is reported with split 41.
  // Frame 2 does 10 ms of work and sleeps 23.
  p_worker->work_ms = {{0, 40}, {1, 41}};
  p_worker->last_step = 2;
  GameManager::getInstance().run();
  EXPECT_EQ(time.sleeps(), std::vector<long>{23}); // only the third frame sleeps
  const std::string text = logText();
  EXPECT_EQ(countOf(text, CANT_KEEP_UP), 1) << text;
  EXPECT_NE(text.find("GameManager::run(): Can't keep up! frame_time 33 ms, split 41 ms"),
            std::string::npos)
      << text;
}

TEST_F(GameLoopTest, OverrunRightAfterAnOversleepIsSilent) {
  time.setOversleepMicroseconds(2000);
  p_worker->work_ms = {{1, 40}, {2, 40}};
  p_worker->last_step = 2;
  GameManager::getInstance().run();
  const std::string text = logText();
  // Frame 1 follows an oversleep; frame 2 follows an overrun and is reported.
  EXPECT_EQ(countOf(text, CANT_KEEP_UP), 1) << text;
  EXPECT_NE(text.find("split 40 ms"), std::string::npos);
}

TEST_F(GameLoopTest, OverrunLeavesNoCarryOver) {
  time.setOversleepMicroseconds(2000);
  p_worker->work_ms = {{1, 40}};
  p_worker->last_step = 2;
  GameManager::getInstance().run();
  // Frame 0 oversleeps by 2, frame 1 overruns (no sleep), frame 2 starts afresh.
  EXPECT_EQ(time.sleeps(), (std::vector<long>{23, 23}));
}

TEST_F(GameLoopTest, GameOverInAStepEndsTheRunAfterThatFrame) {
  p_worker->last_step = 4;
  GameManager::getInstance().run();
  EXPECT_EQ(p_worker->steps_seen, (std::vector<int>{0, 1, 2, 3, 4}));
  // The count is one past the last step handled.
  EXPECT_EQ(GameManager::getInstance().getStepCount(), 5);
  EXPECT_EQ(time.sleeps().size(), 5u); // the last frame still sleeps
  EXPECT_TRUE(GameManager::getInstance().getGameOver());
}

TEST_F(GameLoopTest, EachRunStartsAgainFromStepZero) {
  p_worker->last_step = 1;
  GameManager::getInstance().run();
  // Cleared so that only the second run's steps are compared.
  p_worker->steps_seen.clear();
  GameManager::getInstance().run();
  EXPECT_EQ(p_worker->steps_seen, (std::vector<int>{0, 1}));
}

TEST_F(GameLoopTest, LogLinesCarryTheStepCount) {
  p_worker->default_work_ms = 0;
  // Zero work costs no fake time, so 12346 frames stay cheap. The expected text puts the step
  // count right-aligned in five places before the message.
  p_worker->last_step = 12345;
  p_worker->on_step = [](int step) {
    if (step == 7 || step == 12345)
      zn::LogManager::getInstance().writeLog("marker %d", step);
  };
  GameManager::getInstance().run();
  const std::string text = logText();
  EXPECT_NE(text.find("    7 marker 7\n"), std::string::npos);
  EXPECT_NE(text.find(" 12345 marker 12345\n"), std::string::npos);
}

} // namespace
