#pragma once

#include <cstddef>
#include <string>

namespace zn {

/// Where time comes from and how the engine waits. The game loop, Clock and the
/// pause screen go through the current source, so tests can install a fake.
class TimeSource {
public:
  virtual ~TimeSource() = default;
  /// Microseconds on a monotonic clock (arbitrary origin).
  virtual long long nowMicroseconds() = 0;
  /// Blocks for whole milliseconds (nothing for ms <= 0).
  virtual void sleepMilliseconds(long ms) = 0;
  /// Blocks for microseconds (nothing for us <= 0).
  virtual void sleepMicroseconds(long us) = 0;
  /// The calendar time in whole seconds since 1970; the system's by default.
  virtual long long calendarSeconds();
};

namespace platform {

/// Answer of the timer-resolution calls when the system refuses the request.
constexpr int TIMER_NO_CANDO = 97;

/// Asks for / gives back a system timer resolution of ms milliseconds.
/// 0 on success, TIMER_NO_CANDO when refused (never on Linux).
int beginTimerResolution(unsigned int ms);
int endTimerResolution(unsigned int ms);

/// Through the current time source.
long long nowMicroseconds();
void sleepMilliseconds(long ms);
void sleepMicroseconds(long us);

/// The calendar time in whole seconds since 1970, for seeding the random generator,
/// from the current time source. A recorded run writes every value read down and a
/// replay gives the recorded values back, so games read the time of day through here.
long long calendarTime();

/// Installs a time source (not owned); null restores the system one.
void setTimeSource(TimeSource *p_source);
TimeSource &getTimeSource();

/// In a web page, gives control back to the page when it has not had it for a few
/// frames' time (a sleep gives it), so that the page shows the frames and queues input
/// however busy the program is. Nothing elsewhere.
void keepPageResponsive();

/// Whether a window can be opened: the X display named by DISPLAY answers. Asked
/// before the window is made, since the windowing library aborts the process when
/// it cannot reach a display. Always false in a build without SFML.
bool displayAvailable();

/// The X display a window goes to: the DISPLAY variable, or "(unset)".
std::string displayName();

/// Guards the windowing library's start-up, which aborts the process when it cannot
/// reach the X display. Checks that the display answers first (false, with a reason
/// naming it in `error`, when it does not) and writes the log out. Until
/// endWindowStartUp, an abort is reported as a failed start-up: one line naming the
/// display on standard error and in the log, and exit status 1.
bool beginWindowStartUp(std::string &error);
/// Ends the guard of beginWindowStartUp.
void endWindowStartUp();

/// Memory for a large array that is read all over, such as the grid of a big world:
/// at least `bytes`, aligned to `alignment` (a power of two), or null when none is left.
/// On Linux an array of several megabytes is put on large pages (where the system gives
/// them), so reading it at random misses the address translation cache far less often.
/// Give it back with releaseLargeArray.
void *allocateLargeArray(std::size_t bytes, std::size_t alignment);
/// Gives back memory from allocateLargeArray; nothing for null.
void releaseLargeArray(void *p_memory);
/// The system's own source: CLOCK_MONOTONIC and nanosleep.
TimeSource &systemTimeSource();

} // namespace platform
} // namespace zn
