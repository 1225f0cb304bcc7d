// The frame cache draws less but must show the same: a recorded game of Torv replayed in
// a real window with the cache off and on gives the same pixels in every frame.

#include "support/PrivateXvfb.h"
#include "support/TestPaths.h"
#include "support/TorvReplay.h"

#include <gtest/gtest.h>

#include <string>

TEST(SerialFrameCacheReplay, TheCacheChangesNoPixelOfAReplayedGame) {
  zn_test::PrivateXvfb display("1280x1024x24");
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::string recording = zn_test::sourceDir() + "/tests/game/replays/chest-and-pause.rec";
  const zn_test::TorvRun drawn = zn_test::replayTorv(recording, display.name(), false, 180,
                                                     "frame_log_pixels:true,frame_cache:false,");
  const zn_test::TorvRun cached = zn_test::replayTorv(recording, display.name(), false, 180,
                                                      "frame_log_pixels:true,frame_cache:true,");
  ASSERT_TRUE(drawn.finished && cached.finished) << drawn.log << cached.log;
  ASSERT_GT(drawn.frames.hash_lines.size(), 500u);
  // Each line holds the grid's fingerprint and the window's pixels' fingerprint.
  const std::string &line = drawn.frames.hash_lines[200];
  ASSERT_EQ(3, std::count(line.begin(), line.end(), ' ')) << line;
  EXPECT_EQ("", zn_test::compareFrameLogs("without the cache", drawn.frames, "with the cache",
                                          cached.frames));
}
