#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>

using zn::LogManager;

namespace {

// Time of day, the step count in four columns, then the message.
const std::regex LINE_PREFIX("^[0-9]{2}:[0-9]{2}:[0-9]{2} ( {3}0) (.*)$");

class LogManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = zn_test::useTempLogAndConfig();
    log_path = dir + "/test.log";
  }
  std::string logText() { return zn_test::readFile(log_path); }

  std::string dir;
  std::string log_path;
};

TEST_F(LogManagerTest, LineHasTimeStepCountAndMessage) {
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  EXPECT_EQ(log_manager.writeLog("hello %d", 42), 8);
  log_manager.shutDown();

  const auto lines = zn_test::splitLines(logText());
  ASSERT_EQ(lines.size(), 1u);
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(lines[0], parts, LINE_PREFIX)) << lines[0];
  EXPECT_EQ(parts[2].str(), "hello 42");
}

TEST_F(LogManagerTest, LevelledLinesOnlyAtOrBelowTheLogLevel) {
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  EXPECT_EQ(log_manager.getLogLevel(), 0);
  EXPECT_EQ(log_manager.writeLog(1, "hidden"), 0);
  EXPECT_EQ(log_manager.writeLog(0, "level zero"), 10);
  log_manager.setLogLevel(5);
  EXPECT_EQ(log_manager.writeLog(5, "level five"), 10);
  EXPECT_EQ(log_manager.writeLog(6, "level six"), 0);
  log_manager.shutDown();

  const std::string text = logText();
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  EXPECT_EQ(text.find("level six"), std::string::npos);
  EXPECT_NE(text.find("level zero"), std::string::npos);
  EXPECT_NE(text.find("level five"), std::string::npos);
}

TEST_F(LogManagerTest, EnvironmentNameWinsOverConfiguredName) {
  const std::string configured = dir + "/configured.log";
  zn::Config::getInstance().loadConfig("logfile:" + configured + ",");
  ASSERT_EQ(zn::Config::getInstance().getLogfile(), configured);

  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.writeLog("where am I");
  log_manager.shutDown();

  EXPECT_NE(logText().find("where am I"), std::string::npos);
  EXPECT_EQ(zn_test::readFile(configured), "");
}

TEST_F(LogManagerTest, ConfiguredNameUsedWithoutEnvironment) {
  unsetenv("ZINTAR_LOG");
  const std::string configured = dir + "/configured.log";
  zn::Config::getInstance().loadConfig("logfile:" + configured + ",");

  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.writeLog("in the configured file");
  log_manager.shutDown();

  EXPECT_NE(zn_test::readFile(configured).find("in the configured file"), std::string::npos);
}

TEST_F(LogManagerTest, StartUpReplacesEarlierContent) {
  ASSERT_TRUE(zn_test::writeFile(log_path, "old run\n"));
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.writeLog("new run");
  log_manager.shutDown();
  EXPECT_EQ(logText().find("old run"), std::string::npos);
  EXPECT_NE(logText().find("new run"), std::string::npos);
}

TEST_F(LogManagerTest, SecondStartUpFailsAndKeepsTheOpenFile) {
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.writeLog("first line");
  EXPECT_EQ(log_manager.startUp(), -1);
  log_manager.writeLog("last line");
  log_manager.shutDown();

  const auto lines = zn_test::splitLines(logText());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("first line"), std::string::npos);
  EXPECT_NE(lines[1].find("LogManager::startup(): Warning! LogManager already started."),
            std::string::npos);
  EXPECT_NE(lines[2].find("last line"), std::string::npos);
}

TEST_F(LogManagerTest, UnopenableFileFailsWithMessageOnStandardError) {
  const std::string bad = dir + "/no-such-dir/x.log";
  setenv("ZINTAR_LOG", bad.c_str(), 1);
  zn_test::StderrCapture capture;
  EXPECT_EQ(LogManager::getInstance().startUp(), -1);
  EXPECT_FALSE(LogManager::getInstance().isStarted());
  const std::string err = capture.stop();
  EXPECT_NE(err.find("LogManager::startup(): Warning! Unable to open file '" + bad + "'."),
            std::string::npos)
      << err;
}

TEST_F(LogManagerTest, LinesGoToStandardErrorBeforeStartAndAfterShutDown) {
  LogManager &log_manager = LogManager::getInstance();
  zn_test::StderrCapture capture;
  log_manager.writeLog("before start");
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.writeLog("while started");
  log_manager.shutDown();
  EXPECT_EQ(log_manager.writeLog("after stop"), 10);
  const std::string err = capture.stop();

  const auto err_lines = zn_test::splitLines(err);
  ASSERT_EQ(err_lines.size(), 2u) << err;
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(err_lines[1], parts, LINE_PREFIX)) << err_lines[1];
  EXPECT_EQ(parts[2].str(), "after stop");
  EXPECT_NE(err_lines[0].find("before start"), std::string::npos);
  EXPECT_EQ(err.find("while started"), std::string::npos);
  EXPECT_EQ(logText().find("after stop"), std::string::npos);
}

TEST_F(LogManagerTest, FlushMakesEachLineVisibleAtOnce) {
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.setFlush(true);
  log_manager.writeLog("visible now");
  EXPECT_NE(logText().find("visible now"), std::string::npos);
  log_manager.shutDown();
}

TEST_F(LogManagerTest, OutsideTextIsWrittenVerbatim) {
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  const std::string from_file = "100% %s %n %d";
  EXPECT_EQ(log_manager.writeLog("%s", from_file.c_str()), static_cast<int>(from_file.size()));
  log_manager.shutDown();
  EXPECT_NE(logText().find(from_file), std::string::npos);
}

TEST(LogTimeString, HasHoursMinutesSeconds) {
  const std::string text = zn::getTimeString();
  EXPECT_TRUE(std::regex_match(text, std::regex("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")))
      << text;
}

} // namespace
