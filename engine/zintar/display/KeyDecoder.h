#pragma once

#include <cstddef>
#include <string>

#include <zintar/display/EventKeyboard.h>
#include <zintar/display/EventMouse.h>

namespace zn {

/// What one decoded piece of terminal input is.
enum class TerminalInputType : int {
  KEY,         ///< a key of the engine's table
  MOUSE,       ///< an SGR mouse report
  INTERRUPT,   ///< Ctrl+C
  SUSPEND,     ///< Ctrl+Z sent as a key report (the kitty protocol)
  KITTY_REPLY, ///< the terminal answered the kitty keyboard protocol query
  IGNORED,     ///< a complete sequence or byte that means nothing to the engine
};

/// What happened to a key, as far as the terminal tells.
enum class KeyPhase : int {
  TYPED,   ///< a byte arrived: a press or one of its repeats, the terminal does not say
  PRESS,   ///< the key went down (kitty protocol)
  REPEAT,  ///< the key is still down and repeats (kitty protocol)
  RELEASE, ///< the key came up (kitty protocol)
};

/// What a mouse report says.
enum class MousePhase : int {
  BUTTON_DOWN, ///< a button went down
  BUTTON_UP,   ///< a button came up
  MOTION,      ///< the pointer moved (with or without a button held)
};

/// One decoded piece of terminal input.
struct TerminalInput {
  /// What it is.
  TerminalInputType type = TerminalInputType::IGNORED;
  /// The engine key (KEY only).
  int key = UNDEFINED_KEY;
  /// Press, repeat or release (KEY only).
  KeyPhase phase = KeyPhase::TYPED;
  /// The button concerned (MOUSE only; UNDEFINED_MOUSE_BUTTON for motion without one).
  MouseButton button = UNDEFINED_MOUSE_BUTTON;
  /// What the mouse did (MOUSE only).
  MousePhase mouse = MousePhase::MOTION;
  /// The terminal cell of the pointer, counted from 0 at the top-left (MOUSE only).
  int column = 0;
  /// The terminal row of the pointer, counted from 0 (MOUSE only).
  int row = 0;
};

/// Turns the bytes a terminal sends into keys of the engine's table and mouse reports:
/// plain bytes, the escape sequences of xterm-like terminals and the Linux console, kitty
/// keyboard protocol reports (CSI ... u, with press, repeat and release) and SGR mouse
/// reports (CSI < b ; x ; y M/m). Bytes are fed as they arrive; a sequence cut between
/// two reads waits for its rest.
class KeyDecoder {
public:
  /// Appends bytes read from the terminal.
  void feed(const char *bytes, std::size_t count);

  /// Takes the next complete piece of input into `input`; false when what is left is
  /// empty or an incomplete sequence.
  bool next(TerminalInput &input);

  /// Whether bytes of an incomplete sequence are waiting (a lone Escape, for instance).
  bool hasPending() const;

  /// Ends the wait for the rest of a sequence: a lone Escape becomes the Escape key
  /// (returned in `input`, true); any other incomplete bytes are dropped (false).
  bool flushPending(TerminalInput &input);

  /// The engine key a name stands for in the settings: a letter or digit ("a", "7"),
  /// "space", "tab", "enter", "escape", "backspace", "up", "down", "left", "right" or
  /// "f1" .. "f12", in any case. UNDEFINED_KEY for anything else.
  static int keyFromName(const std::string &name);

private:
  /// Decodes from the front of the buffer; the number of bytes used, 0 when incomplete.
  std::size_t decodeFront(TerminalInput &input) const;
  std::size_t decodeEscape(TerminalInput &input) const;
  std::size_t decodeCsi(std::size_t start, TerminalInput &input) const;
  std::size_t decodeSs3(TerminalInput &input) const;

  std::string buffer;
};

} // namespace zn
