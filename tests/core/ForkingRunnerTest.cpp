// The test programs' --zn_fork runner (support/ForkingRunner.h), through a fixture program
// whose tests pass, fail, crash, hang or leave state behind on purpose.
#include "support/ForkingRunner.h"
#include "support/ProcessTools.h"
#include "support/TestPaths.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

using zn_test::binaryDir;

// Result of one fixture run. Because runFixture appends 2>&1, output holds standard error as well
// as standard output, so a text check passes whichever stream printed it.
struct FixtureRun {
  int status = -1; // exit status, -1 when killed
  std::string output;
};

// The fixture program is looked up under the build's binary directory, not the current directory.
std::string fixture() {
  return binaryDir() + "/tests/zn_forking_fixture";
}

// Runs the fixture with the arguments (shell words) and environment assignments.
FixtureRun runFixture(const std::string &arguments, const std::string &environment = "") {
  // The command line is "env <assignments> <fixture> <arguments> 2>&1", passed to a shell. With no
  // assignments, env runs the fixture in the unchanged environment. Arguments are shell words,
  // which is why callers single-quote filters that hold '*' or '?': the shell would otherwise try
  // to expand them as file names.
  FixtureRun run;
  run.output = zn_test::runCommand(
      "env " + environment + " " + fixture() + " " + arguments + " 2>&1", &run.status);
  return run;
}

// The names of the tests the runner reported as passed.
std::set<std::string> passedTests(const std::string &output) {
  // Collects names from lines starting "[       OK ] ". The name runs up to the next space, so "[
  // OK ] Fresh.First (12 ms, 3 ms CPU)" gives "Fresh.First". A line with no further space gives
  // npos, and substr then keeps the rest of the line.
  std::set<std::string> names;
  std::istringstream lines(output);
  std::string line;
  const std::string ok = "[       OK ] ";
  while (std::getline(lines, line)) {
    // rfind with position 0 can only match at the start, so this is a prefix test.
    if (line.rfind(ok, 0) == 0) {
      names.insert(line.substr(ok.size(), line.find(' ', ok.size()) - ok.size()));
    }
  }
  return names;
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// Dead or a zombie waiting for its new parent to reap it.
bool processEnded(pid_t pid) {
  const char state = zn_test::processStat(pid).state;
  // 'Z' and 'X' are the zombie and dead states of a process's status letter; any other letter
  // counts as still running.
  return state == '?' || state == 'Z' || state == 'X';
}

TEST(ForkingRunnerFilter, MatchesAsGoogleTestFilters) {
  struct Case {
    const char *filter;
    const char *name;
    bool matches;
  };
  const Case cases[] = {
      {"", "Suite.Test", true},
      {"*", "Suite.Test", true},
      {"Suite.Test", "Suite.Test", true},
      {"Suite.Tes", "Suite.Test", false},
      {"Suite.*", "Suite.Test", true},
      {"Suite.*", "Suite2.Test", false},
      {"*.Test", "Prefix/Suite.Test/1", false},
      {"*.Test/*", "Prefix/Suite.Test/1", true},
      {"Suite.Tes?", "Suite.Test", true},
      {"Suite.Tes?", "Suite.Tes", false},
      {"A.*:Suite.*", "Suite.Test", true},
      {"-Serial*:*/Serial*", "Serial.Test", false},
      {"-Serial*:*/Serial*", "Cases/SerialX.Test", false},
      {"-Serial*:*/Serial*", "Serialize.Test", false},
      {"-Serial*:*/Serial*", "Suite.Serial", true},
      {"Serialize*:*/Serialize*", "Serialize.Test", true},
      {"Serial*-Serialize*", "Serialize.Test", false},
      {"Serial*-Serialize*", "SerialWindow.Test", true},
      {"*-", "Suite.Test", true},
      {"**", "", true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(zn_test::filterMatches(c.filter, c.name), c.matches)
        << "filter \"" << c.filter << "\", name \"" << c.name << "\"";
  }
}

// Without --zn_fork the Fresh tests share one process and the run exits 1. Forked, both pass and
// the summary counts them.
TEST(ForkingRunner, EveryTestStartsFromTheProgramsInitialState) {
  // The fixture's Fresh tests fail when they share a process, as they do without the runner.
  const FixtureRun together = runFixture("--gtest_filter='Fresh.*'");
  EXPECT_EQ(together.status, 1) << together.output;

  const FixtureRun forked = runFixture("--zn_fork --gtest_filter='Fresh.*'");
  EXPECT_EQ(forked.status, 0) << forked.output;
  EXPECT_EQ(passedTests(forked.output), (std::set<std::string>{"Fresh.First", "Fresh.Second"}))
      << forked.output;
  EXPECT_TRUE(contains(forked.output, "2 tests: 2 passed, 0 skipped, 0 failed")) << forked.output;
}

// Each failing kind runs beside Outcome.Passes so the same run shows a pass too. Signal 6 is
// SIGABRT. A test that exits the program prints no result of its own, so its "[ RUN      ]" line
// is the output checked.
TEST(ForkingRunner, FailuresCrashesAndExitsAreReportedWithTheirOutput) {
  struct Case {
    const char *test;
    const char *how;
    const char *output;
  };
  const Case cases[] = {
      {"Outcome.Fails", "exit status 1", "a planned failure"},
      {"Outcome.Crashes", "killed by signal 6", "output of the crashing test"},
      {"Outcome.Exits", "it ended the program before its test ended", "[ RUN      ] Outcome.Exits"},
  };
  for (const Case &c : cases) {
    const std::string test = c.test;
    const FixtureRun run = runFixture("--zn_fork --gtest_filter='" + test + ":Outcome.Passes'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "[  FAILED  ] " + test + ": " + c.how)) << run.output;
    EXPECT_TRUE(contains(run.output, c.output)) << run.output;
    // The other test ran, and only a failure's output is shown.
    EXPECT_EQ(passedTests(run.output), std::set<std::string>{"Outcome.Passes"}) << run.output;
    EXPECT_FALSE(contains(run.output, "output of the passing test")) << run.output;
    // The failed test is listed on the line right after the summary.
    EXPECT_TRUE(
        contains(run.output, "2 tests: 1 passed, 0 skipped, 1 failed\n[  FAILED  ] " + test))
        << run.output;
  }
}

// The wall and CPU milliseconds of a passed test's line, "(W ms, C ms CPU)"; -1 when the
// line is not there.
std::pair<long, long> reportedTimes(const std::string &output, const std::string &test) {
  // Parses the times that follow "[       OK ] <test> (". For "(352 ms, 349 ms CPU)" this gives
  // {352, 349}. A missing line or a partial parse gives {-1, -1}, so the lower-bound checks below
  // fail.
  const std::string start = "[       OK ] " + test + " (";
  const std::size_t at = output.find(start);
  long wall = -1, cpu = -1;
  if (at == std::string::npos ||
      std::sscanf(output.c_str() + at + start.size(), "%ld ms, %ld ms CPU)", &wall, &cpu) != 2)
    return {-1, -1};
  return {wall, cpu};
}

TEST(ForkingRunner, EachPassedTestReportsItsWallAndCpuTime) {
  const FixtureRun run = runFixture("--zn_fork --gtest_filter='Time.*'");
  ASSERT_EQ(run.status, 0) << run.output;
  // Each test takes at least 350 ms; the sleeping one uses next to no CPU, the others, or
  // their child, 350 ms of it.
  const auto computes = reportedTimes(run.output, "Time.Computes");
  const auto sleeps = reportedTimes(run.output, "Time.Sleeps");
  const auto child = reportedTimes(run.output, "Time.ChildComputes");
  for (const auto &times : {computes, sleeps, child})
    EXPECT_GE(times.first, 340) << run.output;
  EXPECT_GE(computes.second, 340) << run.output;
  // The child's CPU time must count toward its test's figure.
  EXPECT_GE(child.second, 340) << run.output;
  EXPECT_GE(sleeps.second, 0) << run.output;
  // A sleep uses almost no CPU, so a limit well under 350 ms tells sleeping apart from computing.
  EXPECT_LT(sleeps.second, 200) << run.output;
}

TEST(ForkingRunner, SkippedTestsAreCountedAndDoNotFail) {
  // A skip is counted on its own and does not make the exit status 1.
  const FixtureRun run = runFixture("--zn_fork --gtest_filter='Outcome.Skips:Outcome.Passes'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "[  SKIPPED ] Outcome.Skips")) << run.output;
  EXPECT_TRUE(contains(run.output, "2 tests: 1 passed, 1 skipped, 0 failed")) << run.output;
}

TEST(ForkingRunner, ATestThatHangsIsKilledAtTheTimeLimitAndTheRestRun) {
  // The time limit is given in whole seconds; the hanging test is reported with it and the run
  // goes on to Outcome.Passes.
  const FixtureRun run = runFixture("--zn_fork --zn_fork_timeout=1 "
                                    "--gtest_filter='Outcome.Hangs:Outcome.Passes'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(contains(run.output, "[  FAILED  ] Outcome.Hangs: timed out after 1 s"))
      << run.output;
  EXPECT_EQ(passedTests(run.output), std::set<std::string>{"Outcome.Passes"}) << run.output;
}

TEST(ForkingRunner, DestructorsOfWhatATestMadeRunWhenItsChildEnds) {
  // The fixture finds the mark file through ZN_FIXTURE_MARK. The file holds "destroyed" only if
  // the test's objects were destroyed when its child ended.
  const std::string mark = zn_test::makeTempDir() + "/mark";
  const FixtureRun run = runFixture("--zn_fork --gtest_filter=Exit.DestroysWhatTheTestMade",
                                    "ZN_FIXTURE_MARK=" + mark);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(zn_test::readFile(mark), "destroyed");
}

TEST(ForkingRunner, PreloadedLibrariesAreInEveryTestsProcess) {
  const std::string library = binaryDir() + "/tests/libzn_forking_preload.so";
  // Without the preload option the fixture's check fails, which shows the library is not otherwise
  // present.
  const FixtureRun without = runFixture("--zn_fork --gtest_filter=Preload.LibraryIsLoaded");
  EXPECT_EQ(without.status, 1) << without.output;

  const FixtureRun with = runFixture("--zn_fork --zn_fork_preload=" + library +
                                     " --gtest_filter=Preload.LibraryIsLoaded");
  EXPECT_EQ(with.status, 0) << with.output;

  // A library that is not there is named, and the tests still run.
  const FixtureRun missing =
      runFixture("--zn_fork --zn_fork_preload=libzn-no-such.so.9::" + library +
                 " --gtest_filter=Preload.LibraryIsLoaded");
  EXPECT_EQ(missing.status, 0) << missing.output;
  EXPECT_TRUE(contains(missing.output, "[ WARNING  ] not preloaded: libzn-no-such.so.9"))
      << missing.output;
}

// The selection is split into "k/3" for k = 0, 1, 2 over seven tests, each share taking at least
// two. Equal union proves nothing is left out; a multiset size of 7 proves no test runs in two
// shares.
TEST(ForkingRunner, SharesSplitTheSelectionWithoutOverlap) {
  const std::set<std::string> all = {"Share.A", "Share.B", "Share.C", "Share.D",
                                     "Share.E", "Share.F", "Share.G"};
  std::multiset<std::string> seen;
  for (int share = 0; share < 3; ++share) {
    const FixtureRun run =
        runFixture("--zn_fork=" + std::to_string(share) + "/3 --gtest_filter='Share.*'");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::set<std::string> passed = passedTests(run.output);
    EXPECT_GE(passed.size(), 2u) << run.output;
    seen.insert(passed.begin(), passed.end());
  }
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), all);
  EXPECT_EQ(seen.size(), all.size());
}

TEST(ForkingRunner, MalformedOptionsAreRefused) {
  // Index equal to the count, no count, a non-number, zero shares, a zero timeout, a unit suffix,
  // and a misspelled flag. Each must exit 2, name the bad argument, and run no test.
  const char *const arguments[] = {"--zn_fork=3/3", "--zn_fork=1",         "--zn_fork=a/2",
                                   "--zn_fork=0/0", "--zn_fork_timeout=0", "--zn_fork_timeout=5s",
                                   "--zn_forks"};
  for (const char *argument : arguments) {
    const FixtureRun run = runFixture(std::string(argument) + " --gtest_filter=Outcome.Passes");
    EXPECT_EQ(run.status, 2) << argument << ": " << run.output;
    EXPECT_TRUE(contains(run.output, argument)) << run.output;
    EXPECT_FALSE(contains(run.output, "output of the passing test")) << run.output;
  }
}

TEST(ForkingRunner, AKilledRunnerTakesItsRunningTestAlong) {
  const std::string pid_file = zn_test::makeTempDir() + "/pid";
  // The runner is started directly with exec, not through runFixture, so this process knows its
  // pid and can kill it.
  const pid_t runner = fork();
  ASSERT_GE(runner, 0);
  if (runner == 0) {
    // The hanging test writes its own pid to this file, which is how the parent learns the child's
    // pid.
    setenv("ZN_FIXTURE_PID", pid_file.c_str(), 1);
    freopen("/dev/null", "w", stdout);
    execl(fixture().c_str(), "zn_forking_fixture", "--zn_fork", "--gtest_filter=Outcome.Hangs",
          static_cast<char *>(nullptr));
    // Reached only if exec fails.
    _exit(127);
  }
  pid_t test = 0;
  ASSERT_TRUE(zn_test::waitUntil([&] {
    // atoi gives 0 while the file is absent or still empty, so polling continues until a real pid
    // is there.
    test = static_cast<pid_t>(std::atoi(zn_test::readFile(pid_file).c_str()));
    return test > 0;
  }));
  // A different pid shows the test ran in its own process, not in the runner.
  EXPECT_NE(test, runner);
  // SIGKILL leaves the runner no chance to run code. The test process must still end, after its
  // parent is reaped here.
  kill(runner, SIGKILL);
  int status = 0;
  waitpid(runner, &status, 0);
  EXPECT_TRUE(zn_test::waitUntil([&] { return processEnded(test); }));
}

} // namespace
