/*
 * The stopwatch keeps one timestamp: delta returns the time since that mark and resets it, while
 * split only reads it, so successive splits keep growing.
 */
#include <zintar/core/Clock.h>

#include <zintar/core/Platform.h>

namespace zn {

Clock::Clock() : previous_time(platform::nowMicroseconds()) {}

long int Clock::delta() {
  const long long now = platform::nowMicroseconds();
  const long long elapsed = now - previous_time;
  previous_time = now;
  return static_cast<long int>(elapsed);
}

long int Clock::split() const {
  return static_cast<long int>(platform::nowMicroseconds() - previous_time);
}

} // namespace zn
