/*
 * Runs a shell command through popen and collects its standard output, and reads a process's state
 * and group fields from its /proc stat line.
 */
#include "support/ProcessTools.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace zn_test {

std::string runCommand(const std::string &command, int *p_status) {
  std::string output;
  FILE *p_pipe = popen(command.c_str(), "r");
  if (p_pipe == nullptr) {
    if (p_status != nullptr)
      *p_status = -1;
    return output;
  }
  char buffer[4096];
  std::size_t count = 0;
  // Reads until end of file, so the call blocks until the command and anything holding its output
  // have closed it.
  while ((count = fread(buffer, 1, sizeof(buffer), p_pipe)) > 0)
    output.append(buffer, count);
  const int status = pclose(p_pipe);
  if (p_status != nullptr)
    *p_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

ProcessStat processStat(int pid) {
  ProcessStat stat;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line))
    return stat;
  // The command name in parentheses may hold spaces: the fields start after its ')'.
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  int parent = 0, session = 0, terminal = 0;
  // parent, session and terminal are read only to step over the fields that sit between the group
  // fields.
  fields >> stat.state >> parent >> stat.group >> session >> terminal >> stat.terminal_group;
  return stat;
}

} // namespace zn_test
