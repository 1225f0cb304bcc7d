#pragma once

#include <string>

#include <zintar/display/EventKeyboard.h>

namespace zn {

/// A key with the modifiers held with it, as the fullscreen_toggle_key setting names it.
struct KeyChord {
  int key = UNDEFINED_KEY; ///< the engine key; UNDEFINED_KEY for none
  bool alt = false;        ///< Alt held
  bool control = false;    ///< Control held
  bool shift = false;      ///< Shift held
};

/// Parses a key chord: modifiers "alt", "ctrl" (or "control") and "shift", each at
/// most once, joined by '+' before a key name KeyDecoder::keyFromName knows, in any
/// case ("alt+enter", "ctrl+shift+f", "f11"). "none" is a chord without a key. False
/// for anything else.
bool parseKeyChord(const std::string &text, KeyChord &chord);

/// The chord the fullscreen_toggle_key setting names; for a setting that names none, one
/// warning in the log and a chord without a key (nothing toggles full screen).
KeyChord fullscreenToggleChord();

} // namespace zn
