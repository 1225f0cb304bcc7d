// Replays the committed recordings of Torv in the memory backend (no X server) and compares
// the frames the golden manifest names with their committed grids. After an intended change
// of what the game draws, tools/golden/regenerate.sh writes the grids anew.

#include "support/CoreTestSupport.h"
#include "support/GoldenFrames.h"
#include "support/TestPaths.h"
#include "support/TorvReplay.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// The recordings the manifest names, each once, in its order.
std::vector<std::string> manifestRecordings() {
  std::vector<std::string> names;
  for (const zn_test::GoldenFrame &golden : zn_test::readGoldenManifest())
    if (names.empty() || names.back() != golden.recording)
      names.push_back(golden.recording);
  return names;
}

class GoldenReplay : public ::testing::TestWithParam<std::string> {};

TEST(GoldenReplayManifest, NamesFramesOfEveryCommittedRecording) {
  std::vector<std::string> errors;
  const std::vector<zn_test::GoldenFrame> frames = zn_test::readGoldenManifest(&errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_FALSE(frames.empty()) << zn_test::goldenDir() << "/manifest.txt";
  for (const zn_test::GoldenFrame &golden : frames) {
    EXPECT_FALSE(zn_test::readFile(zn_test::replaysDir() + "/" + golden.recording + ".rec").empty())
        << golden.recording;
    EXPECT_FALSE(zn_test::readFile(zn_test::goldenFile(golden)).empty())
        << zn_test::goldenFile(golden);
    EXPECT_FALSE(golden.shows.empty()) << golden.recording << " " << golden.frame;
  }
}

TEST_P(GoldenReplay, ChosenFramesMatchTheirGoldenGrids) {
  const std::string recording = zn_test::replaysDir() + "/" + GetParam() + ".rec";
  const zn_test::TorvRun run = zn_test::replayTorv(recording, "", true);
  ASSERT_TRUE(run.finished) << "the replay did not end; folder " << run.dir;
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  for (const zn_test::GoldenFrame &golden : zn_test::readGoldenManifest()) {
    if (golden.recording != GetParam())
      continue;
    SCOPED_TRACE("frame " + std::to_string(golden.frame) + " (" + golden.shows + ")");
    const zn_test::LoggedFrame *p_frame = run.frames.find(golden.frame);
    ASSERT_NE(p_frame, nullptr) << "the replay presented " << run.frames.frames.size() << " frames";
    const std::vector<std::string> expected =
        zn_test::splitLines(zn_test::readFile(zn_test::goldenFile(golden)));
    const std::string difference = zn_test::gridDifference(expected, p_frame->rows);
    if (!difference.empty())
      ADD_FAILURE() << zn_test::goldenFile(golden) << " differs ('-' golden, '+' replay); after "
                    << "an intended change run tools/golden/regenerate.sh\n"
                    << difference;
  }
}

// Test names may hold only letters, digits and '_'.
std::string testName(const ::testing::TestParamInfo<std::string> &info) {
  std::string name = info.param;
  for (char &c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Recordings, GoldenReplay, ::testing::ValuesIn(manifestRecordings()),
                         testName);

} // namespace
