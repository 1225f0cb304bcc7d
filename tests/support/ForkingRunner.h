#pragma once

#include <string>
#include <vector>

namespace zn_test {

// Runs a test program's tests one after another, each in a child forked from this process
// once GoogleTest has its tests registered and nothing else has run. Every test still
// starts from the program's initial state (fresh singletons), as in a process of its own,
// but the program is loaded, relocated and (under a sanitizer) set up once, not once per
// test. The test command runs the suites this way (see tests/CMakeLists.txt, "Batches").
//
//   test_core --zn_fork=I/K [--zn_fork_timeout=SECONDS] [--zn_fork_preload=LIB[:LIB...]]
//             [--gtest_filter=...]
//
// runs share I of K (0-based) of the tests the filter selects: the tests whose index in
// that list is I modulo K. Each passing test prints one line (its wall and CPU time); a
// failing, crashed or timed-out one prints all it wrote. The program exits with 1 when any
// test failed.
// --zn_fork_preload loads shared libraries before the first fork, so that tests which
// would each load them (the GL driver a window loads) find them loaded; one that cannot be
// loaded is named in a warning and the tests run without it.
class ForkingRunner {
public:
  // Reads the --zn_fork options (left in argv by GoogleTest); false with a message in
  // `error` when one is malformed. `enabled()` tells whether --zn_fork was given.
  bool parseArguments(int argc, char **argv, std::string &error);
  bool enabled() const { return m_enabled; }

  // The full names ("Suite.Test") of the registered tests this share selects with the
  // filter, in registration order.
  std::vector<std::string> selectedTests(const std::string &filter) const;

  // Runs the named tests, each in a forked child; the program's exit status.
  int run(const std::vector<std::string> &names) const;

private:
  void preload() const;

  std::vector<std::string> m_preload;
  bool m_enabled = false;
  int m_shard_index = 0;
  int m_shard_count = 1;
  int m_timeout_seconds = 300;
};

// Whether a test's full name matches a GoogleTest filter: "POSITIVE[-NEGATIVE]", each a
// ':'-separated list of patterns with '*' (any text) and '?' (one character). An empty
// positive list matches everything.
bool filterMatches(const std::string &filter, const std::string &full_name);

} // namespace zn_test
