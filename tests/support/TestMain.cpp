// The main function of every test program: GoogleTest's, plus --zn_fork, which runs each
// test in a child forked from the loaded program (see support/ForkingRunner.h).
#include "support/ForkingRunner.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  zn_test::ForkingRunner runner;
  std::string error;
  if (!runner.parseArguments(argc, argv, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (!runner.enabled() || GTEST_FLAG_GET(list_tests)) {
    return RUN_ALL_TESTS();
  }
  return runner.run(runner.selectedTests(GTEST_FLAG_GET(filter)));
}
