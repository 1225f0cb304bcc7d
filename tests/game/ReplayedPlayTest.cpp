// A recorded game of Torv, replayed in the memory backend (no X server, no waiting): the
// knight walks right through three rooms, takes a coin and meets a bat that takes the only
// life. The log must show the rooms, the enemies by floor and the end of the game; the
// grid must show the head-up display; the sound must reach the wave file.

#include "support/GoldenFrames.h"
#include "support/TestPaths.h"
#include "support/TorvReplay.h"
#include "support/WaveFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Enemies made on each floor: the spawn lines between "gen Enemies called" and the
// "floor count" line that follows it.
struct FloorSpawns {
  int floor;
  int enemies;
  int knights;
};

std::vector<FloorSpawns> spawnsByFloor(const std::string &log) {
  std::vector<FloorSpawns> floors;
  std::istringstream lines(log);
  std::string line;
  FloorSpawns current{-1, 0, 0};
  bool counting = false;
  while (std::getline(lines, line)) {
    if (line.find("gen Enemies called") != std::string::npos) {
      current = {-1, 0, 0};
      counting = true;
    } else if (counting && line.find("new enemy spawned") != std::string::npos) {
      current.enemies++;
    } else if (counting && line.find("Knight speed") != std::string::npos) {
      current.knights++;
    } else if (counting && line.find("floor count ") != std::string::npos) {
      current.floor = std::atoi(line.c_str() + line.find("floor count ") + 12);
      floors.push_back(current);
      counting = false;
    }
  }
  return floors;
}

// Where the text starts in the row, or -1.
// The column (in characters, not UTF-8 bytes) where text starts in the row; -1 if absent.
int columnOf(const std::string &row, const std::string &text) {
  const std::size_t at = row.find(text);
  if (at == std::string::npos)
    return -1;
  int column = 0;
  for (std::size_t i = 0; i < at; i++)
    if ((static_cast<unsigned char>(row[i]) & 0xc0) != 0x80)
      column++;
  return column;
}

class ReplayedPlay : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    run = new zn_test::TorvRun(
        zn_test::replayTorv(zn_test::replaysDir() + "/rooms-coin-last-life.rec", "", true));
  }
  static void TearDownTestSuite() {
    delete run;
    run = nullptr;
  }
  static zn_test::TorvRun *run;
};

zn_test::TorvRun *ReplayedPlay::run = nullptr;

TEST_F(ReplayedPlay, RoomsEnemiesByFloorAndTheEndOfTheLastLife) {
  ASSERT_TRUE(run->finished) << run->dir;
  EXPECT_EQ(run->exit_code, 0) << run->errors;
  const std::string &log = run->log;
  // The bat took the only life, and the game ended by itself before the recording's end.
  EXPECT_NE(log.find("lives : 0"), std::string::npos) << log;
  EXPECT_EQ(zn_test::floorReached(log), 3);

  // Floors 1 to 9 bring at most one enemy each, and it is a bat; knights come from floor 10.
  const std::vector<FloorSpawns> floors = spawnsByFloor(log);
  EXPECT_EQ(static_cast<int>(floors.size()), zn_test::floorReached(log));
  int enemies = 0;
  for (const FloorSpawns &f : floors) {
    enemies += f.enemies;
    EXPECT_LE(f.enemies, 1) << "floor " << f.floor;
    EXPECT_EQ(f.knights, 0) << "floor " << f.floor;
  }
  EXPECT_GE(enemies, 1) << "a life was lost, so an enemy came";
  for (const char *warning : {"Warning! Sprite", "Warning! Sound", "Cannot load"})
    EXPECT_EQ(log.find(warning), std::string::npos) << warning;
}

TEST_F(ReplayedPlay, HeadUpDisplayInEveryFrameOfPlay) {
  ASSERT_FALSE(run->frames.frames.empty()) << run->dir;
  // From the first room on (the start screen goes at P), every frame shows the points on
  // the left, the attack in the middle and the durability on the right of the top bar, and
  // the lives in the bottom rows' left third.
  int checked = 0;
  for (const zn_test::LoggedFrame &frame : run->frames.frames) {
    if (frame.number < 110)
      continue;
    ASSERT_EQ(frame.rows.size(), static_cast<std::size_t>(zn_test::TORV_ROWS));
    const std::string &bar = frame.rows[1];
    const int points = columnOf(bar, " points ");
    const int attack = columnOf(bar, " atk ");
    const int durability = columnOf(bar, " drblty ");
    ASSERT_TRUE(points >= 0 && points < 33 && attack >= 33 && attack < 66 && durability >= 66)
        << "frame " << frame.number << ": " << bar;
    bool lives = false;
    for (int row = 27; row < zn_test::TORV_ROWS; row++) {
      const int at = columnOf(frame.rows[row], " Lives ");
      lives = lives || (at >= 0 && at < 33);
    }
    ASSERT_TRUE(lives) << "frame " << frame.number;
    checked++;
  }
  EXPECT_GT(checked, 1000);
}

TEST_F(ReplayedPlay, MusicAndSoundsReachTheWaveFile) {
  EXPECT_GT(zn_test::wavePeak(run->wave_path), 0.01) << run->wave_path;
}

} // namespace
