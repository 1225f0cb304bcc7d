#pragma once

#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <zintar/display/InputSource.h>
#include <zintar/display/KeyDecoder.h>
#include <zintar/display/TerminalKeyState.h>

namespace zn {

/// A key the terminal cannot report and the setting that names its stand-in.
struct StandInSetting {
  int key;          ///< the engine key stood in for
  const char *name; ///< the setting's key, e.g. "terminal_key_right_shift"
};

/// The keys a stand-in can be set for: the Shift and Control keys (a terminal reports
/// neither one alone nor which side) and Pause.
inline constexpr StandInSetting STAND_IN_SETTINGS[] = {
    {LEFT_SHIFT, "terminal_key_left_shift"},
    {RIGHT_SHIFT, "terminal_key_right_shift"},
    {LEFT_CONTROL, "terminal_key_left_control"},
    {RIGHT_CONTROL, "terminal_key_right_control"},
    {PAUSE, "terminal_key_pause"},
};

/// Input from the terminal the game runs in, read raw and without waiting from the
/// terminal session's input: keys, the mouse (SGR reports) and Ctrl+C, which closes the
/// game as closing its window would. Press, hold and release follow TerminalKeyState;
/// keys set as stand-ins arrive as the keys they stand in for. Input is taken in
/// rounds: the first poll of a round reads what the terminal sent, the poll that finds
/// the queue empty ends it.
class TerminalInputSource : public InputSource {
public:
  /// A source with the release time and stand-ins of the settings.
  TerminalInputSource();
  /// A source with the given release time in seconds and stand-ins (terminal key to
  /// the engine key it stands for).
  TerminalInputSource(double release_seconds, const std::map<int, int> &stand_ins);

  /// The stand-ins the settings name (terminal key to engine key); a name that is no
  /// key is logged and skipped.
  static std::map<int, int> standInsFromSettings();

  /// Ready while the terminal session holds a terminal for input.
  bool isReady() const override;
  bool pollInput(InputReport &report) override;
  bool isKeyDown(Key key) const override;
  bool isButtonDown(MouseButton button) const override;
  Vector pointerPosition() const override;
  /// True: Ctrl+C ends the game from any state, a pause included.
  bool closeEndsAWait() const override;

  /// Handles bytes as if the terminal had sent them at time `now` (seconds); what the
  /// engine is to get is queued for pollInput. Used by readRound and by tests.
  void receive(const char *bytes, std::size_t count, double now);
  /// Starts a round at time `now`: releases expired keys and ends a wait for the rest
  /// of an escape sequence that has taken too long. Used by readRound and by tests
  /// (then the polls of the round read nothing from the terminal).
  void beginRound(double now);

private:
  void readRound();
  void handle(const TerminalInput &input);
  void handleMouse(const TerminalInput &input);
  int standInFor(int key) const;
  void queueAll(const std::vector<InputReport> &reports);

  KeyDecoder decoder;
  TerminalKeyState keys;
  std::map<int, int> stand_in_of;
  std::deque<InputReport> queue;
  bool round_open = false;
  double now_seconds = 0;
  /// When the bytes of an incomplete sequence started waiting; negative when none wait.
  double pending_since = -1;
  std::array<bool, 3> buttons = {{false, false, false}};
  Vector pointer;
};

} // namespace zn
