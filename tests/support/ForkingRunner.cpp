/*
 * Runs each selected GoogleTest test in its own forked copy of the process and reports it in
 * GoogleTest's style. parseArguments fills in the share, timeout and preload settings, and
 * selectedTests turns the filter and the share into a list of full names. run loads the preload
 * libraries once, then for each name calls runChild, which forks, narrows the child's filter to
 * that one name and waits for it with a time limit. The child's stdout and stderr go into an
 * in-memory file that the parent reads back after the child ends, and the exit status together
 * with GoogleTest's summary lines decides pass, skip or failure.
 */
#include "support/ForkingRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zn_test {

namespace {

// '*' matches any text, '?' one character; the rest is literal.
bool patternMatches(const char *pattern, const char *name) {
  while (*pattern != '\0') {
    // A '*' tries every suffix of the name, shortest first, against the rest of the pattern; for
    // "a*c" against "abc" it fails on "bc" and matches on "c".
    if (*pattern == '*') {
      for (const char *rest = name;; ++rest) {
        if (patternMatches(pattern + 1, rest)) {
          return true;
        }
        if (*rest == '\0') {
          return false;
        }
      }
    }
    // A name that ends while the pattern still has characters fails; '?' accepts any one character
    // but not the end.
    if (*name == '\0' || (*pattern != '?' && *pattern != *name)) {
      return false;
    }
    ++pattern;
    ++name;
  }
  // Both must end together, so "ab" does not match "abc".
  return *name == '\0';
}

// Splits on ':' and tries each piece, so "A.*:B.x" selects all of suite A and B.x. An empty piece
// matches only an empty name.
bool anyPatternMatches(const std::string &patterns, const std::string &name) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = patterns.find(':', start);
    const std::string pattern = patterns.substr(start, end - start);
    if (patternMatches(pattern.c_str(), name.c_str())) {
      return true;
    }
    if (end == std::string::npos) {
      return false;
    }
    start = end + 1;
  }
}

// A '/' covers instantiated suites such as "Prefix/DISABLED_Suite", whose own name follows the
// prefix.
bool isDisabled(const std::string &suite, const std::string &test) {
  return suite.rfind("DISABLED_", 0) == 0 || suite.find("/DISABLED_") != std::string::npos ||
         test.rfind("DISABLED_", 0) == 0;
}

// Reads "I/K" with 0 <= I < K.
bool parseShare(const char *text, int &index, int &count) {
  // strtol skips leading blanks and takes a sign, so the check below must reject negative values
  // itself.
  char *end = nullptr;
  const long i = std::strtol(text, &end, 10);
  if (end == text || *end != '/') {
    return false;
  }
  const char *count_text = end + 1;
  const long k = std::strtol(count_text, &end, 10);
  // "2/4" gives index 2 of 4; "4/4", "-1/4", "1/0", "1/" and "1/4x" are rejected.
  if (end == count_text || *end != '\0' || k < 1 || k > 1000 || i < 0 || i >= k) {
    return false;
  }
  index = static_cast<int>(i);
  count = static_cast<int>(k);
  return true;
}

enum class Outcome { Passed, Skipped, Failed };

struct ChildResult {
  Outcome outcome = Outcome::Failed;
  std::string why; // for a failure: how the child ended
  std::string output;
  long milliseconds = 0;
  long cpu_milliseconds = 0; // user and system time of the child and what it waited for
};

std::string readAll(int fd) {
  std::string text;
  // The child wrote through the same open file description, so the shared offset sits at the end
  // of its output and must be moved back before reading.
  if (lseek(fd, 0, SEEK_SET) < 0) {
    return text;
  }
  char buffer[65536];
  ssize_t got;
  // Reads until end of file, retrying a read cut short by a signal; any other error ends the loop
  // with what was read so far.
  while ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  return text;
}

// The child's status when its test called exit() itself: a failure.
const int ended_before_its_test = 125;

// The child's exit status.
int child_status = ended_before_its_test;

// Registered before the test runs, so it runs after the destructors of everything the test
// made (handlers run in reverse order) and ends the child before the libraries' own
// destructors. Those gain nothing in a throw-away copy of the process, and under
// AddressSanitizer the one that unregisters the program's globals rewrites their shadow
// memory page by page, which cost more than most tests.
void endChildBeforeLibraryDestructors() {
  // _exit skips stdio's own flush, so the test's buffered output is written here or lost.
  std::fflush(nullptr);
  // If the test itself called exit(), child_status still holds 125 when this runs, which runChild
  // reports as ending before the test ended.
  _exit(child_status);
}

// The child: runs the one test and exits as the program would have.
[[noreturn]] void runInChild(const std::string &name, int output_fd, pid_t parent) {
  // Dies with the runner (a ctest timeout kills the runner alone).
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before prctl took effect; the parent-death signal would then never
  // come, so the child gives up at once.
  if (getppid() != parent) {
    _exit(127);
  }
  // Both streams go into the one memory file, in the order they were written.
  dup2(output_fd, STDOUT_FILENO);
  dup2(output_fd, STDERR_FILENO);
  // The full "Suite.Test" name is used as the filter, so RUN_ALL_TESTS runs just this test in the
  // child.
  GTEST_FLAG_SET(filter, name);
  std::atexit(endChildBeforeLibraryDestructors);
  child_status = RUN_ALL_TESTS();
  // Goes through exit() so that the handler registered above performs the actual exit.
  std::exit(child_status);
}

long toMilliseconds(const timeval &time) {
  return time.tv_sec * 1000L + time.tv_usec / 1000L;
}

// Waits for the child up to the limit; false when it did not end in time (it is then
// killed and reaped). Gives the CPU time it used.
bool waitForChild(pid_t pid, int timeout_seconds, int &status, long &cpu_milliseconds) {
  // A process descriptor becomes readable when the process ends, which lets poll wait with a
  // timeout. Without one, ended stays true and wait4 below blocks with no limit.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool ended = true;
  if (pidfd >= 0) {
    pollfd ready{pidfd, POLLIN, 0};
    int polled;
    do {
      polled = poll(&ready, 1, timeout_seconds * 1000);
    } while (polled < 0 && errno == EINTR);
    // Only a poll timeout returns 0; a poll error also counts as ended, and the wait then blocks.
    ended = polled != 0;
    close(pidfd);
  }
  if (!ended) {
    kill(pid, SIGKILL);
  }
  rusage usage{};
  // Reaps the child whether it ended or was just killed, and collects its resource use.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // Example: 1 s 250000 µs of user time and 0 s 40000 µs of system time give 1250 + 40 = 1290 ms.
  cpu_milliseconds = toMilliseconds(usage.ru_utime) + toMilliseconds(usage.ru_stime);
  return ended;
}

ChildResult runChild(const std::string &name, int timeout_seconds) {
  ChildResult result;
  const int output_fd = memfd_create("zn-test-output", MFD_CLOEXEC);
  if (output_fd < 0) {
    result.why = std::string("no buffer for its output: ") + std::strerror(errno);
    return result;
  }
  // Output still buffered in the parent would be copied into the child and flushed by both
  // processes.
  std::fflush(nullptr); // nothing buffered here is written twice
  const pid_t parent = getpid();
  // Timing starts before the fork, so the wall time includes the fork and the child's exit.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    runInChild(name, output_fd, parent);
  }
  if (pid < 0) {
    result.why = std::string("fork failed: ") + std::strerror(errno);
    close(output_fd);
    return result;
  }
  int status = 0;
  const bool ended = waitForChild(pid, timeout_seconds, status, result.cpu_milliseconds);
  result.milliseconds = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count());
  result.output = readAll(output_fd);
  close(output_fd);
  // The checks run in this order, so a killed child is reported as a timeout rather than as a
  // signal.
  if (!ended) {
    result.why = "timed out after " + std::to_string(timeout_seconds) + " s";
  } else if (WIFSIGNALED(status)) {
    result.why = std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                 strsignal(WTERMSIG(status)) + ")";
  } else if (WEXITSTATUS(status) == ended_before_its_test) {
    result.why = "it ended the program before its test ended";
  } else if (WEXITSTATUS(status) != 0) {
    result.why = "exit status " + std::to_string(WEXITSTATUS(status));
  } else if (result.output.find("[  PASSED  ] 1 test") == std::string::npos &&
             result.output.find("[  SKIPPED ] 1 test") == std::string::npos) {
    // The exit status was 0 but neither summary line appeared, so no test with this name ran in
    // the child.
    result.why = "it ran no test";
  } else {
    // A skipped test exits with 0 and GoogleTest prints both "[  PASSED  ] 0 tests" and "[
    // SKIPPED ] 1 test", so the SKIPPED line decides.
    result.outcome = result.output.find("[  SKIPPED ] 1 test") == std::string::npos
                         ? Outcome::Passed
                         : Outcome::Skipped;
  }
  return result;
}

void printResult(const std::string &name, const ChildResult &result) {
  switch (result.outcome) {
  case Outcome::Passed:
    std::printf("[       OK ] %s (%ld ms, %ld ms CPU)\n", name.c_str(), result.milliseconds,
                result.cpu_milliseconds);
    break;
  case Outcome::Skipped:
    std::printf("[  SKIPPED ] %s (%ld ms)\n", name.c_str(), result.milliseconds);
    break;
  case Outcome::Failed:
    std::printf("[  FAILED  ] %s: %s (%ld ms); its output:\n", name.c_str(), result.why.c_str(),
                result.milliseconds);
    std::fwrite(result.output.data(), 1, result.output.size(), stdout);
    std::printf("[  FAILED  ] %s: end of its output\n", name.c_str());
    break;
  }
  // Each result appears before the next child starts, which may run for minutes.
  std::fflush(stdout);
}

} // namespace

bool filterMatches(const std::string &filter, const std::string &full_name) {
  // Splits at the first '-': "Foo.*-Foo.Slow" selects all of Foo except Foo.Slow, and "-Foo.Slow"
  // selects everything but Foo.Slow.
  const std::size_t dash = filter.find('-');
  const std::string positive = filter.substr(0, dash);
  const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
  const bool selected = positive.empty() || anyPatternMatches(positive, full_name);
  // A trailing '-' with nothing after it excludes only an empty name.
  return selected && !(dash != std::string::npos && anyPatternMatches(negative, full_name));
}

bool ForkingRunner::parseArguments(int argc, char **argv, std::string &error) {
  static const char fork_option[] = "--zn_fork=";
  static const char timeout_option[] = "--zn_fork_timeout=";
  static const char preload_option[] = "--zn_fork_preload=";
  for (int i = 1; i < argc; ++i) {
    const char *argument = argv[i];
    // "--zn_fork_timeout=" does not start with "--zn_fork=" (its tenth character is '_'), so the
    // options cannot be mistaken for each other.
    if (std::strncmp(argument, fork_option, sizeof fork_option - 1) == 0) {
      if (!parseShare(argument + sizeof fork_option - 1, m_shard_index, m_shard_count)) {
        error = std::string("bad ") + argument + ": expected --zn_fork=I/K with 0 <= I < K";
        return false;
      }
      m_enabled = true;
    } else if (std::strcmp(argument, "--zn_fork") == 0) {
      m_enabled = true;
    } else if (std::strncmp(argument, timeout_option, sizeof timeout_option - 1) == 0) {
      char *end = nullptr;
      const long seconds = std::strtol(argument + sizeof timeout_option - 1, &end, 10);
      // An empty value leaves end on the terminator and gives 0, which the range check rejects.
      if (*end != '\0' || seconds < 1 || seconds > 86400) {
        error = std::string("bad ") + argument + ": expected 1 to 86400 seconds";
        return false;
      }
      m_timeout_seconds = static_cast<int>(seconds);
    } else if (std::strncmp(argument, preload_option, sizeof preload_option - 1) == 0) {
      std::string list = argument + sizeof preload_option - 1;
      // Empty entries are dropped, so "a::b:" gives a and b. The "<=" lets the last entry, which
      // has no ':' after it, be taken; an empty list takes nothing.
      for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start) {
          m_preload.push_back(list.substr(start, end - start));
        }
        start = end + 1;
      }
    } else if (std::strncmp(argument, "--zn_", 5) == 0) {
      error = std::string("unknown option ") + argument;
      return false;
    }
  }
  return true;
}

std::vector<std::string> ForkingRunner::selectedTests(const std::string &filter) const {
  const testing::UnitTest &program = *testing::UnitTest::GetInstance();
  const bool with_disabled = GTEST_FLAG_GET(also_run_disabled_tests);
  std::vector<std::string> names;
  int index = 0;
  for (int s = 0; s < program.total_test_suite_count(); ++s) {
    const testing::TestSuite &suite = *program.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const std::string test = suite.GetTestInfo(t)->name();
      const std::string name = std::string(suite.name()) + "." + test;
      if (!filterMatches(filter, name) || (!with_disabled && isDisabled(suite.name(), test))) {
        continue;
      }
      // index counts only tests that pass the filter and the disabled check, so the K shares split
      // that list without gaps or overlaps. With K = 3 and I = 1, the 2nd, 5th, 8th… selected
      // tests run.
      if (index++ % m_shard_count == m_shard_index) {
        names.push_back(name);
      }
    }
  }
  return names;
}

void ForkingRunner::preload() const {
  for (const std::string &library : m_preload) {
    // Handles are kept open, so each library stays loaded in this process and in every child
    // forked after it.
    if (dlopen(library.c_str(), RTLD_NOW) == nullptr) {
      std::printf("[ WARNING  ] not preloaded: %s\n", dlerror());
    }
  }
}

int ForkingRunner::run(const std::vector<std::string> &names) const {
  std::printf("[==========] %zu tests, each in a forked child\n", names.size());
  preload();
  std::vector<std::string> failed;
  std::size_t skipped = 0;
  for (const std::string &name : names) {
    const ChildResult result = runChild(name, m_timeout_seconds);
    printResult(name, result);
    if (result.outcome == Outcome::Failed) {
      failed.push_back(name);
    } else if (result.outcome == Outcome::Skipped) {
      ++skipped;
    }
  }
  std::printf("[==========] %zu tests: %zu passed, %zu skipped, %zu failed\n", names.size(),
              names.size() - skipped - failed.size(), skipped, failed.size());
  for (const std::string &name : failed) {
    std::printf("[  FAILED  ] %s\n", name.c_str());
  }
  // A skipped test does not count as a failure.
  return failed.empty() ? 0 : 1;
}

} // namespace zn_test
