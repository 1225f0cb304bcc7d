#include <zintar/core/Platform.h>

#include <zintar/BuildOptions.h>

#if ZN_WITH_SFML
#include <X11/Xlib.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <zintar/core/GameManager.h>
#include <zintar/core/LibcRandom.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Recording.h>

namespace zn {
namespace {

// What the abort handler of a window start-up writes: prepared beforehand, since a
// signal handler may only call write().
struct AbortReport {
  char log_line[512];
  char stderr_line[768];
  int log_fd = -1;
  bool guarding = false;
  struct sigaction previous {};
};
AbortReport abort_report;

void writeAll(int fd, const char *text) {
  std::size_t length = 0;
  while (text[length] != '\0')
    length++;
  while (fd >= 0 && length > 0) {
    const ssize_t written = ::write(fd, text, length);
    if (written <= 0)
      return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

void onAbortInWindowStartUp(int) {
  writeAll(abort_report.log_fd, abort_report.log_line);
  writeAll(STDERR_FILENO, abort_report.stderr_line);
  _exit(1);
}

#ifdef __EMSCRIPTEN__
LibcRandom &pageRandom() {
  static LibcRandom random;
  return random;
}
#endif

#ifdef __EMSCRIPTEN__
// When control last went back to the page, in microseconds of the system clock.
long long page_had_control_us = 0;

long long monotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000;
}

// In a web page a sleep hands control back to the page (which draws the canvas and
// queues input meanwhile) and resumes the program afterwards; the page's timers count
// whole milliseconds.
void sleepFor(long long total_ns) {
  if (total_ns <= 0)
    return;
  emscripten_sleep(static_cast<unsigned int>((total_ns + 999999LL) / 1000000LL));
  page_had_control_us = monotonicMicroseconds();
}
#else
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
#endif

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

std::string displayName() {
  const char *p_name = std::getenv("DISPLAY");
  return p_name != nullptr && *p_name != '\0' ? p_name : "(unset)";
}

bool beginWindowStartUp(std::string &error) {
  const std::string name = displayName();
  if (!displayAvailable()) {
    error = "unable to open the display '" + name + "'";
    return false;
  }
  LogManager &log = LogManager::getInstance();
  std::snprintf(abort_report.log_line, sizeof(abort_report.log_line),
                "DisplayManager::startUp(): Error! Lost the X display '%s' while opening the "
                "window.\n",
                name.c_str());
  std::snprintf(abort_report.stderr_line, sizeof(abort_report.stderr_line),
                "%s: cannot start: lost the X display '%s' while opening the window (details in "
                "%s)\n",
                program_invocation_short_name, name.c_str(), log.getLogfileName().c_str());
  abort_report.log_fd = log.getLogDescriptor();
  log.flush();
  struct sigaction action {};
  action.sa_handler = onAbortInWindowStartUp;
  sigemptyset(&action.sa_mask);
  abort_report.guarding = sigaction(SIGABRT, &action, &abort_report.previous) == 0;
  return true;
}

void endWindowStartUp() {
  if (abort_report.guarding)
    sigaction(SIGABRT, &abort_report.previous, nullptr);
  abort_report.guarding = false;
}

void keepPageResponsive() {
#ifdef __EMSCRIPTEN__
  // A page that has not had control for this long shows no frames and takes no input.
  constexpr long long LONGEST_WITHOUT_PAGE_US = 50000;
  if (monotonicMicroseconds() - page_had_control_us >= LONGEST_WITHOUT_PAGE_US) {
    emscripten_sleep(0);
    page_had_control_us = monotonicMicroseconds();
  }
#endif
}

bool displayAvailable() {
#if ZN_WITH_SFML
  Display *p_display = XOpenDisplay(nullptr);
  if (p_display == nullptr)
    return false;
  XCloseDisplay(p_display);
  return true;
#else
  return false; // no window can be opened without SFML
#endif
}

namespace {

// The size of a large page on x86-64 and AArch64 Linux. Arrays smaller than two of them
// gain little: the address translation cache covers a few megabytes of small pages.
constexpr std::size_t LARGE_PAGE = std::size_t{2} << 20;
constexpr std::size_t LARGE_ARRAY = 2 * LARGE_PAGE;

std::size_t roundUp(std::size_t bytes, std::size_t multiple) {
  return (bytes + multiple - 1) / multiple * multiple;
}

} // namespace

void *allocateLargeArray(std::size_t bytes, std::size_t alignment) {
  if (bytes > SIZE_MAX / 2)
    return nullptr;
  alignment = std::max(alignment, alignof(std::max_align_t));
  if (bytes < LARGE_ARRAY)
    return std::aligned_alloc(alignment, roundUp(std::max<std::size_t>(bytes, 1), alignment));
  const std::size_t rounded = roundUp(bytes, LARGE_PAGE);
  void *p_memory = std::aligned_alloc(std::max(alignment, LARGE_PAGE), rounded);
#ifdef __linux__
  // Only a hint: without large pages the array works the same, only slower.
  if (p_memory)
    madvise(p_memory, rounded, MADV_HUGEPAGE);
#endif
  return p_memory;
}

void releaseLargeArray(void *p_memory) {
  std::free(p_memory);
}

} // namespace platform
} // namespace zn

#ifdef __EMSCRIPTEN__
// The web build's C library has its own rand(): these give the numbers the game gets on
// Linux, so that a seed (and a recording) means the same game in both.
extern "C" int rand() {
  return zn::pageRandom().next();
}

extern "C" void srand(unsigned int seed) {
  zn::pageRandom().seed(seed);
}
#endif
