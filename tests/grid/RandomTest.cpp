// The seeded generator: the same seed and stream replay the same numbers, streams are
// unrelated, whole numbers are unbiased over any range, dice strings roll within their
// bounds or are refused without drawing, and a saved state resumes the stream elsewhere.

#include <zintar/grid/Random.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A mix of every kind of draw, so that a replay must agree on all of them.
std::vector<double> mixedDraws(zn::Random &random, int count) {
  // Every kind of draw is stored as a double, so one vector comparison checks all four kinds
  // together.
  std::vector<double> draws;
  for (int i = 0; i < count; i++) {
    draws.push_back(random.getUint32());
    draws.push_back(random.getInt(-50, 50));
    draws.push_back(random.getDouble());
    draws.push_back(random.getGaussian(0.0, 1.0));
  }
  return draws;
}

TEST(RandomSeed, GivesThePublishedPcg32Outputs) {
  // The reference PCG32 seeded with state 42 on sequence 54, as its demo prints it; the
  // state here is that seeding's result.
  zn::Random random(0);
  // Loading a fixed state replaces whatever seed 0 set up, so the expected outputs depend only on
  // this string. A return of 0 means the state was accepted.
  ASSERT_EQ(random.loadState("pcg32 185706b82c2e03f8 000000000000006d"), 0);
  const std::vector<std::uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                               0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (std::uint32_t value : expected)
    EXPECT_EQ(random.getUint32(), value);
}

TEST(RandomSeed, SameSeedAndStreamGiveTheSameNumbers) {
  zn::Random first(42);
  zn::Random second(42);
  EXPECT_EQ(mixedDraws(first, 1000), mixedDraws(second, 1000));
  zn::Random first_stream(42, 7);
  zn::Random second_stream(42, 7);
  EXPECT_EQ(mixedDraws(first_stream, 1000), mixedDraws(second_stream, 1000));
}

TEST(RandomSeed, NeighbouringSeedsAndStreamsAreUnrelated) {
  // Each generator's first 8 outputs must not occur anywhere in the first 20000 outputs of
  // any other: a stream that is a shifted copy of another would fail.
  std::vector<zn::Random> generators = {zn::Random(1),    zn::Random(2),    zn::Random(1, 1),
                                        zn::Random(1, 2), zn::Random(0, 0), zn::Random(0, 1)};
  // Collects 20000 outputs from each of the six generators, in the order they are listed.
  std::vector<std::vector<std::uint32_t>> outputs;
  for (zn::Random &random : generators) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < 20000; i++)
      values.push_back(random.getUint32());
    outputs.push_back(values);
  }
  for (std::size_t a = 0; a < outputs.size(); a++) {
    // The full output of generator a is put in a set, then the first 8 outputs of every other
    // generator are looked up in it.
    const std::set<std::uint32_t> seen(outputs[a].begin(), outputs[a].end());
    for (std::size_t b = 0; b < outputs.size(); b++) {
      if (a == b)
        continue;
      int shared = 0;
      for (int i = 0; i < 8; i++)
        shared += static_cast<int>(seen.count(outputs[b][i]));
      // One shared value is allowed by chance. Eight lookups among 20000 of 2^32 possible values
      // hit with probability about 8 * 20000 / 4.3e9, or about 4e-5.
      EXPECT_LE(shared, 1) << "generator " << b << " repeats generator " << a;
    }
  }
}

TEST(RandomInt, StaysWithinBothBoundsAndReachesThem) {
  struct Range {
    int low;
    int high;
  };
  // {10, 1} passes the bounds in reverse, {5, 5} has a single value, and the last two sit against
  // INT_MAX and INT_MIN. Each tests a place where range arithmetic can overflow.
  const std::vector<Range> ranges = {
      {1, 6}, {-3, 3}, {5, 5}, {10, 1}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 1}};
  zn::Random random(3);
  for (const Range &range : ranges) {
    // Sorting the bounds here means getInt must accept them in either order and still stay between
    // them.
    const int low = std::min(range.low, range.high);
    const int high = std::max(range.low, range.high);
    std::set<int> seen;
    for (int i = 0; i < 2000; i++) {
      const int value = random.getInt(range.low, range.high);
      ASSERT_GE(value, low) << range.low << ".." << range.high;
      ASSERT_LE(value, high) << range.low << ".." << range.high;
      seen.insert(value);
    }
    // The sum is done in long long so that high - low + 1 cannot overflow. For example,
    // INT_MIN..INT_MIN+1 must show both of its 2 values.
    EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(high) - low + 1)
        << range.low << ".." << range.high;
  }
}

TEST(RandomInt, TheWholeIntRangeCoversBothHalves) {
  zn::Random random(5);
  int negative = 0;
  for (int i = 0; i < 10000; i++)
    negative += random.getInt(INT_MIN, INT_MAX) < 0 ? 1 : 0;
  EXPECT_NEAR(negative, 5000, 300);
}

TEST(RandomInt, IsUnbiasedWhenTheRangeDoesNotDivideTheGenerator) {
  // 3 * 2^30 values: a plain "draw % range" would give the lowest 2^30 offsets half the
  // draws instead of a third.
  const int low = INT_MIN;
  // INT_MIN is -2^31, so high is -2^31 + 3 * 2^30 - 1 = 2^30 - 1. The sum is computed in long long
  // to avoid int overflow.
  const int high = static_cast<int>(static_cast<long long>(INT_MIN) + 3LL * (1LL << 30) - 1);
  zn::Random random(11);
  const int draws = 30000;
  int lowest_third = 0;
  for (int i = 0; i < draws; i++)
    if (static_cast<long long>(random.getInt(low, high)) - low < (1LL << 30))
      lowest_third++;
  // The standard deviation of the share is about sqrt((1/3)(2/3) / 30000), or 0.0027, so 0.02
  // allows about seven of them.
  EXPECT_NEAR(static_cast<double>(lowest_third) / draws, 1.0 / 3.0, 0.02);
}

TEST(RandomInt, SmallRangeIsEvenlySpread) {
  zn::Random random(17);
  const int draws = 60000;
  std::map<int, int> counts;
  for (int i = 0; i < draws; i++)
    counts[random.getInt(1, 6)]++;
  // Each face expects 10000 draws. The statistic adds up each face's squared deviation divided by
  // 10000.
  double chi_square = 0;
  for (const auto &count : counts)
    chi_square += std::pow(count.second - draws / 6.0, 2) / (draws / 6.0);
  EXPECT_LT(chi_square, 20.5); // 5 degrees of freedom, p = 0.001
}

TEST(RandomDouble, IsInTheHalfOpenIntervalWithTheRightMean) {
  zn::Random random(23);
  double sum = 0;
  for (int i = 0; i < 100000; i++) {
    const double value = random.getDouble();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    sum += value;
    // The scaled draw must also be half-open: it may equal -2.0 but never 3.0.
    const double scaled = random.getDouble(-2.0, 3.0);
    ASSERT_GE(scaled, -2.0);
    ASSERT_LT(scaled, 3.0);
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.005);
  // Equal bounds must return that bound itself.
  EXPECT_EQ(random.getDouble(4.0, 4.0), 4.0);
}

TEST(RandomGaussian, HasTheAskedMeanAndDeviation) {
  zn::Random random(29);
  const int draws = 100000;
  double sum = 0;
  double squares = 0;
  int within_one = 0;
  for (int i = 0; i < draws; i++) {
    // The deviation is passed as -2.0, yet the spread is checked against 2.0, so only its size may
    // matter.
    const double value = random.getGaussian(10.0, -2.0);
    ASSERT_TRUE(std::isfinite(value));
    sum += value;
    squares += value * value;
    within_one += std::fabs(value - 10.0) < 2.0 ? 1 : 0;
  }
  const double mean = sum / draws;
  EXPECT_NEAR(mean, 10.0, 0.03);
  EXPECT_NEAR(std::sqrt(squares / draws - mean * mean), 2.0, 0.03);
  EXPECT_NEAR(static_cast<double>(within_one) / draws, 0.6827, 0.01); // normal, not uniform
}

TEST(RandomDice, RollsStayWithinTheirBoundsAndReachBoth) {
  struct Case {
    const char *dice;
    int lowest;
    int highest;
    double mean;
  };
  // The cases cover a missing count, an uppercase D, spaces around every part, plain positive and
  // negative constants, and a +0 modifier.
  const std::vector<Case> cases = {{"3d6+2", 5, 20, 12.5},  {"d6", 1, 6, 3.5},
                                   {"2D4 - 3", -1, 5, 2.0}, {" 1d1 ", 1, 1, 1.0},
                                   {"7", 7, 7, 7.0},        {"-4", -4, -4, -4.0},
                                   {"4d2+0", 4, 8, 6.0},    {"1 d 20 + 5", 6, 25, 15.5}};
  zn::Random random(31);
  for (const Case &c : cases) {
    int lowest = INT_MAX;
    int highest = INT_MIN;
    double sum = 0;
    for (int i = 0; i < 20000; i++) {
      const int total = random.roll(c.dice);
      // A good roll must leave getError empty.
      ASSERT_TRUE(random.getError().empty()) << c.dice << ": " << random.getError();
      lowest = std::min(lowest, total);
      highest = std::max(highest, total);
      sum += total;
    }
    EXPECT_EQ(lowest, c.lowest) << c.dice;
    EXPECT_EQ(highest, c.highest) << c.dice;
    // The tolerance is 0.1 plus 1% of the mean. For 3d6+2 that is 0.225.
    EXPECT_NEAR(sum / 20000, c.mean, 0.1 + c.mean * 0.01) << c.dice;
  }
}

TEST(RandomDice, BadStringsGiveZeroAndAReasonAndDrawNothing) {
  // The strings cover empty and blank input, missing parts, a wrong letter, zero counts or sides,
  // stray trailing text, a negative count or side, oversized counts, sides and totals, a doubled
  // sign, and numbers too large for int.
  const std::vector<std::string> bad = {"",
                                        "   ",
                                        "d",
                                        "3d",
                                        "3x6",
                                        "0d6",
                                        "3d0",
                                        "3d6+",
                                        "3d6+2x",
                                        "3d6 2",
                                        "-3d6",
                                        "d-6",
                                        "20000d6",
                                        "1d2000000",
                                        "99999999999",
                                        "10000d1000000",
                                        "1d6+2147483647",
                                        "3d6++1",
                                        "abc",
                                        "3d6+99999999999999999999"};
  zn::Random random(37);
  for (const std::string &dice : bad) {
    // Comparing the saved state before and after proves that a refused string draws nothing from
    // the generator.
    const std::string before = random.saveState();
    EXPECT_EQ(random.roll(dice), 0) << dice;
    EXPECT_FALSE(random.getError().empty()) << "'" << dice << "' was taken";
    // The error message must quote the offending string in single quotes.
    EXPECT_NE(random.getError().find("'" + dice + "'"), std::string::npos) << random.getError();
    EXPECT_EQ(random.saveState(), before) << "'" << dice << "' drew from the generator";
    zn::Dice parsed{9, 9, 9};
    std::string reason;
    // parseDice returns -1 on failure and fills in the reason. The preset 9, 9, 9 values are not
    // checked afterwards.
    EXPECT_EQ(zn::Random::parseDice(dice, &parsed, &reason), -1) << dice;
    EXPECT_FALSE(reason.empty()) << dice;
  }
  // Even after a run of failures, one good roll must clear the last error.
  random.roll("1d6");
  EXPECT_TRUE(random.getError().empty()) << "a good roll leaves the last error behind";
}

TEST(RandomDice, ParsesEachPartAndRollsParsedDice) {
  zn::Dice dice{};
  // A null reason pointer is accepted when parsing succeeds.
  ASSERT_EQ(zn::Random::parseDice("12d8-3", &dice, nullptr), 0);
  EXPECT_EQ(dice.count, 12);
  EXPECT_EQ(dice.sides, 8);
  EXPECT_EQ(dice.modifier, -3);
  // A bare number parses as zero dice with that number as the modifier. INT_MIN itself is
  // accepted.
  ASSERT_EQ(zn::Random::parseDice("-2147483648", &dice, nullptr), 0);
  EXPECT_EQ(dice.count, 0);
  EXPECT_EQ(dice.modifier, INT_MIN);

  zn::Random random(41);
  // Zero dice roll to just the modifier.
  EXPECT_EQ(random.roll(zn::Dice{0, 1, 9}), 9);
  // A negative count is refused with 0 and an error.
  EXPECT_EQ(random.roll(zn::Dice{-1, 6, 0}), 0);
  EXPECT_FALSE(random.getError().empty());
  // One die plus INT_MAX could overflow int, so it is refused with 0 and an error.
  EXPECT_EQ(random.roll(zn::Dice{1, 6, INT_MAX}), 0);
  EXPECT_FALSE(random.getError().empty());
}

TEST(RandomState, ASavedStateResumesTheStreamInAnotherGenerator) {
  zn::Random original(42, 3);
  // Ten mixed draws first, so the saved state is from the middle of stream 3 and not the freshly
  // seeded one.
  mixedDraws(original, 10);
  const std::string state = original.saveState();
  const std::vector<double> expected = mixedDraws(original, 1000);

  zn::Random other(7);
  ASSERT_EQ(other.loadState(state), 0) << other.getError();
  EXPECT_TRUE(other.getError().empty());
  // Saving right after loading must reproduce the loaded string exactly.
  EXPECT_EQ(other.saveState(), state);
  EXPECT_EQ(mixedDraws(other, 1000), expected);
}

TEST(RandomState, BadStatesAreRefusedAndChangeNothing) {
  const std::string good = zn::Random(9).saveState();
  // "pcg32 " is 6 characters, followed by two 16-digit hex fields with a space between them: 6 +
  // 16 + 1 + 16 = 39.
  ASSERT_EQ(good.size(), 39u) << good;
  std::string even_increment = good;
  even_increment.back() = '2';
  std::string not_hex = good;
  // Index 10 lies inside the first hex field, which spans characters 6 to 21.
  not_hex[10] = 'g';
  std::string prefixed = good;
  // Replaces the first two hex digits with "0x", so the field keeps its length but gains a prefix.
  prefixed.replace(6, 2, "0x");
  const std::vector<std::string> bad = {"",
                                        "pcg32",
                                        good + " ",
                                        " " + good,
                                        "xorsh" + good.substr(5),
                                        good.substr(0, 38),
                                        even_increment,
                                        not_hex,
                                        prefixed,
                                        "pcg32 -000000000000001 0000000000000001"};
  zn::Random random(13);
  // Taken once: every refused load in the loop must leave this same state in place.
  const std::string before = random.saveState();
  for (const std::string &state : bad) {
    EXPECT_EQ(random.loadState(state), -1) << "'" << state << "'";
    EXPECT_FALSE(random.getError().empty()) << "'" << state << "'";
    EXPECT_EQ(random.saveState(), before) << "'" << state << "'";
  }
}

} // namespace
