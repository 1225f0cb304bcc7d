#include "support/PrivateXvfb.h"

#include <cstdlib>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zn_test {

PrivateXvfb::PrivateXvfb(const std::string &screen) {
  int fds[2];
  if (pipe(fds) != 0)
    return;
  pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // Xvfb writes its display number to the pipe once it accepts connections; the pipe
  // stays open while the server runs.
  display_fd = fds[0];
  char buffer[32] = {};
  if (read(display_fd, buffer, sizeof(buffer) - 1) > 0)
    display_name = ":" + std::to_string(std::atoi(buffer));
}

PrivateXvfb::~PrivateXvfb() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  if (display_fd >= 0)
    close(display_fd);
}

int PrivateXvfb::shell(const std::string &command) const {
  const std::string line = "export DISPLAY=" + display_name + "; " + command;
  return std::system(line.c_str());
}

} // namespace zn_test
