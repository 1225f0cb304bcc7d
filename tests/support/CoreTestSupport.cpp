/*
 * Test doubles and environment helpers. FakeTimeSource puts itself in as the engine's time source
 * when it is made and puts null back when it is destroyed. Its clock moves only through sleeps and
 * advance calls. StderrCapture sends file descriptor 2 to a temporary file from construction until
 * stop(), and then keeps what was written. The other helpers point the log, the config and OpenAL
 * at files in a directory.
 */
#include "support/CoreTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

#include "support/TestPaths.h"

namespace zn_test {

FakeTimeSource::FakeTimeSource() {
  zn::platform::setTimeSource(this);
}

FakeTimeSource::~FakeTimeSource() {
  // Destroying any one fake puts null back, never an earlier source.
  zn::platform::setTimeSource(nullptr);
}

long long FakeTimeSource::nowMicroseconds() {
  return now_us;
}

// Every request is recorded, even zero or negative ones, but only positive ones move the clock.
// For example, 5 ms with 200 µs of oversleep moves it by 5200 µs.
void FakeTimeSource::sleepMilliseconds(long ms) {
  sleep_requests.push_back(ms);
  if (ms > 0)
    now_us += static_cast<long long>(ms) * 1000 + oversleep_us;
}

void FakeTimeSource::sleepMicroseconds(long us) {
  if (us > 0)
    now_us += us;
}

long long FakeTimeSource::calendarSeconds() {
  // Only whole seconds since START_US count: after 2.5 s of fake time this gives CALENDAR_START +
  // 2.
  return CALENDAR_START + (now_us - START_US) / 1000000;
}

void FakeTimeSource::advanceMicroseconds(long long us) {
  now_us += us;
}

void FakeTimeSource::setOversleepMicroseconds(long long us) {
  oversleep_us = us;
}

StderrCapture::StderrCapture() {
  path = makeTempDir() + "/stderr.txt";
  // Flushing first sends output already buffered to the real stderr. If the file cannot be opened,
  // stderr is left where it was.
  std::fflush(stderr);
  saved_fd = dup(STDERR_FILENO);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
}

StderrCapture::~StderrCapture() {
  stop();
}

std::string StderrCapture::stop() {
  // Runs only once: later calls, including the one from the destructor, return the text already
  // captured.
  if (saved_fd >= 0) {
    std::fflush(stderr);
    dup2(saved_fd, STDERR_FILENO);
    close(saved_fd);
    saved_fd = -1;
    captured = readFile(path);
  }
  return captured;
}

std::string useTempLogAndConfig() {
  const std::string dir = makeTempDir();
  setenv("ZINTAR_LOG", (dir + "/test.log").c_str(), 1);
  setenv("ZINTAR_CONFIG", (dir + "/zn-config.txt").c_str(), 1);
  return dir;
}

std::string useWaveAudio(const std::string &dir) {
  const std::string wave = dir + "/audio-out.wav";
  const std::string conf = dir + "/alsoft.conf";
  // OpenAL Soft's wave driver writes all sound to that file; ALSOFT_CONF must be set before OpenAL
  // starts.
  writeFile(conf, "[general]\ndrivers=wave\n[wave]\nfile=" + wave + "\n");
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  return wave;
}

std::vector<std::string> splitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  // getline drops each '\n'; a last line without one is kept, and an empty text gives no lines.
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

} // namespace zn_test
