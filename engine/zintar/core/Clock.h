#pragma once

namespace zn {

/// Stopwatch in microseconds on the monotonic clock of the platform layer.
class Clock {
public:
  /// Starts measuring from now.
  Clock();

  /// Microseconds since the last delta (or construction); restarts from now.
  long int delta();

  /// Microseconds since the last delta (or construction); changes nothing.
  long int split() const;

private:
  long long previous_time;
};

} // namespace zn
