#include <zintar/grid/Random.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zn {

namespace {

constexpr std::uint64_t PCG_MULTIPLIER = 6364136223846793005ULL;
constexpr int MOST_DICE = 10000;
constexpr int MOST_SIDES = 1000000;
constexpr double TWO_PI = 6.283185307179586476925;

// SplitMix64's finaliser: spreads every bit of a 64-bit value over all others, so nearby
// seeds and stream numbers start far apart.
std::uint64_t mix64(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ULL;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

// Reads the dice grammar from the front of a string, one part at a time.
class DiceReader {
public:
  explicit DiceReader(const std::string &new_text) : text(new_text) {}

  int read(Dice *p_dice, std::string *p_error) {
    skipSpaces();
    if (at_end())
      return fail("empty dice string", p_error);
    Dice dice{1, 1, 0};
    bool negative_constant = false;
    if (text[position] == '-' || text[position] == '+') {
      negative_constant = text[position] == '-';
      position++;
      skipSpaces();
    }
    long long first = 0;
    const bool has_first = readNumber(&first);
    skipSpaces();
    if (at_end() && has_first) {
      // A plain number: no dice, only the modifier.
      if (first > (negative_constant ? -static_cast<long long>(INT_MIN) : INT_MAX))
        return fail("number too large", p_error);
      dice = Dice{0, 1, static_cast<int>(negative_constant ? -first : first)};
      return succeed(dice, p_dice);
    }
    if (negative_constant || at_end() || (text[position] != 'd' && text[position] != 'D'))
      return fail("expected dice like 3d6+2", p_error);
    if (has_first && first < 1)
      return fail("the number of dice must be at least 1", p_error);
    if (first > MOST_DICE)
      return fail("more than 10000 dice", p_error);
    dice.count = has_first ? static_cast<int>(first) : 1;
    position++; // the 'd'
    skipSpaces();
    long long sides = 0;
    if (!readNumber(&sides))
      return fail("no number of sides after 'd'", p_error);
    if (sides < 1)
      return fail("a die needs at least 1 side", p_error);
    if (sides > MOST_SIDES)
      return fail("more than 1000000 sides", p_error);
    dice.sides = static_cast<int>(sides);
    skipSpaces();
    if (!at_end()) {
      const char sign = text[position];
      if (sign != '+' && sign != '-')
        return fail("unexpected text after the sides", p_error);
      position++;
      skipSpaces();
      long long modifier = 0;
      if (!readNumber(&modifier))
        return fail("no number after '+' or '-'", p_error);
      if (modifier > INT_MAX)
        return fail("modifier too large", p_error);
      dice.modifier = static_cast<int>(sign == '-' ? -modifier : modifier);
      skipSpaces();
      if (!at_end())
        return fail("unexpected text after the modifier", p_error);
    }
    const long long highest = static_cast<long long>(dice.count) * dice.sides + dice.modifier;
    const long long lowest = static_cast<long long>(dice.count) + dice.modifier;
    if (highest > INT_MAX || lowest < INT_MIN)
      return fail("the total does not fit an int", p_error);
    return succeed(dice, p_dice);
  }

private:
  bool at_end() const { return position >= text.size(); }

  void skipSpaces() {
    while (!at_end() && std::isspace(static_cast<unsigned char>(text[position])))
      position++;
  }

  // Reads decimal digits; values past 2^40 are held at 2^40 so that a long run of digits
  // cannot overflow and is still refused as too large.
  bool readNumber(long long *p_value) {
    const std::size_t start = position;
    long long value = 0;
    while (!at_end() && std::isdigit(static_cast<unsigned char>(text[position]))) {
      value = value * 10 + (text[position] - '0');
      if (value > (1LL << 40))
        value = 1LL << 40;
      position++;
    }
    *p_value = value;
    return position > start;
  }

  static int fail(const char *reason, std::string *p_error) {
    if (p_error)
      *p_error = reason;
    return -1;
  }

  static int succeed(const Dice &dice, Dice *p_dice) {
    if (p_dice)
      *p_dice = dice;
    return 0;
  }

  const std::string &text;
  std::size_t position = 0;
};

} // namespace

Random::Random(std::uint64_t seed_value) : Random(seed_value, 0) {}

Random::Random(std::uint64_t seed_value, std::uint64_t stream) {
  seed(mix64(seed_value ^ mix64(stream)), stream);
}

// The PCG reference seeding: the increment selects the stream (it must be odd), and the
// initial state is stepped in so that the first output already depends on it.
void Random::seed(std::uint64_t initial_state, std::uint64_t sequence) {
  state = 0;
  increment = (sequence << 1u) | 1u;
  getUint32();
  state += initial_state;
  getUint32();
}

// PCG-XSH-RR: advance the linear congruential state, then output a xorshifted high part of
// the old state rotated by its top five bits.
std::uint32_t Random::getUint32() {
  const std::uint64_t old = state;
  state = old * PCG_MULTIPLIER + increment;
  const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(old >> 59u);
  return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

// A value below bound without bias (Lemire's multiply-and-shift): the high half of
// draw * bound is the value; draws whose low half falls in the short first block of 2^32
// are thrown away, and the division that finds that block runs only when one might.
std::uint32_t Random::below(std::uint32_t bound) {
  std::uint64_t product = static_cast<std::uint64_t>(getUint32()) * bound;
  auto low = static_cast<std::uint32_t>(product);
  if (low < bound) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(0u - bound) % bound;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(getUint32()) * bound;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32u);
}

int Random::getInt(int low, int high) {
  if (low > high) {
    const int swap = low;
    low = high;
    high = swap;
  }
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<long long>(high) - low) + 1;
  const std::uint32_t offset =
      span > 0xFFFFFFFFULL ? getUint32() : below(static_cast<std::uint32_t>(span));
  return static_cast<int>(static_cast<long long>(low) + offset);
}

double Random::getDouble() {
  const std::uint64_t high = getUint32();
  const std::uint64_t low = getUint32();
  const std::uint64_t bits = ((high << 32u) | low) >> 11u;
  return static_cast<double>(bits) * (1.0 / 9007199254740992.0); // 2^-53
}

double Random::getDouble(double low, double high) {
  if (low == high)
    return low;
  const double value = low + (high - low) * getDouble();
  // Rounding can land on high; keep the interval half-open.
  return value < high || high < low ? value : low;
}

// Box-Muller: two uniform numbers give a normal one. The first is taken from (0, 1] so the
// logarithm is finite.
double Random::getGaussian(double mean, double deviation) {
  const double radius_draw = 1.0 - getDouble();
  const double angle_draw = getDouble();
  const double normal = std::sqrt(-2.0 * std::log(radius_draw)) * std::cos(TWO_PI * angle_draw);
  return mean + std::fabs(deviation) * normal;
}

int Random::parseDice(const std::string &text, Dice *p_dice, std::string *p_error) {
  return DiceReader(text).read(p_dice, p_error);
}

int Random::roll(const std::string &dice_text) {
  Dice dice{};
  std::string reason;
  if (parseDice(dice_text, &dice, &reason) != 0) {
    error = "'" + dice_text + "': " + reason;
    return 0;
  }
  return roll(dice);
}

int Random::roll(const Dice &dice) {
  if (dice.count < 0 || dice.count > MOST_DICE || dice.sides < 1 || dice.sides > MOST_SIDES) {
    error = "dice out of range";
    return 0;
  }
  const long long highest = static_cast<long long>(dice.count) * dice.sides + dice.modifier;
  const long long lowest = static_cast<long long>(dice.count) + dice.modifier;
  if (highest > INT_MAX || lowest < INT_MIN) {
    error = "the total does not fit an int";
    return 0;
  }
  error.clear();
  long long total = dice.modifier;
  for (int i = 0; i < dice.count; i++)
    total += getInt(1, dice.sides);
  return static_cast<int>(total);
}

std::string Random::saveState() const {
  char text[64];
  std::snprintf(text, sizeof text, "pcg32 %016llx %016llx", static_cast<unsigned long long>(state),
                static_cast<unsigned long long>(increment));
  return text;
}

int Random::loadState(const std::string &text) {
  unsigned long long new_state = 0;
  unsigned long long new_increment = 0;
  int used = 0;
  const bool read = text.size() == 39 && std::sscanf(text.c_str(), "pcg32 %16llx %16llx%n",
                                                     &new_state, &new_increment, &used) == 2;
  if (!read || used != 39 || text[5] != ' ' || text[22] != ' ') {
    error = "not a saved state of this generator";
    return -1;
  }
  for (std::size_t i = 6; i < text.size(); i++) {
    if (i != 22 && !std::isxdigit(static_cast<unsigned char>(text[i]))) {
      error = "not a saved state of this generator";
      return -1;
    }
  }
  if ((new_increment & 1u) == 0) {
    error = "the saved increment is even";
    return -1;
  }
  state = new_state;
  increment = new_increment;
  error.clear();
  return 0;
}

const std::string &Random::getError() const {
  return error;
}

} // namespace zn
