// The window's pixels are pinned: every committed recording of Torv is replayed in a real
// window and the frame log's fingerprints (the grid's and the window's pixels', one line
// per frame) must equal the ones committed in tests/game/golden/pixels/<recording>.txt.
// A change in how the window draws that moves a single pixel of any frame shows here.
// After an intended change of the picture, run this suite with ZN_WRITE_PIXEL_GOLDEN=1 to
// write the files anew, and review them with `git diff tests/game/golden/pixels`.

#include "support/CoreTestSupport.h"
#include "support/GoldenFrames.h"
#include "support/PrivateXvfb.h"
#include "support/TestPaths.h"
#include "support/TorvReplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

// Every recording committed in the replays folder, without ".rec", sorted.
std::vector<std::string> committedRecordings() {
  std::vector<std::string> names;
  DIR *p_dir = opendir(zn_test::replaysDir().c_str());
  if (p_dir == nullptr)
    return names;
  const std::string extension = ".rec";
  while (const dirent *p_entry = readdir(p_dir)) {
    const std::string name = p_entry->d_name;
    if (name.size() > extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
      names.push_back(name.substr(0, name.size() - extension.size()));
  }
  closedir(p_dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string pixelGoldenFile(const std::string &recording) {
  return zn_test::goldenDir() + "/pixels/" + recording + ".txt";
}

std::string joinLines(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + "\n";
  return text;
}

bool writingGolden() {
  const char *p_value = std::getenv("ZN_WRITE_PIXEL_GOLDEN");
  return p_value != nullptr && std::string(p_value) == "1";
}

class SerialPixelReplay : public ::testing::TestWithParam<std::string> {};

TEST(PixelGoldenFiles, EveryCommittedRecordingHasItsPixelFingerprints) {
  const std::vector<std::string> recordings = committedRecordings();
  ASSERT_FALSE(recordings.empty()) << zn_test::replaysDir();
  for (const std::string &recording : recordings) {
    const zn_test::FrameLog golden =
        zn_test::readFrameLog(zn_test::readFile(pixelGoldenFile(recording)), 0);
    ASSERT_GT(golden.hash_lines.size(), 100u) << pixelGoldenFile(recording);
    for (const std::string &line : golden.hash_lines) {
      // "frame N GRID PIXELS": the window's fingerprint must be there, not "none".
      ASSERT_EQ(3, std::count(line.begin(), line.end(), ' ')) << recording << ": " << line;
      ASSERT_EQ(std::string::npos, line.find("none")) << recording << ": " << line;
    }
  }
}

TEST_P(SerialPixelReplay, EveryFrameShowsTheCommittedPixels) {
  zn_test::PrivateXvfb display("1280x1024x24");
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::string recording = zn_test::replaysDir() + "/" + GetParam() + ".rec";
  const zn_test::TorvRun run =
      zn_test::replayTorv(recording, display.name(), false, 280, "frame_log_pixels:true,");
  ASSERT_TRUE(run.finished) << "the replay did not end; folder " << run.dir;
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  if (writingGolden()) {
    ASSERT_TRUE(zn_test::writeFile(pixelGoldenFile(GetParam()), joinLines(run.frames.hash_lines)));
    GTEST_SKIP() << "wrote " << pixelGoldenFile(GetParam());
  }
  const zn_test::FrameLog golden =
      zn_test::readFrameLog(zn_test::readFile(pixelGoldenFile(GetParam())), 0);
  ASSERT_FALSE(golden.hash_lines.empty()) << "no " << pixelGoldenFile(GetParam());
  EXPECT_EQ(
      "", zn_test::compareFrameLogs("the committed fingerprints", golden, "the replay", run.frames))
      << "after an intended change of the picture, run with ZN_WRITE_PIXEL_GOLDEN=1";
}

// Test names may hold only letters, digits and '_'.
std::string testName(const ::testing::TestParamInfo<std::string> &info) {
  std::string name = info.param;
  for (char &c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Recordings, SerialPixelReplay, ::testing::ValuesIn(committedRecordings()),
                         testName);

} // namespace
