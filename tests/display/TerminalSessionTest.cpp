// The terminal hold across a suspend, on a pseudo-terminal of the test's own. A child
// process plays the shell: it leads the terminal's session, runs the game-like holder in a
// process group of its own, and moves the terminal between the two as a shell's job
// control does. It reports what it saw, one line each, through a pipe.

#include <zintar/display/TerminalSession.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// What arrives within `ms`, read until 50 ms pass with nothing more.
std::string readFor(int fd, int ms) {
  std::string text;
  char buffer[256];
  struct pollfd ready = {fd, POLLIN, 0};
  for (int wait = ms; ::poll(&ready, 1, wait) > 0; wait = 50) {
    const ssize_t count = ::read(fd, buffer, sizeof(buffer));
    if (count <= 0)
      break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

void say(int fd, const std::string &line) {
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) < 0)
    _exit(3);
}

// The holder: takes the terminal, then notes each redraw request on `notes`.
[[noreturn]] void runHolder(int terminal, int go, int notes) {
  ::signal(SIGTTOU, SIG_DFL);
  char byte = 0;
  if (::read(go, &byte, 1) != 1 || zn::TerminalSession::begin(terminal, terminal, -1) != 0)
    _exit(2);
  say(notes, "held");
  for (;;) {
    if (zn::TerminalSession::takeRedrawRequest())
      say(notes, "redraw");
    ::usleep(5000);
  }
}

bool inRawMode(int terminal) {
  struct termios mode;
  return ::tcgetattr(terminal, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
}

// Waits for the holder to stop or continue; the stop signal's name, "continued", "exited"
// or "nothing" when neither happened in the time.
std::string holderChange(pid_t holder, int ms) {
  for (int waited = 0; waited <= ms; waited += 5) {
    int status = 0;
    const pid_t changed = ::waitpid(holder, &status, WUNTRACED | WCONTINUED | WNOHANG);
    if (changed == holder && WIFSTOPPED(status))
      return WSTOPSIG(status) == SIGTSTP ? "stopped by SIGTSTP"
             : WSTOPSIG(status) == SIGTTOU
                 ? "stopped by SIGTTOU"
                 : "stopped by signal " + std::to_string(WSTOPSIG(status));
    if (changed == holder && WIFCONTINUED(status))
      return "continued";
    if (changed == holder)
      return "exited";
    ::usleep(5000);
  }
  return "nothing";
}

// The shell: a suspend arrives after it took the terminal back (as when the script that
// started the game stopped first), then fg.
[[noreturn]] void runShell(const char *terminal_name, int report) {
  ::setsid();
  const int terminal = ::open(terminal_name, O_RDWR);
  if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0)
    _exit(2);
  ::signal(SIGTTOU, SIG_IGN); // a shell moves the terminal from the background
  int go[2], notes[2];
  if (::pipe(go) != 0 || ::pipe(notes) != 0)
    _exit(2);
  const pid_t holder = ::fork();
  if (holder == 0)
    runHolder(terminal, go[0], notes[1]);
  ::setpgid(holder, holder);
  ::tcsetpgrp(terminal, holder);
  if (::write(go[1], "g", 1) != 1)
    _exit(2);
  say(report, readFor(notes[0], 5000).find("held") != std::string::npos ? "held" : "not held");
  say(report, inRawMode(terminal) ? "raw" : "cooked");

  ::tcsetpgrp(terminal, ::getpgrp());
  ::kill(holder, SIGTSTP);
  say(report, holderChange(holder, 5000));
  say(report, inRawMode(terminal) ? "raw" : "cooked");

  readFor(notes[0], 0);
  ::tcsetpgrp(terminal, holder);
  ::kill(-holder, SIGCONT);
  say(report, holderChange(holder, 5000));
  // A second stop would show within this time.
  say(report, holderChange(holder, 500));
  say(report, readFor(notes[0], 500).find("redraw") != std::string::npos ? "redraw" : "none");
  say(report, inRawMode(terminal) ? "raw" : "cooked");

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  _exit(0);
}

TEST(TerminalSession, SuspendAfterTheShellTookTheTerminalStopsOnceAndResumes) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal_name = ::ptsname(master);
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  std::fflush(nullptr);
  const pid_t shell = ::fork();
  ASSERT_GE(shell, 0);
  if (shell == 0) {
    ::close(report[0]);
    runShell(terminal_name.c_str(), report[1]);
  }
  ::close(report[1]);
  // Read the report while draining what the holder writes to the terminal.
  std::string lines, screen;
  for (;;) {
    struct pollfd ready[2] = {{report[0], POLLIN, 0}, {master, POLLIN, 0}};
    if (::poll(ready, 2, 20000) <= 0)
      break;
    char buffer[512];
    if (ready[1].revents & POLLIN) {
      const ssize_t count = ::read(master, buffer, sizeof(buffer));
      if (count > 0)
        screen.append(buffer, static_cast<std::size_t>(count));
    }
    if (ready[0].revents & (POLLIN | POLLHUP)) {
      const ssize_t count = ::read(report[0], buffer, sizeof(buffer));
      if (count <= 0)
        break;
      lines.append(buffer, static_cast<std::size_t>(count));
    }
  }
  int status = 0;
  ::waitpid(shell, &status, 0);
  ::close(report[0]);
  ::close(master);

  EXPECT_EQ(lines, "held\n"
                   "raw\n"
                   // the terminal given back from the background, stopping once
                   "stopped by SIGTSTP\n"
                   "cooked\n"
                   // fg: it goes on and takes the terminal again
                   "continued\n"
                   "nothing\n"
                   "redraw\n"
                   "raw\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // It left its screen for the shell and came back to it.
  const std::size_t left = screen.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(screen.find("\x1b[?1049h", left), std::string::npos);
}

} // namespace
