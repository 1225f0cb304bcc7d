#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace zn {

/// Simplex noise: a smooth random field in 1 to 4 dimensions, for terrain heights, cave
/// density, flickering light or anything else that should vary smoothly through space or
/// time. Values change noticeably over a distance of about 1, so scale coordinates down
/// (x * 0.05) for large features. The field is fixed by the seed: the same seed gives the
/// same value at the same point on every run and platform, and every value is in [-1, 1].
///
/// fbm() (fractal Brownian motion) adds octaves of finer and fainter noise for natural
/// detail; turbulence() adds their absolute values, which gives billowing, ridged shapes.
class Noise {
public:
  /// The field of this seed.
  explicit Noise(std::uint64_t seed);

  /// The noise at x, in [-1, 1].
  double get(double x) const;
  /// The noise at (x, y), in [-1, 1].
  double get(double x, double y) const;
  /// The noise at (x, y, z), in [-1, 1].
  double get(double x, double y, double z) const;
  /// The noise at (x, y, z, w), in [-1, 1].
  double get(double x, double y, double z, double w) const;

  /// Fractal Brownian motion at a point of 1 to 4 coordinates: octaves layers of noise, each
  /// at lacunarity times the frequency and gain times the weight of the one before, divided
  /// by the sum of the weights so that the result stays in [-1, 1]. Octaves are held to
  /// 1..30. A point with no coordinates or more than 4 gives 0.
  double fbm(std::initializer_list<double> point, int octaves, double lacunarity = 2.0,
             double gain = 0.5) const;

  /// Like fbm() but adding the absolute value of each layer: the result is in [0, 1], with
  /// sharp creases where the layers cross zero.
  double turbulence(std::initializer_list<double> point, int octaves, double lacunarity = 2.0,
                    double gain = 0.5) const;

private:
  double layered(std::initializer_list<double> point, int octaves, double lacunarity, double gain,
                 bool absolute) const;
  int hash(int i) const { return permutation[static_cast<std::size_t>(i & 255)]; }

  std::array<int, 256> permutation{};
};

} // namespace zn
