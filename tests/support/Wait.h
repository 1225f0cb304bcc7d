#pragma once

#include <functional>

namespace zn_test {

// Polls the condition every poll_ms until it holds or timeout_ms has passed; true when
// it held (it is asked once more at the deadline).
bool waitUntil(const std::function<bool()> &condition, int timeout_ms = 5000, int poll_ms = 2);

// The same with the limit in seconds, polling every 50 ms: for a whole program under test,
// whose log or exit is looked at.
inline bool waitSeconds(const std::function<bool()> &condition, double seconds) {
  return waitUntil(condition, static_cast<int>(seconds * 1000), 50);
}

} // namespace zn_test
