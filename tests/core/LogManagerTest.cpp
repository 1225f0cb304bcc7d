/*
 * Tests the shared log manager through its public calls, mostly by reading back the file it wrote
 * once it has been shut down. The fixture points the log and the configuration at a fresh
 * temporary directory. There the environment name leads to test.log unless a test changes
 * ZINTAR_LOG or the loaded configuration. The manager is a single shared instance, so each test
 * starts it and shuts it down itself. Where a test checks what reaches the terminal, it captures
 * standard error around the calls.
 */
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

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
    // The returned directory holds the log file; the environment-name test shows that startUp
    // picks log_path from it while the environment is left as the fixture sets it.
    dir = zn_test::useTempLogAndConfig();
    log_path = dir + "/test.log";
  }
  // Reads the whole file; callers shut the manager down first so buffered lines are on disk,
  // except the flush test, which checks before shutDown.
  std::string logText() { return zn_test::readFile(log_path); }

  std::string dir;
  std::string log_path;
};

TEST_F(LogManagerTest, LineHasTimeStepCountAndMessage) {
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  // The result counts only the formatted message, "hello 42" being 8 characters, not the time and
  // step prefix.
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
  // Level 1 is above the current level 0, so nothing is written and the result is 0; "level zero"
  // is 10 characters.
  EXPECT_EQ(log_manager.writeLog(1, "hidden"), 0);
  EXPECT_EQ(log_manager.writeLog(0, "level zero"), 10);
  log_manager.setLogLevel(5);
  EXPECT_EQ(log_manager.writeLog(5, "level five"), 10);
  // 6 is above the level 5 set just before, so this line is dropped like the level 1 one.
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
  // The trailing comma closes the logfile pair in the configuration text.
  zn::Config::getInstance().loadConfig("logfile:" + configured + ",");
  ASSERT_EQ(zn::Config::getInstance().getLogfile(), configured);

  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  EXPECT_EQ(log_manager.getLogfileName(), log_path);
  log_manager.writeLog("where am I");
  log_manager.shutDown();

  EXPECT_NE(logText().find("where am I"), std::string::npos);
  // The configured file gets none of the output once the environment name was chosen.
  EXPECT_EQ(zn_test::readFile(configured), "");
}

TEST_F(LogManagerTest, ConfiguredNameUsedWithoutEnvironment) {
  unsetenv("ZINTAR_LOG");
  const std::string configured = dir + "/configured.log";
  zn::Config::getInstance().loadConfig("logfile:" + configured + ",");

  LogManager &log_manager = LogManager::getInstance();
  // The name is only resolved by startUp, so before it the name is empty.
  EXPECT_EQ(log_manager.getLogfileName(), "");
  ASSERT_EQ(log_manager.startUp(), 0);
  EXPECT_EQ(log_manager.getLogfileName(), configured);
  log_manager.writeLog("in the configured file");
  log_manager.shutDown();

  EXPECT_NE(zn_test::readFile(configured).find("in the configured file"), std::string::npos);
}

TEST_F(LogManagerTest, StartUpReplacesEarlierContent) {
  // The file already holds a line from an earlier run, which startUp must not keep.
  ASSERT_TRUE(zn_test::writeFile(log_path, "old run\n"));
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.writeLog("new run");
  log_manager.shutDown();
  EXPECT_EQ(logText().find("old run"), std::string::npos);
  EXPECT_NE(logText().find("new run"), std::string::npos);
}

// A tool that logs to its standard output or error, sent to a file by the shell, adds to
// that file: what was written there before stays.
TEST_F(LogManagerTest, StandardStreamAsTheLogIsAddedToNotEmptied) {
  const struct {
    int fd;
    const char *name;
  } streams[] = {{STDOUT_FILENO, "/dev/stdout"}, {STDERR_FILENO, "/dev/stderr"}};
  for (const auto &stream : streams) {
    SCOPED_TRACE(stream.name);
    const std::string shell_file = dir + "/shell-output.txt";
    ASSERT_TRUE(zn_test::writeFile(shell_file, "written before\n"));
    // Flushing every stdio stream before swapping the descriptor keeps earlier buffered output out
    // of the shell file.
    std::fflush(nullptr);
    const int saved = dup(stream.fd);
    // Opened with O_APPEND, like a shell redirection that adds to a file, so the log must not
    // truncate it.
    const int target = open(shell_file.c_str(), O_WRONLY | O_APPEND);
    ASSERT_TRUE(saved >= 0 && target >= 0);
    dup2(target, stream.fd);
    close(target);
    setenv("ZINTAR_LOG", stream.name, 1);
    LogManager &log_manager = LogManager::getInstance();
    const int started = log_manager.startUp();
    log_manager.writeLog("the tool's line");
    log_manager.shutDown();
    // Flush before restoring the descriptor so the log's buffered line lands in the shell file and
    // not on the real stream.
    std::fflush(nullptr);
    dup2(saved, stream.fd);
    close(saved);

    // Checked only after the stream is restored, so a failure message is not written into the
    // shell file.
    ASSERT_EQ(started, 0);
    const std::string text = zn_test::readFile(shell_file);
    // rfind with start 0 returning 0 means the file still begins with the earlier text.
    EXPECT_EQ(text.rfind("written before\n", 0), 0u) << text;
    EXPECT_NE(text.find("the tool's line"), std::string::npos) << text;
    EXPECT_EQ(text.find('\0'), std::string::npos) << "a hole where the file was emptied";
  }
}

TEST_F(LogManagerTest, SecondStartUpFailsAndKeepsTheOpenFile) {
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.writeLog("first line");
  // A second startUp returns -1 but leaves the first file open; its warning becomes the middle one
  // of the three lines.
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

// The failure is the result and the name tried; the game manager tells the user, so the
// log manager adds nothing on the terminal.
TEST_F(LogManagerTest, UnopenableFileFailsQuietlyAndNamesTheFile) {
  // The directory does not exist, so the file cannot be opened.
  const std::string bad = dir + "/no-such-dir/x.log";
  setenv("ZINTAR_LOG", bad.c_str(), 1);
  zn_test::StderrCapture capture;
  EXPECT_EQ(LogManager::getInstance().startUp(), -1);
  EXPECT_FALSE(LogManager::getInstance().isStarted());
  EXPECT_EQ(capture.stop(), "");
  // The name tried is kept after the failure so the caller can report it.
  EXPECT_EQ(LogManager::getInstance().getLogfileName(), bad);
}

// Lines held before the log opens reach it, not the terminal, ahead of later lines; once
// it is open they are written at once.
TEST_F(LogManagerTest, HeldLinesReachTheFileInOrder) {
  LogManager &log_manager = LogManager::getInstance();
  zn_test::StderrCapture capture;
  // Held lines return their message length, 6 for "held 1", but write nothing yet.
  EXPECT_EQ(log_manager.writeLogWhenOpen("held %d", 1), 6);
  // Format directives inside an argument must come out as they are, not be expanded again when the
  // held line is finally written.
  const std::string outside = "100% %s %n";
  log_manager.writeLogWhenOpen("%s", outside.c_str());
  // Nothing reaches the file while it is not open.
  EXPECT_EQ(logText(), "");
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.writeLog("after start");
  // Once the log is open, a line passed this way is written at once, after "after start".
  EXPECT_EQ(log_manager.writeLogWhenOpen("held %d", 3), 6);
  log_manager.shutDown();
  EXPECT_EQ(capture.stop(), "");

  std::vector<std::string> messages;
  for (const std::string &line : zn_test::splitLines(logText())) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(line, parts, LINE_PREFIX)) << line;
    messages.push_back(parts[2].str());
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"held 1", outside, "after start", "held 3"}));
}

TEST_F(LogManagerTest, HeldLinesGoToStandardErrorWhenTheLogCannotOpen) {
  LogManager &log_manager = LogManager::getInstance();
  log_manager.writeLogWhenOpen("setting refused");
  setenv("ZINTAR_LOG", (dir + "/no-such-dir/x.log").c_str(), 1);
  zn_test::StderrCapture capture;
  // The failed startUp sends the held line to standard error as exactly one line.
  EXPECT_EQ(log_manager.startUp(), -1);
  const std::string err = capture.stop();
  const auto err_lines = zn_test::splitLines(err);
  ASSERT_EQ(err_lines.size(), 1u) << err;
  EXPECT_NE(err_lines[0].find("setting refused"), std::string::npos);

  // Written once: a later log does not get it again.
  setenv("ZINTAR_LOG", log_path.c_str(), 1);
  // This startUp succeeds, so the failed one above left the manager unstarted; the held line is
  // not repeated in the new file.
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.shutDown();
  EXPECT_EQ(logText().find("setting refused"), std::string::npos);
}

TEST_F(LogManagerTest, LinesGoToStandardErrorBeforeStartAndAfterShutDown) {
  LogManager &log_manager = LogManager::getInstance();
  zn_test::StderrCapture capture;
  log_manager.writeLog("before start");
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.writeLog("while started");
  log_manager.shutDown();
  // After shutDown the line still gets its full prefix and its 10-character length is returned,
  // but it goes to standard error.
  EXPECT_EQ(log_manager.writeLog("after stop"), 10);
  const std::string err = capture.stop();

  const auto err_lines = zn_test::splitLines(err);
  ASSERT_EQ(err_lines.size(), 2u) << err;
  std::smatch parts;
  // Only the after-stop line is matched against the prefix pattern; the before-start line is only
  // searched for its text.
  ASSERT_TRUE(std::regex_match(err_lines[1], parts, LINE_PREFIX)) << err_lines[1];
  EXPECT_EQ(parts[2].str(), "after stop");
  EXPECT_NE(err_lines[0].find("before start"), std::string::npos);
  EXPECT_EQ(err.find("while started"), std::string::npos);
  EXPECT_EQ(logText().find("after stop"), std::string::npos);
}

TEST_F(LogManagerTest, FlushMakesEachLineVisibleAtOnce) {
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  // With flushing on, each line is on disk before shutDown, which the read below depends on.
  log_manager.setFlush(true);
  log_manager.writeLog("visible now");
  EXPECT_NE(logText().find("visible now"), std::string::npos);
  log_manager.shutDown();
}

TEST_F(LogManagerTest, OutsideTextIsWrittenVerbatim) {
  LogManager &log_manager = LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  const std::string from_file = "100% %s %n %d";
  // "100% %s %n %d" is 13 characters; returning that length shows the directives were written as
  // text, not expanded.
  EXPECT_EQ(log_manager.writeLog("%s", from_file.c_str()), static_cast<int>(from_file.size()));
  log_manager.shutDown();
  EXPECT_NE(logText().find(from_file), std::string::npos);
}

// The time string must be 24-hour HH:MM:SS with each field in its valid range.
TEST(LogTimeString, HasHoursMinutesSeconds) {
  const std::string text = zn::getTimeString();
  EXPECT_TRUE(std::regex_match(text, std::regex("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")))
      << text;
}

} // namespace
