#include <zintar/display/TerminalSession.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zn {

namespace {

// Alternate screen, cursor hidden, mouse reports (buttons and all motion, SGR form).
const char ENTER[] = "\x1b[?1049h\x1b[?25l\x1b[?1000h\x1b[?1003h\x1b[?1006h";
// Asks for the kitty keyboard flags, then for the device attributes, which every
// terminal answers: a terminal that answers only the second does not speak the protocol.
const char KITTY_QUERY[] = "\x1b[?u\x1b[c";
// Reports of all keys as escape codes with press, repeat and release (1 + 2 + 8).
const char KITTY_PUSH[] = "\x1b[>11u";
const char KITTY_POP[] = "\x1b[<u";
const char LEAVE[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";

// State shared with the signal handlers: plain values only.
volatile std::sig_atomic_t active = 0;
volatile std::sig_atomic_t raw_input = 0;
volatile std::sig_atomic_t kitty_on = 0;
volatile std::sig_atomic_t suspending = 0;
volatile std::sig_atomic_t redraw_request = 0;
int in_fd = -1;
int out_fd = -1;
int saved_stderr = -1;
int log_target = -1;
struct termios saved_mode;
struct termios raw_mode;
bool exit_hook_installed = false;

const int TAKEN_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,
                             SIGFPE, SIGILL,  SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int SIGNAL_COUNT = sizeof(TAKEN_SIGNALS) / sizeof(TAKEN_SIGNALS[0]);
struct sigaction previous_actions[SIGNAL_COUNT];

// Everything below that runs in a signal handler uses only async-signal-safe calls.
void writeRaw(const char *bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(out_fd, bytes, count);
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0 && errno == EAGAIN) {
      struct pollfd wait_for = {out_fd, POLLOUT, 0};
      ::poll(&wait_for, 1, 100);
      continue;
    }
    if (written <= 0)
      return;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

template <std::size_t N> void writeText(const char (&text)[N]) {
  writeRaw(text, N - 1);
}

// Sets the terminal's modes even when the game's process group is no longer in the
// foreground. That happens on a suspend when a script runs the game: the script stops at
// once and the shell takes the terminal before the game's handler runs. The kernel would
// then stop the game with SIGTTOU inside the handler, and the shell's fg would only let it
// finish the handler and stop again; with SIGTTOU blocked the change goes through.
void setModes(const struct termios &mode) {
  sigset_t background_output, before;
  sigemptyset(&background_output);
  sigaddset(&background_output, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &background_output, &before);
  ::tcsetattr(in_fd, TCSADRAIN, &mode);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Puts the terminal as it was, without forgetting that the game holds it.
void giveBack() {
  if (kitty_on)
    writeText(KITTY_POP);
  writeText(LEAVE);
  if (raw_input)
    setModes(saved_mode);
  if (saved_stderr >= 0)
    ::dup2(saved_stderr, STDERR_FILENO);
}

// Takes the terminal (again): raw input, the game's screen, standard error to the log.
void take() {
  if (raw_input)
    ::tcsetattr(in_fd, TCSADRAIN, &raw_mode);
  writeText(ENTER);
  if (kitty_on)
    writeText(KITTY_PUSH);
  if (log_target >= 0)
    ::dup2(log_target, STDERR_FILENO);
  redraw_request = 1;
}

void restoreAction(int signal_number) {
  for (int i = 0; i < SIGNAL_COUNT; i++)
    if (TAKEN_SIGNALS[i] == signal_number)
      ::sigaction(signal_number, &previous_actions[i], nullptr);
}

// Ends the game's hold and lets the signal take its usual course.
void onEndingSignal(int signal_number) {
  if (active)
    giveBack();
  active = 0;
  restoreAction(signal_number);
  // Blocked while this handler runs: it acts as soon as the handler returns (a crash
  // signal comes again from the faulting instruction anyway).
  ::raise(signal_number);
}

void onSuspend(int) {
  const int saved_errno = errno;
  if (active) {
    giveBack();
    suspending = 1;
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t suspend_only;
    sigemptyset(&suspend_only);
    sigaddset(&suspend_only, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &suspend_only, nullptr);
    ::raise(SIGTSTP);
    // Here again after SIGCONT.
    ::sigprocmask(SIG_BLOCK, &suspend_only, nullptr);
    struct sigaction again;
    std::memset(&again, 0, sizeof(again));
    again.sa_handler = onSuspend;
    sigemptyset(&again.sa_mask);
    again.sa_flags = SA_RESTART;
    ::sigaction(SIGTSTP, &again, nullptr);
    suspending = 0;
    take();
  }
  errno = saved_errno;
}

void onContinue(int) {
  const int saved_errno = errno;
  // After a stop this process did not ask for (SIGSTOP), take the terminal again; after
  // a suspend the suspend handler does that itself.
  if (active && !suspending)
    take();
  errno = saved_errno;
}

void onResize(int) {
  redraw_request = 1;
}

void installHandlers() {
  for (int i = 0; i < SIGNAL_COUNT; i++) {
    const int number = TAKEN_SIGNALS[i];
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (number == SIGTSTP)
      action.sa_handler = onSuspend;
    else if (number == SIGCONT)
      action.sa_handler = onContinue;
    else if (number == SIGWINCH)
      action.sa_handler = onResize;
    else
      action.sa_handler = onEndingSignal;
    ::sigaction(number, &action, &previous_actions[i]);
  }
}

void restoreHandlers() {
  for (int i = 0; i < SIGNAL_COUNT; i++)
    ::sigaction(TAKEN_SIGNALS[i], &previous_actions[i], nullptr);
}

void endAtExit() {
  TerminalSession::end();
}

} // namespace

int TerminalSession::begin(int input_fd, int output_fd, int log_fd) {
  if (active)
    return -1;
  in_fd = input_fd;
  out_fd = output_fd;
  raw_input = 0;
  kitty_on = 0;
  if (::isatty(in_fd) && ::tcgetattr(in_fd, &saved_mode) == 0) {
    raw_mode = saved_mode;
    raw_mode.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw_mode.c_cflag |= CS8;
    // Signals stay on for Ctrl+Z only: Ctrl+C and Ctrl+\ arrive as bytes.
    raw_mode.c_cc[VINTR] = _POSIX_VDISABLE;
    raw_mode.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw_mode.c_cc[VMIN] = 0;
    raw_mode.c_cc[VTIME] = 0;
    raw_input = 1;
  }
  log_target = log_fd >= 0 ? ::dup(log_fd) : ::open("/dev/null", O_WRONLY);
  saved_stderr = ::dup(STDERR_FILENO);
  installHandlers();
  if (!exit_hook_installed) {
    std::atexit(endAtExit);
    exit_hook_installed = true;
  }
  active = 1;
  take();
  if (raw_input)
    writeText(KITTY_QUERY);
  return 0;
}

void TerminalSession::end() {
  if (!active)
    return;
  giveBack();
  active = 0;
  kitty_on = 0;
  raw_input = 0;
  restoreHandlers();
  for (int *p_fd : {&saved_stderr, &log_target}) {
    if (*p_fd >= 0)
      ::close(*p_fd);
    *p_fd = -1;
  }
  in_fd = out_fd = -1;
}

bool TerminalSession::isActive() {
  return active != 0;
}

bool TerminalSession::ownsInput() {
  return active != 0 && raw_input != 0;
}

int TerminalSession::inputFd() {
  return active ? in_fd : -1;
}

void TerminalSession::enableKittyKeyboard() {
  if (!active || kitty_on)
    return;
  writeText(KITTY_PUSH);
  kitty_on = 1;
}

bool TerminalSession::kittyKeyboard() {
  return kitty_on != 0;
}

bool TerminalSession::takeRedrawRequest() {
  const bool requested = redraw_request != 0;
  redraw_request = 0;
  return requested;
}

bool TerminalSession::getSize(int &columns, int &rows) {
  struct winsize size;
  std::memset(&size, 0, sizeof(size));
  if (!active || ::ioctl(out_fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool TerminalSession::write(const std::string &bytes) {
  if (!active)
    return false;
  writeRaw(bytes.data(), bytes.size());
  return true;
}

} // namespace zn
