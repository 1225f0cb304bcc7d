/*
 * Polls a condition against a steady-clock deadline, which changes to the system clock do not
 * move.
 */
#include "support/Wait.h"

#include <chrono>
#include <thread>

namespace zn_test {

bool waitUntil(const std::function<bool()> &condition, int timeout_ms, int poll_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return condition();
    // The sleep can carry the wait past timeout_ms by up to poll_ms before the final check.
    std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
  }
  return true;
}

} // namespace zn_test
