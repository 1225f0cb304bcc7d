// The recording reader: input replayed from a file. Any text is either refused with
// an error naming a line that exists, or read into entries that are in frame order
// and that read back the same when written out again in the format.

#include <cmath>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include <zintar/core/Recording.h>

using zn_fuzz::require;

namespace {

// Indexed by entry.action and entry.button, so their order must give back the same numbers when
// the written text is parsed again.
const char *const KEY_ACTIONS[] = {"pressed", "released", "down"};
const char *const MOUSE_ACTIONS[] = {"clicked", "pressed", "moved"};
const char *const BUTTONS[] = {"left", "right", "middle"};

// Builds the part of an entry's line after its frame number; a negative button is written as
// "none", and "%.9g" prints enough digits for a float to read back exactly, which sameEntry's
// exact comparison needs.
std::string input(const zn::RecordEntry &entry) {
  char text[160];
  if (entry.kind == zn::RecordKind::KEY)
    std::snprintf(text, sizeof(text), "key %s %d", KEY_ACTIONS[entry.action], entry.key);
  else if (entry.kind == zn::RecordKind::MOUSE)
    std::snprintf(text, sizeof(text), "mouse %s %s %.9g %.9g", MOUSE_ACTIONS[entry.action],
                  entry.button < 0 ? "none" : BUTTONS[entry.button],
                  static_cast<double>(entry.position.getX()),
                  static_cast<double>(entry.position.getY()));
  else
    std::snprintf(text, sizeof(text), "close");
  return text;
}

// Rebuilds the whole format: the header line, the seed line, then one line per entry, for example
// "12 time 500" for a time entry at frame 12 with value 500.
std::string written(const zn::RecordedRun &run) {
  std::string text = "zintar-recording 1\nseed " + std::to_string(run.seed) + "\n";
  for (const zn::RecordEntry &entry : run.entries) {
    text += std::to_string(entry.frame) + " ";
    switch (entry.kind) {
    case zn::RecordKind::TIME:
      text += "time " + std::to_string(entry.value);
      break;
    case zn::RecordKind::RESUME:
      text += "resume";
      break;
    case zn::RecordKind::END:
      text += "end";
      break;
    // Key, mouse and close entries; a paused one gets "paused " before its text.
    default:
      text += (entry.paused ? "paused " : "") + input(entry);
    }
    text += "\n";
  }
  return text;
}

// Float fields are compared exactly, since a round trip must reproduce them bit for bit.
bool sameEntry(const zn::RecordEntry &a, const zn::RecordEntry &b) {
  return a.frame == b.frame && a.kind == b.kind && a.paused == b.paused && a.action == b.action &&
         a.key == b.key && a.button == b.button && a.position.getX() == b.position.getX() &&
         a.position.getY() == b.position.getY() && a.value == b.value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  zn_fuzz::startLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text = zn_fuzz::asText(data, size);
  zn::RecordedRun run;
  std::string error;
  if (zn::Recording::parse(text, run, error) != 0) {
    require(error.rfind("line ", 0) == 0, "a refusal names its line");
    long lines = 1;
    for (char c : text)
      lines += c == '\n';
    // Skips the five characters of "line "; lines counts newlines plus one, and lines + 1 also
    // admits the line after a trailing newline, so "abc\n" allows 1 to 3.
    require(std::atol(error.c_str() + 5) >= 1 && std::atol(error.c_str() + 5) <= lines + 1,
            "the line named exists");
    return 0;
  }
  for (std::size_t i = 1; i < run.entries.size(); i++)
    require(run.entries[i - 1].frame <= run.entries[i].frame, "entries are in frame order");
  for (const zn::RecordEntry &entry : run.entries)
    require(std::isfinite(entry.position.getX()) && std::isfinite(entry.position.getY()),
            "positions are finite");
  // error is reused; it is only read when the first parse fails.
  zn::RecordedRun again;
  require(zn::Recording::parse(written(run), again, error) == 0, "what was read writes back");
  require(again.seed == run.seed && again.entries.size() == run.entries.size(),
          "written back, it reads the same");
  for (std::size_t i = 0; i < run.entries.size(); i++)
    require(sameEntry(run.entries[i], again.entries[i]), "every entry reads back the same");
  return 0;
}
