#pragma once

#include <cstdint>

namespace zn {

/// The random numbers of the GNU C library's rand() and srand(): an additive feedback
/// generator of 34 words seeded by a multiplicative congruential one, of which the
/// first 310 outputs are dropped. Games seed rand() and recordings keep the seed, so a
/// build whose C library has another rand() (the web build) uses this one to replay
/// recordings made on Linux frame for frame.
class LibcRandom {
public:
  /// Seeded as srand(1), as rand() is before any srand().
  LibcRandom();
  /// Starts the sequence of srand(seed) (0 counts as 1).
  void seed(unsigned int seed);
  /// The next number, 0 to 2147483647, as rand() gives it.
  int next();

private:
  static constexpr int DEGREE = 31;
  static constexpr int SEPARATION = 3;
  std::int32_t state[DEGREE];
  int front = SEPARATION;
  int rear = 0;
};

} // namespace zn
