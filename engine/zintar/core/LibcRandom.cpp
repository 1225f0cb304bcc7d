#include <zintar/core/LibcRandom.h>

namespace zn {

LibcRandom::LibcRandom() {
  seed(1);
}

void LibcRandom::seed(unsigned int new_seed) {
  std::int32_t word = static_cast<std::int32_t>(new_seed == 0 ? 1 : new_seed);
  state[0] = word;
  // word = 16807 * word mod (2^31 - 1), without overflow (Schrage's method).
  for (int i = 1; i < DEGREE; i++) {
    const std::int32_t high = word / 127773;
    const std::int32_t low = word % 127773;
    word = 16807 * low - 2836 * high;
    if (word < 0)
      word += 2147483647;
    state[i] = word;
  }
  front = SEPARATION;
  rear = 0;
  for (int i = 0; i < 10 * DEGREE; i++)
    next();
}

int LibcRandom::next() {
  // Unsigned, so that the sum wraps as the C library's does.
  const std::uint32_t sum =
      static_cast<std::uint32_t>(state[front]) + static_cast<std::uint32_t>(state[rear]);
  state[front] = static_cast<std::int32_t>(sum);
  front = (front + 1) % DEGREE;
  rear = (rear + 1) % DEGREE;
  return static_cast<int>(sum >> 1);
}

} // namespace zn
