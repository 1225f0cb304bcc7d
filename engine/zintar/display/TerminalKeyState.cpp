/*
 * Tracks which keys count as held and appends press and release reports to the vector each caller
 * passes in. typed handles keys known only by their bytes: they repeat, and they expire through
 * beginRound. pressed and released handle keys whose releases the terminal reports, and such keys
 * never expire.
 */
#include <zintar/display/TerminalKeyState.h>

namespace zn {

TerminalKeyState::TerminalKeyState(double release_seconds) : release_time(release_seconds) {}

InputReport TerminalKeyState::report(InputKind kind, int key) {
  InputReport made;
  made.kind = kind;
  made.key = key;
  made.source_code = key;
  return made;
}

// Expired keys are collected first and released afterwards, because release erases from the map
// being walked.
void TerminalKeyState::beginRound(double now, std::vector<InputReport> &out) {
  std::vector<int> expired;
  for (auto &entry : held) {
    Held &state = entry.second;
    if (state.reported_release)
      continue;
    // Example: with a release time of 0.5 s and the last byte at 1.0 s, a round at 1.6 s releases
    // the key, while a round at 1.4 s keeps it.
    if (now - state.last_byte > release_time)
      expired.push_back(entry.first);
  }
  for (int key : expired)
    release(key, out);
}

// A byte of a key already held marks it repeating and refreshes its time, but produces no new
// press.
void TerminalKeyState::typed(int key, double now, std::vector<InputReport> &out) {
  auto found = held.find(key);
  if (found != held.end()) {
    found->second.repeating = true;
    found->second.last_byte = now;
    return;
  }
  // Terminals repeat only the last key typed: another key's byte ends any repeat.
  std::vector<int> others;
  for (const auto &entry : held)
    if (!entry.second.reported_release)
      others.push_back(entry.first);
  for (int other : others)
    release(other, out);
  Held state;
  state.last_byte = now;
  held[key] = state;
  out.push_back(report(InputKind::KEY_PRESS, key));
}

void TerminalKeyState::pressed(int key, std::vector<InputReport> &out) {
  auto found = held.find(key);
  // A key first seen through bytes stops expiring once the terminal reports it down.
  if (found != held.end()) {
    found->second.reported_release = true;
    return;
  }
  Held state;
  state.reported_release = true;
  held[key] = state;
  out.push_back(report(InputKind::KEY_PRESS, key));
}

// A release for a key not held reports nothing, so duplicate releases are dropped.
void TerminalKeyState::released(int key, std::vector<InputReport> &out) {
  if (held.count(key) != 0)
    release(key, out);
}

void TerminalKeyState::releaseAll(std::vector<InputReport> &out) {
  // The loop always takes the first entry, because each release erases it.
  while (!held.empty())
    release(held.begin()->first, out);
}

bool TerminalKeyState::isDown(int key) const {
  const auto found = held.find(key);
  if (found == held.end())
    return false;
  const Held &state = found->second;
  return state.reported_release || state.repeating;
}

void TerminalKeyState::release(int key, std::vector<InputReport> &out) {
  held.erase(key);
  out.push_back(report(InputKind::KEY_RELEASE, key));
}

} // namespace zn
