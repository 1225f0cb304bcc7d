#include <gtest/gtest.h>

#include "support/CoreTestSupport.h"
#include <zintar/core/Clock.h>
#include <zintar/core/Platform.h>

#include <ctime>

namespace platform = zn::platform;

namespace {

// The time of day the game seeds from follows the installed time source, so a test that
// installs a fake clock decides every seed; without one it is the system's.
TEST(Platform, CalendarTimeComesFromTheTimeSource) {
  const long long before = static_cast<long long>(std::time(nullptr));
  const long long system_time = platform::calendarTime();
  EXPECT_GE(system_time, before);
  EXPECT_LE(system_time, static_cast<long long>(std::time(nullptr)));
  {
    zn_test::FakeTimeSource fake;
    EXPECT_EQ(platform::calendarTime(), zn_test::FakeTimeSource::CALENDAR_START);
    fake.advanceMicroseconds(999999);
    EXPECT_EQ(platform::calendarTime(), zn_test::FakeTimeSource::CALENDAR_START);
    fake.advanceMicroseconds(1);
    EXPECT_EQ(platform::calendarTime(), zn_test::FakeTimeSource::CALENDAR_START + 1);
    platform::sleepMilliseconds(2500);
    EXPECT_EQ(platform::calendarTime(), zn_test::FakeTimeSource::CALENDAR_START + 3);
  }
  EXPECT_GE(platform::calendarTime(), before);
}

TEST(Platform, SleepsAtLeastWhatWasAsked) {
  const long long start = platform::nowMicroseconds();
  platform::sleepMilliseconds(15);
  const long long after_ms = platform::nowMicroseconds();
  platform::sleepMicroseconds(30);
  const long long after_us = platform::nowMicroseconds();
  EXPECT_GE(after_ms - start, 15000);
  EXPECT_GE(after_us - after_ms, 30);
}

TEST(Platform, NonPositiveSleepsReturnAtOnce) {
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
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(Platform, FakeSourceIsUsedUntilRemoved) {
  {
    zn_test::FakeTimeSource fake;
    EXPECT_EQ(&platform::getTimeSource(), &fake);
    const long long start = platform::nowMicroseconds();
    platform::sleepMilliseconds(500);
    EXPECT_EQ(platform::nowMicroseconds() - start, 500000);
    EXPECT_EQ(fake.sleeps(), std::vector<long>{500});
  }
  EXPECT_EQ(&platform::getTimeSource(), &platform::systemTimeSource());
}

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
  EXPECT_EQ(clock.split(), 2000000);
}

TEST(Clock, RealTimeMovesForward) {
  zn::Clock clock;
  platform::sleepMilliseconds(5);
  EXPECT_GE(clock.split(), 5000);
}

} // namespace
