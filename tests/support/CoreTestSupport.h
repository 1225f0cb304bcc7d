#pragma once

#include <string>
#include <vector>

#include <zintar/core/Platform.h>

namespace zn_test {

// A clock that moves only when told to (or when slept on), installed as the
// engine's time source for its lifetime. Its calendar time moves with it, from a fixed
// second, so code that seeds from the time of day repeats from run to run.
class FakeTimeSource : public zn::TimeSource {
public:
  FakeTimeSource();
  ~FakeTimeSource() override;

  long long nowMicroseconds() override;
  void sleepMilliseconds(long ms) override;
  void sleepMicroseconds(long us) override;
  // CALENDAR_START plus the whole seconds the clock has moved on.
  long long calendarSeconds() override;

  // The calendar time of a new fake clock, in seconds since 1970.
  static constexpr long long CALENDAR_START = 1800000000;

  // Moves the clock on, as work inside a frame would.
  void advanceMicroseconds(long long us);
  void advanceMilliseconds(long long ms) { advanceMicroseconds(ms * 1000); }

  // Every millisecond sleep takes this much longer than asked.
  void setOversleepMicroseconds(long long us);

  // Requested millisecond sleeps, in order.
  const std::vector<long> &sleeps() const { return sleep_requests; }

private:
  static constexpr long long START_US = 1000000;
  long long now_us = START_US;
  long long oversleep_us = 0;
  std::vector<long> sleep_requests;
};

// Sends everything written to standard error into a file until stop() (or
// destruction) and gives back what was written.
class StderrCapture {
public:
  StderrCapture();
  ~StderrCapture();
  std::string stop();

private:
  std::string path;
  int saved_fd = -1;
  std::string captured;
};

// Makes a fresh directory, points "ZINTAR_LOG" and "ZINTAR_CONFIG" at files in
// it and returns the directory.
std::string useTempLogAndConfig();

// Sends OpenAL's output to a wave file in dir, so sound works without a sound
// card; call before the first sound is made. Returns the wave file's path.
std::string useWaveAudio(const std::string &dir);

// The lines of a text, without their line ends.
std::vector<std::string> splitLines(const std::string &text);

} // namespace zn_test
