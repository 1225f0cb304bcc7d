/*
 * Turns a setting's text such as "ctrl+shift+f" into a KeyChord. parseKeyChord lowercases the
 * text, reads each piece ending in '+' as a modifier and the last piece as a key name.
 * fullscreenToggleChord applies it to the fullscreen_toggle_key setting and falls back to a
 * keyless chord when parsing fails.
 */
#include <zintar/display/KeyChord.h>

#include <cctype>

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/KeyDecoder.h>

namespace zn {

bool parseKeyChord(const std::string &text, KeyChord &chord) {
  std::string lower = text;
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  KeyChord parsed;
  // Compared after lowercasing, so "NONE" and "None" also give the empty chord.
  if (lower == "none") {
    chord = parsed;
    return true;
  }
  std::size_t start = 0;
  // Each '+' closes one modifier piece; for "ctrl+shift+f" the pieces are "ctrl" and "shift", and
  // the key name starts after the last '+' at index 11, giving "f".
  for (std::size_t plus = lower.find('+'); plus != std::string::npos;
       start = plus + 1, plus = lower.find('+', start)) {
    const std::string modifier = lower.substr(start, plus - start);
    bool *p_flag = modifier == "alt"                             ? &parsed.alt
                   : modifier == "ctrl" || modifier == "control" ? &parsed.control
                   : modifier == "shift"                         ? &parsed.shift
                                                                 : nullptr;
    // An empty piece ("+f", "alt++"), an unknown word or a repeated modifier ("alt+alt+x") rejects
    // the whole text.
    if (p_flag == nullptr || *p_flag)
      return false;
    *p_flag = true;
  }
  parsed.key = KeyDecoder::keyFromName(lower.substr(start));
  if (parsed.key == UNDEFINED_KEY)
    return false;
  // The chord is written only on success, so a failed parse leaves the caller's chord as it was.
  chord = parsed;
  return true;
}

KeyChord fullscreenToggleChord() {
  const std::string toggle = Config::getInstance().getFullscreenToggleKey();
  KeyChord chord;
  if (!parseKeyChord(toggle, chord)) {
    LogManager::getInstance().writeLog(
        "DisplayManager::startUp(): Warning! fullscreen_toggle_key:%s is not a key "
        "(e.g. alt+enter, ctrl+shift+f, f11 or none); no key toggles full screen.",
        toggle.c_str());
    return KeyChord();
  }
  return chord;
}

} // namespace zn
