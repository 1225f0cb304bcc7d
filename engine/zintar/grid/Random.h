#pragma once

#include <cstdint>
#include <string>

namespace zn {

/// The parts of a dice string such as "3d6+2": roll count dice of sides sides each and add
/// modifier.
struct Dice {
  int count;    ///< How many dice; 0 for a plain number (the modifier alone).
  int sides;    ///< Sides of each die, 1 or more.
  int modifier; ///< Added to the sum; may be negative.
};

/// A seeded generator of random numbers for games that must replay the same run from the
/// same seed: PCG32 (a 64-bit linear congruential state with a permuted 32-bit output).
/// Generators with the same seed and stream give the same numbers on every platform; the
/// same seed on different streams gives unrelated sequences, so each part of a game (map,
/// monsters, loot) can draw from its own stream without disturbing the others.
///
/// No operation throws or writes a log. The two that read text, roll() and loadState(),
/// report bad text through their result and getError().
class Random {
public:
  /// A generator on stream 0 for this seed.
  explicit Random(std::uint64_t seed);
  /// A generator on one of 2^63 independent streams for this seed.
  Random(std::uint64_t seed, std::uint64_t stream);

  /// The next 32 random bits.
  std::uint32_t getUint32();

  /// A whole number from low to high, both included, every value equally likely. When low
  /// is above high the two are swapped.
  int getInt(int low, int high);

  /// A number in [0, 1) with 53 random bits.
  double getDouble();

  /// A number in [low, high); low when the two are equal.
  double getDouble(double low, double high);

  /// A number from the normal distribution with this mean and standard deviation (a
  /// negative deviation counts as its absolute value).
  double getGaussian(double mean, double deviation);

  /// Rolls a dice string: "NdS", "NdS+M" or "NdS-M" (N may be left out for 1, the "d" may
  /// be "D", spaces are allowed between the parts), or a plain whole number. Returns the
  /// total, or 0 for a string that is not dice, with getError() telling why; a bad string
  /// draws nothing from the generator. At most 10000 dice of at most 1000000 sides, and
  /// every possible total must fit an int.
  int roll(const std::string &dice);

  /// Rolls already-parsed dice (see parseDice()); 0 with getError() set when they are out
  /// of range.
  int roll(const Dice &dice);

  /// Reads a dice string without rolling it. Returns 0 and fills *p_dice, or -1 and writes
  /// the reason to *p_error (either pointer may be null).
  static int parseDice(const std::string &text, Dice *p_dice, std::string *p_error);

  /// The generator's whole state as text ("pcg32 <state> <increment>", both in hex).
  std::string saveState() const;

  /// Continues from a state saveState() wrote: 0, or -1 with the generator unchanged and
  /// getError() telling why.
  int loadState(const std::string &state);

  /// Why the last roll() or loadState() failed; empty when it succeeded.
  const std::string &getError() const;

private:
  void seed(std::uint64_t initial_state, std::uint64_t sequence);
  std::uint32_t below(std::uint32_t bound);

  std::uint64_t state = 0;
  std::uint64_t increment = 1;
  std::string error;
};

} // namespace zn
