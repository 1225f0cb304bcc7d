// Records a game of Torv played from a key script: the game runs in a window on a private
// X server, the script's keys reach it as real X key events (XTest), and the game writes
// its recording (record_input). The recording is then replayed in the memory backend to
// show what it reaches: floors, enemies, lives, and the frames where the head-up display
// changed. Usage: torv_record <script> <out.rec> [<folder for the game's logs>]

#include "support/GameProcess.h"
#include "support/KeyScript.h"
#include "support/TestPaths.h"
#include "support/TorvReplay.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

std::string absolute(const std::string &path) {
  char *resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr)
    return path;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// The row of the grid that holds the text, or "".
std::string rowWith(const zn_test::LoggedFrame &frame, const std::string &text) {
  for (const std::string &row : frame.rows)
    if (row.find(text) != std::string::npos)
      return row;
  return "";
}

// Prints each frame at which the row holding the label changes.
void reportRowChanges(const zn_test::FrameLog &frames, const std::string &label) {
  std::string last;
  for (const zn_test::LoggedFrame &frame : frames.frames) {
    const std::string row = rowWith(frame, label);
    if (row != last && !row.empty())
      std::printf("  frame %lld: %s\n", frame.number, row.c_str());
    last = row;
  }
}

void reportLogLines(const std::string &log, const std::string &tag) {
  std::size_t at = 0;
  while ((at = log.find(tag, at)) != std::string::npos) {
    const std::size_t end = log.find('\n', at);
    std::printf("  %s\n", log.substr(at, end - at).c_str());
    at = end;
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <script> <out.rec> [<log folder>]\n", argv[0]);
    return 2;
  }
  zn_test::KeyScript script(zn_test::readFile(argv[1]));
  if (!script.valid()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], script.error().c_str());
    return 2;
  }
  if (!zn_test::writeFile(argv[2], "")) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 2;
  }
  const std::string recording = absolute(argv[2]);

  zn_test::PrivateXvfb display;
  if (display.name().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  zn_test::GameOptions options;
  options.display = display.name();
  options.config_before = "record_input:" + recording + ",frame_log:../frames.txt,";
  zn_test::GameProcess game(options);
  const bool played = game.launched() && script.play(game);
  if (!played)
    std::fprintf(stderr, "the script stopped: %s\n", script.error().c_str());
  if (!game.waitForExit(30)) {
    std::fprintf(stderr, "the game did not end; it is stopped\n");
    return 1;
  }
  const std::string recorded_frames = zn_test::readFile(game.dir() + "/frames.txt");
  if (argc > 3) {
    zn_test::writeFile(std::string(argv[3]) + "/recorded.log", game.log());
    zn_test::writeFile(std::string(argv[3]) + "/recorded-frames.txt", recorded_frames);
  }

  const zn_test::TorvRun replay = zn_test::replayTorv(recording, "", true);
  const zn_test::FrameLog recorded = zn_test::readFrameLog(recorded_frames, 0);
  const std::string difference =
      zn_test::compareFrameLogs("recorded run", recorded, "replay", replay.frames);
  std::printf("%s: %zu frames recorded, replay %s (exit %d)%s%s\n", recording.c_str(),
              recorded.hash_lines.size(), replay.finished ? "ended" : "did not end",
              replay.exit_code, difference.empty() ? ", same frames" : "; ", difference.c_str());
  std::printf("floors reached: %d, enemies spawned: %d\n", zn_test::floorReached(replay.log),
              zn_test::countOf(replay.log, "new enemy spawned"));
  reportLogLines(replay.log, "floor count");
  reportLogLines(replay.log, "lives :");
  for (const char *label : {"points", "atk", "drblty"})
    reportRowChanges(replay.frames, label);
  if (argc > 3) {
    zn_test::writeFile(std::string(argv[3]) + "/replay.log", replay.log);
    zn_test::writeFile(std::string(argv[3]) + "/replay-frames.txt",
                       zn_test::readFile(replay.dir + "/frames.txt"));
  }
  return played && difference.empty() && replay.exit_code == 0 ? 0 : 1;
}
