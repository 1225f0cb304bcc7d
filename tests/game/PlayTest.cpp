// Plays the real game binary as a player would: under its own virtual X display, from a
// copy of the run folder, with real key presses, OpenAL writing to a wave file, and a
// screenshot of the screen while playing kept in build/artifacts/.

#include "support/GameProcess.h"
#include "support/PpmImage.h"
#include "support/TestPaths.h"
#include "support/Wait.h"
#include "support/WaveFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The "color" value of a sprite file's header.
std::string spriteColor(const std::string &path) {
  std::istringstream lines(zn_test::readFile(path));
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("color ", 0) == 0)
      return line.substr(6);
  return "white";
}

} // namespace

TEST(SerialPlay, WalkIntoTheSecondRoomAndQuit) {
  const std::string binary = zn_test::binaryDir() + "/torv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary;
  zn_test::PrivateXvfb display("1280x1024x24");
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  zn_test::GameProcess game(display);
  ASSERT_TRUE(game.launched());

  // The splash ends by itself; then the start screen is put up.
  ASSERT_TRUE(
      zn_test::waitSeconds([&] { return game.logHas("Pause enabled") || game.exited(); }, 30))
      << game.log();
  ASSERT_FALSE(game.exited()) << game.log();
  ASSERT_TRUE(game.focusWindow());

  ASSERT_TRUE(game.press("p", 300));
  game.keyDown("d");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));

  // A screenshot while the knight walks through the first room.
  const std::string shot = game.dir() + "/play.ppm";
  ASSERT_TRUE(game.screenshot(shot));
  const std::string artifacts = zn_test::binaryDir() + "/artifacts";
  mkdir(artifacts.c_str(), 0755);
  display.shell("convert " + shot + " " + artifacts + "/torv-play.png");

  const bool changed =
      zn_test::waitSeconds([&] { return game.logHas("floor count 1") || game.exited(); }, 30);
  game.keyUp("d");
  EXPECT_TRUE(changed && game.logHas("floor count 1")) << game.log();
  ASSERT_TRUE(game.press("q", 200));
  ASSERT_TRUE(zn_test::waitSeconds([&] { return game.exited(); }, 15)) << "Q did not end the game";
  ASSERT_TRUE(WIFEXITED(game.exitStatus()));
  EXPECT_EQ(WEXITSTATUS(game.exitStatus()), 0) << game.log();

  const std::string log = game.log();
  for (const char *warning :
       {"Warning! Sprite", "Warning! Sound", "Warning! Music", "not loaded", "Cannot load"})
    EXPECT_EQ(log.find(warning), std::string::npos) << warning << "\n" << log;

  // The picture: the room fills the world, the knight stands in it, and the head-up
  // display shows its blue, red and green labels on top and the yellow lives below.
  zn_test::PpmImage image;
  ASSERT_TRUE(image.read(shot));
  // The picture is the window alone: 100 x 36 cells of 12 x 25 pixels, the world in rows
  // 3 to 32 and the HUD in three rows above and three below it.
  ASSERT_EQ(image.width, 1200);
  ASSERT_EQ(image.height, 900);
  auto named = [&](const std::string &color, int col0, int row0, int col1, int row1) {
    return image.countNamed(color, col0, row0, col1, row1, 12, 25);
  };
  const std::string sprites = zn_test::sourceDir() + "/torvsprites/";
  const std::string room_color = spriteColor(sprites + "map-spr/corridor-0.txt");
  const std::string knight_color = spriteColor(sprites + "player-spr.txt");
  for (int band = 0; band < 3; band++)
    EXPECT_GT(image.countLit(band * 33, 6, band * 33 + 33, 30, 12, 25), 200)
        << "room band " << band;
  EXPECT_GT(named(room_color, 0, 3, 100, 33), 500) << "room colour " << room_color;
  EXPECT_GT(named(knight_color, 45, 14, 65, 23), 20) << "knight colour " << knight_color;
  EXPECT_GT(named("blue", 0, 0, 34, 3), 10) << "points";
  EXPECT_GT(named("red", 33, 0, 67, 3), 10) << "attack";
  EXPECT_GT(named("green", 66, 0, 100, 3), 10) << "durability";
  EXPECT_GT(named("yellow", 0, 33, 34, 36), 10) << "lives";
  // The HUD rows hold the HUD alone: beside its boxes nothing of the room is lit there.
  EXPECT_EQ(image.countLit(34, 0, 45, 3, 12, 25), 0) << "between points and atk";
  EXPECT_EQ(image.countLit(34, 33, 100, 36, 12, 25), 0) << "right of the lives";

  // The music (and the sounds) reached the wave file.
  const double peak = zn_test::wavePeak(game.wavePath());
  EXPECT_GT(peak, 0.01) << "wave file " << game.wavePath();

  // The screenshot is kept as a PNG among the artifacts; the large raw files go.
  unlink(shot.c_str());
  unlink(game.wavePath().c_str());
}
