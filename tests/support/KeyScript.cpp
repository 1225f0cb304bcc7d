/*
 * Parses a key script into a flat list of steps, where each loop step records the index of its
 * matching end, then plays that list against a GameProcess. Parsing stops at the first unreadable
 * line. playRange walks a span of steps and calls itself for a loop's body, while playStep carries
 * out a single step. The first failing step stops play, and fail() leaves its message in
 * error_text.
 */
#include "support/KeyScript.h"

#include "support/GameProcess.h"
#include "support/Wait.h"

#include <chrono>
#include <sstream>
#include <thread>

namespace zn_test {

namespace {

void sleepMs(double ms) {
  // The fraction of a millisecond is dropped: 2.9 waits 2 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(ms)));
}

// The rest of the line after the stream's position, without its leading blanks.
std::string restOf(std::istringstream &words) {
  std::string rest;
  std::getline(words, rest);
  // Only leading spaces and tabs are removed; trailing blanks stay part of the text.
  const std::size_t first = rest.find_first_not_of(" \t");
  return first == std::string::npos ? "" : rest.substr(first);
}

} // namespace

KeyScript::KeyScript(const std::string &text) {
  std::istringstream lines(text);
  std::string line;
  std::vector<std::size_t> open_loops;
  int number = 0;
  // Parsing stops at the first error, so error_text names that line.
  while (error_text.empty() && std::getline(lines, line)) {
    number++;
    std::istringstream words(line);
    Step step;
    step.line = number;
    // A blank line fails this read and is skipped, as is any line whose first word starts with
    // '#'.
    if (!(words >> step.command) || step.command[0] == '#')
      continue;
    const std::string &command = step.command;
    bool ok = true;
    if (command == "down" || command == "up")
      ok = static_cast<bool>(words >> step.key);
    else if (command == "press")
      ok = static_cast<bool>(words >> step.key >> step.number);
    else if (command == "sleep" || command == "wait-exit")
      ok = static_cast<bool>(words >> step.number);
    else if (command == "wait-log")
      ok = static_cast<bool>(words >> step.number) && !(step.key = restOf(words)).empty();
    else if (command == "loop") {
      ok = static_cast<bool>(words >> step.number);
      step.key = restOf(words);
      // The loop's index is the size before it is pushed below; the stack pairs each end with the
      // nearest open loop.
      open_loops.push_back(steps.size());
    } else if (command == "end") {
      ok = !open_loops.empty();
      if (ok) {
        // The loop records the index this end step will take once it is pushed.
        steps[open_loops.back()].end = steps.size();
        open_loops.pop_back();
      }
    } else if (command != "focus")
      ok = false;
    if (!ok)
      error_text = "script line " + std::to_string(number) + ": cannot read \"" + line + "\"";
    steps.push_back(step);
  }
  // An unclosed loop is reported at the loop's own line.
  if (error_text.empty() && !open_loops.empty())
    error_text =
        "script line " + std::to_string(steps[open_loops.back()].line) + ": loop without end";
}

bool KeyScript::play(GameProcess &game) {
  return valid() && playRange(game, 0, steps.size());
}

bool KeyScript::playRange(GameProcess &game, std::size_t begin, std::size_t end) {
  for (std::size_t index = begin; index < end; index++) {
    const Step &step = steps[index];
    if (step.command != "loop") {
      if (!playStep(game, step))
        return false;
      continue;
    }
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(step.number * 1000));
    // All three conditions are checked before each pass only, so a body that has started runs to
    // its end even past the deadline.
    while (std::chrono::steady_clock::now() < until && !game.exited() &&
           (step.key.empty() || !game.logHas(step.key))) {
      if (!playRange(game, index + 1, step.end))
        return false;
    }
    // Skips the body and its end: with a loop at 2 and its end at 5, the body is steps 3 and 4 and
    // play resumes at 6.
    index = step.end;
  }
  return true;
}

bool KeyScript::playStep(GameProcess &game, const Step &step) {
  const std::string &command = step.command;
  if (command == "end")
    return true;
  if (command == "sleep") {
    sleepMs(step.number);
    return true;
  }
  if (command == "focus")
    return game.focusWindow() || fail(step, "the game's window was not found");
  if (command == "wait-log")
    return (waitSeconds([&] { return game.logHas(step.key) || game.exited(); }, step.number) &&
            game.logHas(step.key)) ||
           fail(step, "the log never showed \"" + step.key + "\"");
  if (command == "wait-exit")
    return game.waitForExit(step.number) || fail(step, "the game still runs");
  // A key step against a game that has ended is no fault: the game may end by itself.
  if (game.exited())
    return true;
  if (command == "down")
    return game.keyDown(step.key) || fail(step, "key " + step.key + " not sent");
  if (command == "up")
    return game.keyUp(step.key) || fail(step, "key " + step.key + " not sent");
  // Only press remains here, because the parser accepts no other command.
  return game.press(step.key, static_cast<int>(step.number)) ||
         fail(step, "key " + step.key + " not sent");
}

bool KeyScript::fail(const Step &step, const std::string &what) {
  error_text = "script line " + std::to_string(step.line) + " (" + step.command + "): " + what;
  return false;
}

} // namespace zn_test
