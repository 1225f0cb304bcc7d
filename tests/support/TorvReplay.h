#pragma once

#include "support/GameProcess.h"

#include <map>
#include <string>
#include <vector>

namespace zn_test {

// One presented frame as the frame log wrote it.
struct LoggedFrame {
  long long number = -1;
  std::string hash;
  // The grid's rows, when the log was written with frame_log_text.
  std::vector<std::string> rows;
};

// A frame log read back: its frames in order, and the "frame N HASH" lines alone.
struct FrameLog {
  std::vector<LoggedFrame> frames;
  std::vector<std::string> hash_lines;
  // The last frame presented with the number (a pause presents a second one), or null.
  const LoggedFrame *find(long long number) const;
};

// Reads a frame log; rows_per_frame is the grid's height when it holds the text, else 0.
FrameLog readFrameLog(const std::string &text, int rows_per_frame);

// The grid's size in Torv's settings (run/zn-config.txt).
constexpr int TORV_COLUMNS = 100;
constexpr int TORV_ROWS = 36;

// What a run of Torv left behind once it ended.
struct TorvRun {
  bool finished = false; // started and ended by itself within the time
  int exit_code = -1;
  std::string dir;       // the run's folder, kept for diagnostics
  std::string log;       // the game's log
  std::string errors;    // its standard error
  std::string wave_path; // the sound it played (OpenAL's wave-file driver)
  FrameLog frames;
};

// Replays a recording of Torv: with display empty in the memory backend (no X server),
// otherwise in a window on that display. With text the frame log holds every grid.
// settings ("key:value," items) come before the replay's own.
TorvRun replayTorv(const std::string &recording, const std::string &display, bool text,
                   double timeout_seconds = 120, const std::string &settings = "");

// Compares two frame logs line by line; empty when they are the same, otherwise a short
// account naming the first frame that differs.
std::string compareFrameLogs(const std::string &name_a, const FrameLog &a,
                             const std::string &name_b, const FrameLog &b);

// The highest "floor count N" in a game's log (0 when none).
int floorReached(const std::string &log);

// How often the text stands in the other.
int countOf(const std::string &text, const std::string &needle);

} // namespace zn_test
