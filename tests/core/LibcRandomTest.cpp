// The web build's rand() against the C library it stands in for: the same numbers for
// the same seeds, so recordings made natively replay in a page.

#include <zintar/core/LibcRandom.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(LibcRandom, GivesTheCLibrarysNumbersForEverySeed) {
  // 0 counts as 1; seeds above 2^31 are negative words inside the C library.
  const unsigned int seeds[] = {0u,          1u,          2u,          12345u,
                                1797337886u, 2147483647u, 2147483648u, 4294967295u};
  for (unsigned int seed : seeds) {
    zn::LibcRandom random;
    random.seed(seed);
    std::srand(seed);
    for (int i = 0; i < 5000; i++)
      ASSERT_EQ(random.next(), std::rand()) << "seed " << seed << ", number " << i;
  }
}

TEST(LibcRandom, UnseededIsSeedOneAndReseedingStartsOver) {
  zn::LibcRandom unseeded;
  std::srand(1);
  for (int i = 0; i < 100; i++)
    ASSERT_EQ(unseeded.next(), std::rand()) << i;
  zn::LibcRandom random;
  random.seed(99);
  const int first = random.next();
  random.next();
  random.seed(99);
  EXPECT_EQ(random.next(), first);
}

} // namespace
