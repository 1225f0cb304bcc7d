#pragma once

#include <string>

namespace zn_test {

// Runs a shell command and returns what it wrote to standard output; its exit status goes
// to *p_status when given (-1 when it did not exit normally).
std::string runCommand(const std::string &command, int *p_status = nullptr);

// A process's fields from /proc/<pid>/stat: its state letter, process group and its
// terminal's foreground process group. state is '?' when the process is gone.
struct ProcessStat {
  char state = '?';
  int group = 0;
  int terminal_group = 0;
};
ProcessStat processStat(int pid);

} // namespace zn_test
