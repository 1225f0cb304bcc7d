#pragma once

#include <string>

namespace zn {

/// The game's hold on the terminal it runs in, one per process. While it is held the
/// terminal shows the alternate screen with the cursor hidden and reports the mouse;
/// input is raw and non-blocking (Ctrl+C arrives as a byte, Ctrl+Z still suspends);
/// standard error goes to the log. The terminal is given back as it was on end(), at
/// exit, on SIGINT, SIGTERM and SIGHUP and on a crash signal (which then take their
/// usual course), and for a suspend (SIGTSTP); SIGCONT takes it again.
class TerminalSession {
public:
  /// Takes the terminal: `input_fd` and `output_fd` are its two ends (raw mode only
  /// when the input is a terminal), `log_fd` receives standard error (-1: /dev/null).
  /// Asks whether the terminal speaks the kitty keyboard protocol. 0, or -1 when
  /// already held.
  static int begin(int input_fd, int output_fd, int log_fd);
  /// Gives the terminal back as it was; nothing when not held.
  static void end();

  /// Whether the terminal is held.
  static bool isActive();
  /// Whether input comes from a terminal in raw mode.
  static bool ownsInput();
  /// The descriptor input is read from (-1 when not held).
  static int inputFd();

  /// Turns on the kitty keyboard protocol's reports of presses, repeats and releases
  /// of every key (after the terminal answered the query); undone on end().
  static void enableKittyKeyboard();
  /// Whether the kitty keyboard protocol is on.
  static bool kittyKeyboard();

  /// Whether the terminal was resized or taken again since the last call (then the
  /// whole screen is to be drawn anew).
  static bool takeRedrawRequest();
  /// The terminal's size in cells; false when the output is not a terminal.
  static bool getSize(int &columns, int &rows);

  /// Writes all the bytes to the terminal in as few writes as it takes; false on an error.
  static bool write(const std::string &bytes);
};

} // namespace zn
