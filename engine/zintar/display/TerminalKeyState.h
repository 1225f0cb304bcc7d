#pragma once

#include <map>
#include <vector>

#include <zintar/display/InputSource.h>

namespace zn {

/// Which keys count as held when the terminal tells only part of the story. With the
/// kitty keyboard protocol the terminal reports presses and releases and they are
/// taken as they come. Otherwise a key is pressed on its first byte, counts as held
/// once the terminal's repeats of it (further bytes) come, and is released once no byte
/// of it has come within the release time. A tap is thus a press and, after the release
/// time, a release, never held: the same events as a window gives for a key pressed
/// and released between two frames. Only one key repeats at a time, so a byte of
/// another key releases a key held that way.
///
/// Time is given by the caller in seconds and input is taken in rounds (one per
/// frame): a round begins with beginRound, which releases what has expired.
class TerminalKeyState {
public:
  /// A state with no key held; keys without repeats are released after
  /// `release_seconds`.
  explicit TerminalKeyState(double release_seconds);

  /// Starts a round of input at `now`: releases keys whose time is up, appending the
  /// releases to `out`.
  void beginRound(double now, std::vector<InputReport> &out);

  /// A byte of a key arrived at `now` (no release will be reported): a press or a repeat.
  void typed(int key, double now, std::vector<InputReport> &out);
  /// The terminal reported that the key went down (or repeats, which is the same).
  void pressed(int key, std::vector<InputReport> &out);
  /// The terminal reported that the key came up.
  void released(int key, std::vector<InputReport> &out);
  /// Releases every key held (the terminal was left or lost).
  void releaseAll(std::vector<InputReport> &out);

  /// Whether the key counts as held now: reported down, or repeating.
  bool isDown(int key) const;

private:
  /// How a held key was pressed and when its last byte came.
  struct Held {
    bool reported_release = false; ///< the terminal reports its release
    bool repeating = false;        ///< a repeat has come since the press
    double last_byte = 0;          ///< time of its last byte
  };

  void release(int key, std::vector<InputReport> &out);
  static InputReport report(InputKind kind, int key);

  double release_time;
  std::map<int, Held> held;
};

} // namespace zn
