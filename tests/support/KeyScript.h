#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zn_test {

class GameProcess;

// Plays a running game from a small text script of real key steps, one a line:
//   wait-log <seconds> <text>   waits until the game's log holds the text; fails otherwise
//   focus                       finds the game's window and gives it the keyboard
//   down <keysym> / up <keysym> holds or lets go of a key (X keysym names: d, space, Shift_R)
//   press <keysym> <ms>         holds the key for the time
//   sleep <ms>                  waits
//   loop <seconds> [<text>]     repeats the lines up to its "end" until the time has passed,
//   end                         the log holds the text or the game has ended
//   wait-exit <seconds>         waits for the game to end; fails when it still runs
// Blank lines and lines starting with '#' are skipped; leading blanks are ignored.
class KeyScript {
public:
  // Parses the script; check valid() and error().
  explicit KeyScript(const std::string &text);

  // Whether the script parsed; otherwise error() names the line.
  bool valid() const { return error_text.empty(); }
  // What went wrong, with the line number; empty when all went well.
  const std::string &error() const { return error_text; }

  // Plays the script against the game; false with error() set when a step failed.
  bool play(GameProcess &game);

private:
  struct Step {
    int line = 0;
    std::string command;
    std::string key;     // keysym, or the text of wait-log and loop
    double number = 0;   // milliseconds or seconds
    std::size_t end = 0; // the index of a loop's "end"
  };
  bool playRange(GameProcess &game, std::size_t begin, std::size_t end);
  bool playStep(GameProcess &game, const Step &step);
  bool fail(const Step &step, const std::string &what);

  std::vector<Step> steps;
  std::string error_text;
};

} // namespace zn_test
