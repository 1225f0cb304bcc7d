/*
 * Runs Torv through GameProcess with replay settings and reads back the frame log it writes.
 * replayTorv builds the settings string, waits for the game to end, and collects its exit code,
 * log, standard error and frames. readFrameLog splits the log into frames, each a "frame N HASH"
 * line optionally followed by a fixed number of grid rows. compareFrameLogs looks only at the hash
 * lines; floorReached and countOf search log text.
 */
#include "support/TorvReplay.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

namespace zn_test {

// The loop keeps going after a match, so the last frame with the number wins.
const LoggedFrame *FrameLog::find(long long number) const {
  const LoggedFrame *p_found = nullptr;
  for (const LoggedFrame &frame : frames)
    if (frame.number == number)
      p_found = &frame;
  return p_found;
}

FrameLog readFrameLog(const std::string &text, int rows_per_frame) {
  FrameLog log;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // rfind at position 0 is a prefix test for "frame ".
    if (line.rfind("frame ", 0) != 0)
      continue; // only a torn last line can get here
    LoggedFrame frame;
    std::istringstream words(line.substr(6));
    // "frame 12 ab34" gives number 12 and hash "ab34".
    words >> frame.number >> frame.hash;
    log.hash_lines.push_back(line);
    // The next rows_per_frame lines are the grid; a log cut short gives the last frame fewer rows.
    for (int row = 0; row < rows_per_frame && std::getline(lines, line); row++)
      frame.rows.push_back(line);
    log.frames.push_back(std::move(frame));
  }
  return log;
}

TorvRun replayTorv(const std::string &recording, const std::string &display, bool text,
                   double timeout_seconds, const std::string &settings) {
  GameOptions options;
  options.display = display;
  // The caller's settings precede the replay's own items; an empty display picks the memory
  // backend, otherwise the window backend.
  options.config_before = settings + "display_backend:" + (display.empty() ? "memory" : "window") +
                          ",replay_input:" + recording + ",frame_log:../frames.txt," +
                          (text ? "frame_log_text:true," : "");
  GameProcess game(options);
  TorvRun run;
  run.dir = game.dir();
  run.wave_path = game.wavePath();
  if (!game.launched())
    return run;
  run.finished = game.waitForExit(timeout_seconds);
  // The exit code is set only when the game ended within the time and exited normally.
  if (run.finished && WIFEXITED(game.exitStatus()))
    run.exit_code = WEXITSTATUS(game.exitStatus());
  run.log = game.log();
  run.errors = game.errors();
  // The log is written as ../frames.txt relative to the run folder, hence read from the game's
  // folder; rows are parsed only with text.
  run.frames = readFrameLog(readFile(game.dir() + "/frames.txt"), text ? TORV_ROWS : 0);
  return run;
}

std::string compareFrameLogs(const std::string &name_a, const FrameLog &a,
                             const std::string &name_b, const FrameLog &b) {
  // Grid rows are not compared; the first differing line is reported with a 1-based number.
  const std::size_t common = std::min(a.hash_lines.size(), b.hash_lines.size());
  for (std::size_t i = 0; i < common; i++) {
    if (a.hash_lines[i] != b.hash_lines[i])
      return "line " + std::to_string(i + 1) + " differs: " + name_a + " has \"" + a.hash_lines[i] +
             "\", " + name_b + " has \"" + b.hash_lines[i] + "\"";
  }
  // Logs that agree line for line but differ in length are reported by their frame counts.
  if (a.hash_lines.size() != b.hash_lines.size())
    return name_a + " has " + std::to_string(a.hash_lines.size()) + " frames, " + name_b + " has " +
           std::to_string(b.hash_lines.size());
  return "";
}

int floorReached(const std::string &log) {
  int floor = 0;
  const std::string tag = "floor count ";
  // atoi stops at the first non-digit after the tag; the maximum over all tags is kept.
  for (std::size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1))
    floor = std::max(floor, std::atoi(log.c_str() + at + tag.size()));
  return floor;
}

int countOf(const std::string &text, const std::string &needle) {
  int count = 0;
  // Searching again from at + 1 counts overlapping matches: "aa" occurs twice in "aaa".
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    count++;
  return count;
}

} // namespace zn_test
