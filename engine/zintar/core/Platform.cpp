#include <zintar/core/Platform.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <ctime>

#include <zintar/core/GameManager.h>
#include <zintar/core/Recording.h>

namespace zn {
namespace {

// Sleeps the whole interval, resuming after signals.
void sleepFor(long long total_ns) {
  if (total_ns <= 0)
    return;
  timespec request{};
  request.tv_sec = static_cast<time_t>(total_ns / 1000000000LL);
  request.tv_nsec = static_cast<long>(total_ns % 1000000000LL);
  timespec remaining{};
  while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
    request = remaining;
}

class SystemTimeSource : public TimeSource {
public:
  long long nowMicroseconds() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000;
  }
  void sleepMilliseconds(long ms) override { sleepFor(static_cast<long long>(ms) * 1000000LL); }
  void sleepMicroseconds(long us) override { sleepFor(static_cast<long long>(us) * 1000LL); }
};

TimeSource *p_current_source = nullptr;

} // namespace

long long TimeSource::calendarSeconds() {
  return static_cast<long long>(std::time(nullptr));
}

namespace platform {

long long calendarTime() {
  return Recording::getInstance().calendarTime(GameManager::getInstance().getFrameNumber());
}

// Linux timers already resolve well below a millisecond: nothing to request.
int beginTimerResolution(unsigned int) {
  return 0;
}

int endTimerResolution(unsigned int) {
  return 0;
}

TimeSource &systemTimeSource() {
  static SystemTimeSource source;
  return source;
}

void setTimeSource(TimeSource *p_source) {
  p_current_source = p_source;
}

TimeSource &getTimeSource() {
  return p_current_source ? *p_current_source : systemTimeSource();
}

long long nowMicroseconds() {
  return getTimeSource().nowMicroseconds();
}

void sleepMilliseconds(long ms) {
  getTimeSource().sleepMilliseconds(ms);
}

void sleepMicroseconds(long us) {
  getTimeSource().sleepMicroseconds(us);
}

bool displayAvailable() {
  Display *p_display = XOpenDisplay(nullptr);
  if (p_display == nullptr)
    return false;
  XCloseDisplay(p_display);
  return true;
}

} // namespace platform
} // namespace zn
