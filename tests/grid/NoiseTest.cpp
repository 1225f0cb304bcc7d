// Simplex noise: fixed by its seed, always in [-1, 1] while using most of that range,
// smooth over short distances and unrelated over long ones, in each of its four dimensions;
// fbm and turbulence keep their ranges and layer the octaves they are asked for.

#include <zintar/grid/Noise.h>
#include <zintar/grid/Random.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// One dimension's noise at a point given as four coordinates (the extra ones unused).
struct Dimension {
  // count is how many of the four coordinates the lambda reads. It is also used in failure traces.
  int count;
  // Every caller passes a pointer to four doubles, even for the lower dimensions, so one point can
  // be used in all four dimensions.
  std::function<double(const zn::Noise &, const double *)> at;
};

const std::vector<Dimension> &dimensions() {
  static const std::vector<Dimension> all = {
      {1, [](const zn::Noise &n, const double *p) { return n.get(p[0]); }},
      {2, [](const zn::Noise &n, const double *p) { return n.get(p[0], p[1]); }},
      {3, [](const zn::Noise &n, const double *p) { return n.get(p[0], p[1], p[2]); }},
      {4, [](const zn::Noise &n, const double *p) { return n.get(p[0], p[1], p[2], p[3]); }}};
  return all;
}

// Random points spread over +-100 on every axis.
std::vector<std::vector<double>> samplePoints(int count) {
  // The fixed seed 99 makes every call return the same points. Tests that call this repeatedly, or
  // inside a loop, therefore see the same set.
  zn::Random random(99);
  std::vector<std::vector<double>> points;
  for (int i = 0; i < count; i++)
    points.push_back({random.getDouble(-100, 100), random.getDouble(-100, 100),
                      random.getDouble(-100, 100), random.getDouble(-100, 100)});
  return points;
}

TEST(Noise, SameSeedSameFieldOtherSeedOtherField) {
  const zn::Noise first(5);
  const zn::Noise again(5);
  const zn::Noise other(6);
  for (const Dimension &dimension : dimensions()) {
    int differing = 0;
    const auto points = samplePoints(500);
    for (const auto &p : points) {
      EXPECT_EQ(dimension.at(first, p.data()), dimension.at(again, p.data()));
      // Counts points where seeds 5 and 6 disagree. More than 450 of 500 means the fields differ
      // almost everywhere, not just somewhere.
      differing += dimension.at(first, p.data()) != dimension.at(other, p.data()) ? 1 : 0;
    }
    EXPECT_GT(differing, 450) << dimension.count << "-D";
  }
}

TEST(Noise, StaysInRangeAndUsesMostOfIt) {
  const auto points = samplePoints(40000);
  // Three seeds guard against one lucky field passing the range and spread checks.
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const zn::Noise noise(seed);
    for (const Dimension &dimension : dimensions()) {
      // lowest starts at 1 and highest at -1, the opposite ends of the allowed range, so the first
      // value replaces both.
      double lowest = 1.0;
      double highest = -1.0;
      double sum = 0.0;
      for (const auto &p : points) {
        const double value = dimension.at(noise, p.data());
        ASSERT_GE(value, -1.0);
        ASSERT_LE(value, 1.0);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        sum += value;
      }
      SCOPED_TRACE(std::to_string(dimension.count) + "-D, seed " + std::to_string(seed));
      // Values must reach beyond -0.6 and 0.6, and the mean must stay within 0.05 of 0. This rules
      // out a field squeezed near zero or shifted to one side.
      EXPECT_LT(lowest, -0.6);
      EXPECT_GT(highest, 0.6);
      EXPECT_NEAR(sum / points.size(), 0.0, 0.05);
    }
  }
}

TEST(Noise, OddCoordinatesStayInRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Huge magnitudes, infinities, NaN and both signed zeros. The combined check below fails on a
  // NaN result, because every comparison with NaN is false.
  const std::vector<double> odd = {1e300, -1e300, 3.5e9, -2.2e15, inf, -inf, nan, 0.0, -0.0};
  const zn::Noise noise(8);
  for (double c : odd) {
    // Mixing c with a fixed 0.3 and with -c gives each dimension the odd value with both signs.
    const double p[4] = {c, 0.3, c, -c};
    for (const Dimension &dimension : dimensions()) {
      const double value = dimension.at(noise, p);
      EXPECT_TRUE(value >= -1.0 && value <= 1.0) << dimension.count << "-D at " << c;
    }
    // fbm gets six octaves and a third argument of 1e200, and its result must still be a number in
    // [-1, 1].
    const double layered = noise.fbm({c, c}, 6, 1e200);
    EXPECT_TRUE(layered >= -1.0 && layered <= 1.0) << c;
  }
}

TEST(Noise, SmoothNearbyAndUnrelatedFarApart) {
  const zn::Noise noise(12);
  const auto points = samplePoints(5000);
  for (const Dimension &dimension : dimensions()) {
    double near_change = 0.0;
    double far_change = 0.0;
    double largest_step = 0.0;
    for (const auto &p : points) {
      const double here = dimension.at(noise, p.data());
      // Three offsets are applied to every coordinate: 0.001 to look for jumps, 0.02 for
      // short-range change, and a distance of about 10 to 24 per axis for long-range change.
      const double nudged[4] = {p[0] + 0.001, p[1] + 0.001, p[2] + 0.001, p[3] + 0.001};
      const double near[4] = {p[0] + 0.02, p[1] + 0.02, p[2] + 0.02, p[3] + 0.02};
      const double far[4] = {p[0] + 17.3, p[1] - 11.1, p[2] + 9.7, p[3] - 23.9};
      // largest_step is the worst change seen over any 0.001 move. It must stay below 0.05.
      largest_step = std::max(largest_step, std::fabs(dimension.at(noise, nudged) - here));
      near_change += std::fabs(dimension.at(noise, near) - here);
      far_change += std::fabs(dimension.at(noise, far) - here);
    }
    SCOPED_TRACE(std::to_string(dimension.count) + "-D");
    EXPECT_LT(largest_step, 0.05); // no jumps at simplex borders
    // Both sums run over the same points, so this compares means. The average change over 0.02
    // must be under a quarter of the average change over the far offset.
    EXPECT_LT(near_change * 4, far_change);
  }
}

TEST(Noise, OneDimensionalNoiseIsZeroAtWholeNumbers) {
  // Each lattice point's own gradient is zero there and its neighbours' reach ends there.
  const zn::Noise noise(4);
  // Every integer from -50 to 50 must give exactly 0.0, not merely a value close to it.
  for (int x = -50; x <= 50; x++)
    EXPECT_EQ(noise.get(static_cast<double>(x)), 0.0) << x;
}

TEST(NoiseLayers, OneOctaveIsPlainNoiseAndMoreAddDetail) {
  const zn::Noise noise(21);
  const auto points = samplePoints(2000);
  double detail = 0.0;
  for (const auto &p : points) {
    // One octave must equal the plain 2-D noise. The next line shows that zero octaves also give
    // the plain noise.
    EXPECT_DOUBLE_EQ(noise.fbm({p[0], p[1]}, 1), noise.get(p[0], p[1]));
    EXPECT_DOUBLE_EQ(noise.fbm({p[0], p[1], p[2]}, 0), noise.get(p[0], p[1], p[2]));
    // One octave of turbulence is the absolute value of the plain noise.
    EXPECT_DOUBLE_EQ(noise.turbulence({p[0]}, 1), std::fabs(noise.get(p[0])));
    const double two = noise.fbm({p[0], p[1]}, 2);
    // Two octaves: (n(p) + 0.5 n(2p)) / 1.5.
    EXPECT_NEAR(two, (noise.get(p[0], p[1]) + 0.5 * noise.get(2 * p[0], 2 * p[1])) / 1.5, 1e-12);
    // Adds up how far six octaves move away from one. The mean must exceed 0.05, so the extra
    // octaves really change the value.
    detail += std::fabs(noise.fbm({p[0], p[1]}, 6) - noise.fbm({p[0], p[1]}, 1));
  }
  EXPECT_GT(detail / points.size(), 0.05);
  // Asking for 1000 octaves must give exactly what 30 give, so octaves beyond 30 add nothing and a
  // huge count stays cheap and finite.
  EXPECT_DOUBLE_EQ(noise.fbm({1.5, 2.5}, 1000), noise.fbm({1.5, 2.5}, 30));
}

TEST(NoiseLayers, FbmInRangeTurbulenceNonNegative) {
  const zn::Noise noise(33);
  const auto points = samplePoints(5000);
  double turbulence_high = 0.0;
  for (const auto &p : points) {
    for (int octaves : {1, 4, 8}) {
      // Covers 1-D, 4-D and 2-D layering, including non-default third and fourth arguments, one of
      // them negative. All must stay within [-1, 1].
      const double values[] = {noise.fbm({p[0]}, octaves),
                               noise.fbm({p[0], p[1], p[2], p[3]}, octaves, 3.0, 0.7),
                               noise.fbm({p[0], p[1]}, octaves, 2.0, -0.5)};
      for (double value : values)
        ASSERT_TRUE(value >= -1.0 && value <= 1.0) << value;
      const double turbulence = noise.turbulence({p[0], p[1], p[2]}, octaves);
      ASSERT_GE(turbulence, 0.0);
      ASSERT_LE(turbulence, 1.0);
      turbulence_high = std::max(turbulence_high, turbulence);
    }
  }
  // Turbulence must climb above 0.4 somewhere, so it is not squashed near zero.
  EXPECT_GT(turbulence_high, 0.4);
}

TEST(NoiseLayers, PointsWithoutOneToFourCoordinatesGiveZero) {
  const zn::Noise noise(2);
  // An empty point, and a point with five coordinates, both give 0. Four coordinates, the largest
  // accepted, give a real value.
  EXPECT_EQ(noise.fbm({}, 4), 0.0);
  EXPECT_EQ(noise.fbm({0.3, 0.4, 0.5, 0.6, 0.7}, 4), 0.0);
  EXPECT_EQ(noise.turbulence({}, 4), 0.0);
  EXPECT_NE(noise.fbm({0.3, 0.4, 0.5, 0.6}, 4), 0.0);
}

} // namespace
