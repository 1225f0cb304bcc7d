// SFML's error stream goes into the log: lines written on any thread wait until the game
// loop's thread writes them, and before the log starts or after it stops they go to
// standard error.

#include <gtest/gtest.h>

#include <SFML/System/Err.hpp>
#include <string>
#include <thread>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>

using zn::LogManager;

namespace {

class SfmlErrorLog : public ::testing::Test {
protected:
  void SetUp() override { dir = zn_test::useTempLogAndConfig(); }
  void startLog() {
    ASSERT_EQ(LogManager::getInstance().startUp(), 0);
    LogManager::getInstance().setFlush(true);
  }
  std::string logText() const { return zn_test::readFile(dir + "/test.log"); }
  // Writes to SFML's error stream from a thread of its own, as SFML's audio threads do.
  static void reportFromAnotherThread(const std::string &text) {
    std::thread([&] { sf::err() << "An internal call failed: " << text << std::endl; }).join();
  }

  std::string dir;
};

TEST_F(SfmlErrorLog, LinesWaitForTheLoopThreadThenGoToTheLogWithItsPrefix) {
  startLog();
  reportFromAnotherThread("first");
  reportFromAnotherThread("second");
  EXPECT_EQ(logText(), "");
  LogManager::getInstance().writeCollectedLines();
  const auto lines = zn_test::splitLines(logText());
  ASSERT_EQ(lines.size(), 2u) << logText();
  // The log's own prefix: the time of day and a blank, then step 0 in four columns.
  for (const std::string &line : lines)
    EXPECT_TRUE(line.size() > 8 && line[2] == ':' && line[5] == ':' && line[8] == ' ') << line;
  EXPECT_EQ(lines[0].substr(8), "    0 SFML: An internal call failed: first");
  EXPECT_EQ(lines[1].substr(8), "    0 SFML: An internal call failed: second");
  // Written once only.
  LogManager::getInstance().writeCollectedLines();
  EXPECT_EQ(zn_test::splitLines(logText()).size(), 2u);
}

TEST_F(SfmlErrorLog, AnyLogLineWritesTheWaitingLinesFirst) {
  startLog();
  reportFromAnotherThread("before mine");
  LogManager &log = LogManager::getInstance();
  log.writeLog("mine");
  reportFromAnotherThread("before a levelled line");
  log.setLogLevel(1);
  log.writeLog(1, "levelled");
  const std::string text = logText();
  const auto sfml = text.find("SFML: An internal call failed: before mine");
  const auto mine = text.find("mine\n");
  const auto sfml2 = text.find("SFML: An internal call failed: before a levelled line");
  const auto levelled = text.find("levelled\n");
  ASSERT_NE(sfml, std::string::npos) << text;
  ASSERT_NE(sfml2, std::string::npos) << text;
  EXPECT_LT(sfml, mine) << text;
  EXPECT_LT(mine, sfml2) << text;
  EXPECT_LT(sfml2, levelled) << text;
}

TEST_F(SfmlErrorLog, OutsideTheLogsLifetimeLinesGoToStandardError) {
  zn_test::StderrCapture capture;
  LogManager &log = LogManager::getInstance();
  reportFromAnotherThread("before start-up");
  startLog();
  reportFromAnotherThread("while started");
  // Shut-down writes what waits into the file before closing it.
  log.shutDown();
  reportFromAnotherThread("after shut-down");
  const std::string err = capture.stop();
  EXPECT_NE(err.find("An internal call failed: before start-up\n"), std::string::npos) << err;
  EXPECT_NE(err.find("An internal call failed: after shut-down\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("while started"), std::string::npos) << err;
  const std::string text = logText();
  EXPECT_NE(text.find("SFML: An internal call failed: while started"), std::string::npos) << text;
  EXPECT_EQ(text.find("before start-up"), std::string::npos) << text;
}

// Reports from another thread in step 1 and ends the game there.
class ReportInStepOne : public zn::Object {
public:
  ReportInStepOne() { registerInterest(zn::STEP_EVENT); }
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::STEP_EVENT)
      return 0;
    if (dynamic_cast<const zn::EventStep *>(p_e)->getStepCount() == 1) {
      std::thread([] { sf::err() << "reported in step one" << std::endl; }).join();
      zn::GameManager::getInstance().setGameOver(true);
    }
    return 1;
  }
};

// The game loop writes the waiting lines at the end of every frame, even when nothing
// else is logged, so they carry the step in which they were reported.
TEST_F(SfmlErrorLog, GameLoopWritesThemEveryFrame) {
  zn_test::FakeTimeSource time;
  startLog();
  ReportInStepOne reporter;
  zn::GameManager::getInstance().run();
  const std::string text = logText();
  EXPECT_NE(text.find("    1 SFML: reported in step one\n"), std::string::npos) << text;
}

} // namespace
