/*
 * Tests the platform's time functions and the guard around window start-up. Calendar time, sleeps
 * and the monotonic clock all go through one installed time source: a zn_test::FakeTimeSource
 * installs itself when constructed, so sleeping only moves it forward, and the system source comes
 * back when it is destroyed. zn::Clock reads that same source, so its split and delta can be
 * traced exactly under a fake. The guard tests fork a child that really aborts, then check its
 * exit status, the log file and its redirected standard error from the parent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/CoreTestSupport.h"
#include "support/PrivateXvfb.h"
#include "support/TestPaths.h"
#include <zintar/core/Clock.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>

#include <ctime>

namespace platform = zn::platform;

namespace {

// The time of day the game seeds from follows the installed time source, so a test that
// installs a fake clock decides every seed; without one it is the system's.
TEST(Platform, CalendarTimeComesFromTheTimeSource) {
  // The system reading is bracketed between two std::time calls, so the check still holds if a
  // second ticks over between the reads.
  const long long before = static_cast<long long>(std::time(nullptr));
  const long long system_time = platform::calendarTime();
  EXPECT_GE(system_time, before);
  EXPECT_LE(system_time, static_cast<long long>(std::time(nullptr)));
  {
    zn_test::FakeTimeSource fake;
    EXPECT_EQ(platform::calendarTime(), zn_test::FakeTimeSource::CALENDAR_START);
    // Calendar time is in whole seconds, so 999999 µs leaves it at the start; the next single
    // microsecond makes a full second and tips it to +1.
    fake.advanceMicroseconds(999999);
    EXPECT_EQ(platform::calendarTime(), zn_test::FakeTimeSource::CALENDAR_START);
    fake.advanceMicroseconds(1);
    EXPECT_EQ(platform::calendarTime(), zn_test::FakeTimeSource::CALENDAR_START + 1);
    // Under the fake, a sleep advances the clock instead of waiting: 1 s plus 2.5 s is 3.5 s,
    // which whole seconds truncate to +3.
    platform::sleepMilliseconds(2500);
    EXPECT_EQ(platform::calendarTime(), zn_test::FakeTimeSource::CALENDAR_START + 3);
  }
  // The fake is gone here, so the system source answers again and cannot be earlier than the first
  // real reading.
  EXPECT_GE(platform::calendarTime(), before);
}

TEST(Platform, SleepsAtLeastWhatWasAsked) {
  const long long start = platform::nowMicroseconds();
  platform::sleepMilliseconds(15);
  const long long after_ms = platform::nowMicroseconds();
  platform::sleepMicroseconds(30);
  const long long after_us = platform::nowMicroseconds();
  // Only lower bounds are checked, because the scheduler may wake a sleeper late but the sleep
  // must never return early.
  EXPECT_GE(after_ms - start, 15000);
  EXPECT_GE(after_us - after_ms, 30);
}

TEST(Platform, NonPositiveSleepsReturnAtOnce) {
  // Each call goes to the system source directly, so a source installed elsewhere cannot stand in
  // for the real one; 5000 µs leaves room for scheduling noise.
  const long long start = zn::platform::systemTimeSource().nowMicroseconds();
  platform::systemTimeSource().sleepMilliseconds(0);
  platform::systemTimeSource().sleepMilliseconds(-5);
  platform::systemTimeSource().sleepMicroseconds(-5);
  EXPECT_LT(zn::platform::systemTimeSource().nowMicroseconds() - start, 5000);
}

TEST(Platform, MonotonicClockNeverGoesBack) {
  long long previous = platform::nowMicroseconds();
  for (int i = 0; i < 1000; i++) {
    const long long now = platform::nowMicroseconds();
    // ASSERT stops at the first reading that goes back, rather than reporting up to a thousand
    // failures.
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(Platform, FakeSourceIsUsedUntilRemoved) {
  {
    zn_test::FakeTimeSource fake;
    // The sources are compared by address: the fake itself must be the one installed, not a copy
    // of it.
    EXPECT_EQ(&platform::getTimeSource(), &fake);
    const long long start = platform::nowMicroseconds();
    platform::sleepMilliseconds(500);
    // A fake sleep moves the fake clock by exactly the amount asked: 500 ms is 500000 µs.
    EXPECT_EQ(platform::nowMicroseconds() - start, 500000);
    EXPECT_EQ(fake.sleeps(), std::vector<long>{500});
  }
  // Destroying the fake restores the system source.
  EXPECT_EQ(&platform::getTimeSource(), &platform::systemTimeSource());
}

// split gives the time since the clock last restarted and leaves it running; delta gives the same
// value and restarts it. Trace: 1500, then +500 gives split 2000, delta 2000 restarts, split is
// then 0, and +70 gives delta 70.
TEST(Clock, DeltaRestartsAndSplitDoesNot) {
  zn_test::FakeTimeSource fake;
  zn::Clock clock;
  fake.advanceMicroseconds(1500);
  EXPECT_EQ(clock.split(), 1500);
  fake.advanceMicroseconds(500);
  EXPECT_EQ(clock.split(), 2000);
  EXPECT_EQ(clock.delta(), 2000);
  EXPECT_EQ(clock.split(), 0);
  fake.advanceMicroseconds(70);
  EXPECT_EQ(clock.delta(), 70);
}

TEST(Clock, MeasuresAcrossLargeTimes) {
  zn_test::FakeTimeSource fake;
  // An hour and more from the clock's origin: no wrap, no lost hour.
  fake.advanceMicroseconds(3599LL * 1000000);
  zn::Clock clock;
  fake.advanceMicroseconds(2LL * 1000000);
  // The clock measures from its own creation, not from the fake's origin, so only the 2 s after it
  // count: 2000000 µs.
  EXPECT_EQ(clock.split(), 2000000);
}

TEST(Clock, RealTimeMovesForward) {
  zn::Clock clock;
  platform::sleepMilliseconds(5);
  // Real time is only checked from below: at least the 5 ms slept.
  EXPECT_GE(clock.split(), 5000);
}

// The windowing library aborts when it loses the X display while a window opens; the
// guard around that start-up turns the abort into a reported failed start.
struct AbortCase {
  const char *what;
  // When true, the child ends the guard before aborting, so the abort falls outside it and must
  // kill the process.
  bool end_guard_first;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const AbortCase &c, std::ostream *os) {
  *os << c.what;
}

class WindowStartUpGuard : public ::testing::TestWithParam<AbortCase> {};

// A fork is needed because the abort ends the process that makes it; the parent reads the child's
// exit status, log and standard error afterwards.
TEST_P(WindowStartUpGuard, AbortIsAFailedStartNamingTheDisplayWithTheLogWrittenOut) {
  zn_test::PrivateXvfb display;
  // An empty name means the private X server never came up, so nothing below could run.
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::string dir = zn_test::useTempLogAndConfig();
  const std::string stderr_path = dir + "/stderr.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int out = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error is redirected to a file the parent can read; exit codes 2 and 3 mark set-up
    // failures, so they cannot be taken for the guarded exit status 1.
    if (out < 0 || dup2(out, 2) < 0 || zn::LogManager::getInstance().startUp() != 0)
      _exit(2);
    setenv("DISPLAY", display.name().c_str(), 1);
    zn::LogManager::getInstance().writeLog("a line written before the window");
    std::string error;
    // Against the private display this must succeed; otherwise the child leaves with 3.
    if (!platform::beginWindowStartUp(error))
      _exit(3);
    if (GetParam().end_guard_first)
      platform::endWindowStartUp();
    std::abort(); // what the windowing library does when the display goes away
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string log = zn_test::readFile(dir + "/test.log");
  // In both cases the line logged before the window must already be in the log file when the child
  // ends.
  EXPECT_NE(log.find("a line written before the window"), std::string::npos) << log;
  if (GetParam().end_guard_first) {
    // Once the guard has ended, the abort is not intercepted and the child dies by SIGABRT.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    return;
  }
  ASSERT_TRUE(WIFEXITED(status)) << status;
  // Under the guard the abort becomes a normal exit with status 1, and the log names the display
  // that was lost.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(log.find("DisplayManager::startUp(): Error! Lost the X display '" + display.name() +
                     "' while opening the window."),
            std::string::npos)
      << log;
  const std::string err = zn_test::readFile(stderr_path);
  EXPECT_NE(err.find(": cannot start: lost the X display '" + display.name() +
                     "' while opening the window (details in " + dir + "/test.log)\n"),
            std::string::npos)
      << err;
  // A single newline means standard error holds only the one-line message that points to the log.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowStartUpGuard,
                         ::testing::Values(AbortCase{"Guarded", false},
                                           AbortCase{"AfterTheGuard", true}),
                         [](const ::testing::TestParamInfo<AbortCase> &info) {
                           // The case name becomes the test name, for example
                           // Cases/WindowStartUpGuard.Guarded/Guarded.
                           return info.param.what;
                         });

TEST(WindowStartUpGuard, UnreachableDisplayIsRefusedByName) {
  setenv("DISPLAY", ":4243", 1);
  std::string error;
  EXPECT_FALSE(platform::beginWindowStartUp(error));
  // The refusal names the display it tried.
  EXPECT_EQ(error, "unable to open the display ':4243'");
  unsetenv("DISPLAY");
  EXPECT_FALSE(platform::beginWindowStartUp(error));
  // With DISPLAY unset, the message says '(unset)' in place of a name.
  EXPECT_EQ(error, "unable to open the display '(unset)'");
}

} // namespace
