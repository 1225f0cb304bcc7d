#pragma once

#include <string>
#include <sys/types.h>

namespace zn_test {

// A private Xvfb server, so that a window and the input sent to it meet no other test.
// The server is stopped on destruction.
class PrivateXvfb {
public:
  // screen is Xvfb's size and depth of screen 0, "WIDTHxHEIGHTxDEPTH".
  explicit PrivateXvfb(const std::string &screen = "1600x1200x24");
  ~PrivateXvfb();
  PrivateXvfb(const PrivateXvfb &) = delete;
  PrivateXvfb &operator=(const PrivateXvfb &) = delete;

  // The display name (":N"); empty when the server did not start.
  const std::string &name() const { return display_name; }
  // Runs a shell command with DISPLAY naming this server; its exit status.
  int shell(const std::string &command) const;

private:
  std::string display_name;
  pid_t pid = -1;
  int display_fd = -1;
};

} // namespace zn_test
