// Records a game of the real Torv played in a window with real X key events, then replays
// the recording twice in the memory backend and once in a window: every run must present
// the same frames, frame number by frame number, as the recorded one.

#include "support/GameProcess.h"
#include "support/KeyScript.h"
#include "support/TestPaths.h"
#include "support/TorvReplay.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Start, hold D into the next room, two strokes, the pause and a resume with X, then Q.
const char *const SESSION = R"(
wait-log 30 Pause enabled
focus
sleep 300
press p 300
down d
wait-log 40 floor count 1
up d
press space 80
sleep 400
press space 80
sleep 400
press Shift_R 150
sleep 700
press x 150
sleep 500
press q 150
wait-exit 15
)";

// Keeps a run's frame log among the build's artifacts, so a failure can be looked into.
void keep(const std::string &name, const std::string &from) {
  const std::string folder = zn_test::binaryDir() + "/artifacts/replay";
  mkdir((zn_test::binaryDir() + "/artifacts").c_str(), 0755);
  mkdir(folder.c_str(), 0755);
  zn_test::writeFile(folder + "/" + name, zn_test::readFile(from));
}

} // namespace

TEST(SerialReplay, RecordedGameReplaysToTheSameFramesInMemoryAndInAWindow) {
  zn_test::PrivateXvfb display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::string folder = zn_test::makeTempDir();
  const std::string recording = folder + "/session.rec";

  zn_test::GameOptions options;
  options.display = display.name();
  options.config_before = "record_input:" + recording + ",frame_log:../frames.txt,";
  zn_test::FrameLog recorded;
  std::string recorded_frames_path;
  {
    zn_test::GameProcess game(options);
    ASSERT_TRUE(game.launched());
    zn_test::KeyScript script(SESSION);
    ASSERT_TRUE(script.play(game)) << script.error() << "\n" << game.log();
    ASSERT_TRUE(WIFEXITED(game.exitStatus()));
    ASSERT_EQ(WEXITSTATUS(game.exitStatus()), 0) << game.errors();
    recorded_frames_path = game.dir() + "/frames.txt";
    recorded = zn_test::readFrameLog(zn_test::readFile(recorded_frames_path), 0);
  }
  // The session reached what it was meant to: the next room, strokes and a pause.
  const std::string events = zn_test::readFile(recording);
  EXPECT_NE(events.find(" key pressed 0\n"), std::string::npos) << "no stroke recorded";
  EXPECT_NE(events.find(" paused key pressed"), std::string::npos) << "no key taken in the pause";
  EXPECT_NE(events.find(" resume\n"), std::string::npos) << "the pause never ended";
  ASSERT_GT(recorded.hash_lines.size(), 150u);

  const zn_test::TorvRun first = zn_test::replayTorv(recording, "", false);
  const zn_test::TorvRun second = zn_test::replayTorv(recording, "", false);
  const zn_test::TorvRun windowed = zn_test::replayTorv(recording, display.name(), false);
  EXPECT_NE(first.log.find("floor count 1"), std::string::npos) << first.log;

  struct Replay {
    const char *name;
    const zn_test::TorvRun &run;
  };
  bool all_same = true;
  for (const Replay &replay :
       {Replay{"first memory replay", first}, Replay{"second memory replay", second},
        Replay{"window replay", windowed}}) {
    EXPECT_TRUE(replay.run.finished && replay.run.exit_code == 0)
        << replay.name << " in " << replay.run.dir << ": " << replay.run.errors;
    const std::string difference =
        zn_test::compareFrameLogs("recorded run", recorded, replay.name, replay.run.frames);
    EXPECT_EQ(difference, "") << "frame logs kept in " << zn_test::binaryDir()
                              << "/artifacts/replay/";
    all_same = all_same && difference.empty();
  }
  if (!all_same) {
    keep("session.rec", recording);
    keep("recorded-frames.txt", recorded_frames_path);
    keep("memory-1-frames.txt", first.dir + "/frames.txt");
    keep("memory-2-frames.txt", second.dir + "/frames.txt");
    keep("window-frames.txt", windowed.dir + "/frames.txt");
    keep("window-replay.log", windowed.dir + "/torv.log");
  }
}
