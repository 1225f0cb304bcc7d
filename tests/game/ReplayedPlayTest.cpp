// A recorded game of Torv, replayed in the memory backend (no X server, no waiting): the
// knight walks right through the rooms, takes a coin and meets a bat that takes the only
// life; the end screen comes up, P goes back to the start screen and Q quits there. The
// log must show the rooms, the enemies by floor and the end of the game; the grid must
// show the head-up display, the end screen and the high-score table; the table must be
// written; the sound must reach the wave file.

#include "screens/HighScores.h"
#include "support/CoreTestSupport.h"
#include "support/GoldenFrames.h"
#include "support/TestPaths.h"
#include "support/TorvReplay.h"
#include "support/WaveFile.h"

#include <gtest/gtest.h>
#include <zintar/BuildOptions.h>

#include <cctype>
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

// The first row of the frame holding the text, or -1.
int firstRowWith(const zn_test::LoggedFrame &frame, const std::string &text) {
  for (std::size_t row = 0; row < frame.rows.size(); row++)
    if (frame.rows[row].find(text) != std::string::npos)
      return static_cast<int>(row);
  return -1;
}

// Torv's settings keep three rows above and three below the world for the HUD.
constexpr int HUD_ROWS = 3;

// Whether the row holds nothing but HUD boxes: blanks, their single-line frames, and the
// letters and digits of their labels and values. Wall lines, shades and floor dust fail.
bool holdsOnlyHud(const std::string &row) {
  static const std::string frame_glyphs[] = {"\u250c", "\u2510", "\u2514",
                                             "\u2518", "\u2500", "\u2502"};
  for (std::size_t i = 0; i < row.size();) {
    const unsigned char c = static_cast<unsigned char>(row[i]);
    if (c < 0x80) {
      if (c != ' ' && !std::isalnum(c))
        return false;
      i++;
      continue;
    }
    bool known = false;
    for (const std::string &glyph : frame_glyphs)
      known = known || row.compare(i, glyph.size(), glyph) == 0;
    if (!known)
      return false;
    i += 3;
  }
  return true;
}

// "" when the HUD rows of the frame hold the HUD alone and the rows between show walls;
// otherwise what is wrong.
std::string hudRowsFault(const zn_test::LoggedFrame &frame) {
  const int rows = static_cast<int>(frame.rows.size());
  for (int row = 0; row < rows; row++) {
    const bool hud_row = row < HUD_ROWS || row >= rows - HUD_ROWS;
    if (hud_row && !holdsOnlyHud(frame.rows[static_cast<std::size_t>(row)]))
      return "frame " + std::to_string(frame.number) + " row " + std::to_string(row) + ": " +
             frame.rows[static_cast<std::size_t>(row)];
  }
  for (int row = HUD_ROWS; row < rows - HUD_ROWS; row++)
    if (frame.rows[static_cast<std::size_t>(row)].find("\u2550") != std::string::npos)
      return "";
  return "frame " + std::to_string(frame.number) + ": no wall line between the HUD rows";
}

// Checks every frame of play (from the first room to the end screen); the number checked.
int checkHudRows(const zn_test::FrameLog &frames, long long first_frame_of_play) {
  int checked = 0;
  for (const zn_test::LoggedFrame &frame : frames.frames) {
    if (frame.number < first_frame_of_play)
      continue;
    if (firstRowWith(frame, "GAME OVER") >= 0)
      break;
    const std::string fault = hudRowsFault(frame);
    EXPECT_EQ(fault, "");
    if (!fault.empty())
      break;
    checked++;
  }
  return checked;
}

// The first frame holding the text from the frame numbered after on, or null.
const zn_test::LoggedFrame *firstFrameWith(const zn_test::FrameLog &frames, const std::string &text,
                                           long long after = -1) {
  for (const zn_test::LoggedFrame &frame : frames.frames)
    if (frame.number > after && firstRowWith(frame, text) >= 0)
      return &frame;
  return nullptr;
}

// The calendar time the recording gave the game last (the end of the run reads it).
long long lastRecordedTime(const std::string &recording) {
  long long time = -1;
  for (const std::string &line : zn_test::splitLines(zn_test::readFile(recording))) {
    const std::size_t at = line.find(" time ");
    if (at != std::string::npos)
      time = std::atoll(line.c_str() + at + 6);
  }
  return time;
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
  // The bat took the only life, and the end screen came before the recording's end.
  EXPECT_NE(log.find("lives : 0"), std::string::npos) << log;
  EXPECT_NE(log.find("game over: 5 points, floor 2"), std::string::npos) << log;
  EXPECT_EQ(log.find("no longer follows the recording"), std::string::npos) << log;
  EXPECT_EQ(zn_test::floorReached(log), 2);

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

// The enemies' per-frame lines are written only at a high log level, so the log of a whole
// game at the default level stays small.
TEST_F(ReplayedPlay, TheLogOfAWholeGameStaysSmall) {
  ASSERT_TRUE(run->finished) << run->dir;
  EXPECT_EQ(run->log.find("Step event"), std::string::npos);
  EXPECT_EQ(run->log.find("Chase called"), std::string::npos);
  EXPECT_LT(run->log.size(), 10u * 1024u);
}

TEST_F(ReplayedPlay, HeadUpDisplayInEveryFrameOfPlay) {
  ASSERT_FALSE(run->frames.frames.empty()) << run->dir;
  // From the first room on (the start screen goes at P), every frame shows the points on
  // the left, the attack in the middle and the durability on the right of the top bar, and
  // the lives in the bottom three rows' left third.
  int checked = 0;
  for (const zn_test::LoggedFrame &frame : run->frames.frames) {
    if (frame.number < 110)
      continue;
    if (firstRowWith(frame, "GAME OVER") >= 0)
      break; // the end screen: play is over
    ASSERT_EQ(frame.rows.size(), static_cast<std::size_t>(zn_test::TORV_ROWS));
    const std::string &bar = frame.rows[1];
    const int points = columnOf(bar, " points ");
    const int attack = columnOf(bar, " atk ");
    const int durability = columnOf(bar, " drblty ");
    ASSERT_TRUE(points >= 0 && points < 33 && attack >= 33 && attack < 66 && durability >= 66)
        << "frame " << frame.number << ": " << bar;
    bool lives = false;
    for (int row = zn_test::TORV_ROWS - 3; row < zn_test::TORV_ROWS; row++) {
      const int at = columnOf(frame.rows[row], " Lives ");
      lives = lives || (at >= 0 && at < 33);
    }
    ASSERT_TRUE(lives) << "frame " << frame.number;
    checked++;
  }
  EXPECT_GT(checked, 700);
}

// The HUD has rows of its own: in every frame of play the three rows at the top and the
// three at the bottom hold nothing of the room (no wall, shade or floor dust, not even of
// the wall pieces that reach past the world's edge), while the walls show between them.
TEST_F(ReplayedPlay, TheHudRowsHoldTheHudAlone) {
  ASSERT_FALSE(run->frames.frames.empty()) << run->dir;
  EXPECT_GT(checkHudRows(run->frames, 110), 700);
}

// The end screen is presented before the replay's end: it names the run's points and floor,
// its best values and the table, which the game wrote dated by the recorded calendar time.
TEST_F(ReplayedPlay, TheLastLifeShowsTheEndScreenAndWritesTheTable) {
  const zn_test::LoggedFrame *p_end = firstFrameWith(run->frames, "GAME OVER");
  ASSERT_NE(p_end, nullptr) << run->dir;
  const std::string date =
      HighScores::dateOf(lastRecordedTime(zn_test::replaysDir() + "/rooms-coin-last-life.rec"));
  for (const char *text : {"points 5     floor 2", "coins taken 1", "best sword none",
                           "HIGH SCORES", "P  start screen", "Q  quit"})
    EXPECT_GE(firstRowWith(*p_end, text), 0) << text;
  EXPECT_GE(firstRowWith(*p_end, " 1.      5 points  floor   2  " + date), 0) << date;
  // Nothing of play is left behind the end screen: no HUD, no knight.
  EXPECT_LT(firstRowWith(*p_end, "Lives"), 0);
  EXPECT_LT(firstRowWith(*p_end, "O|"), 0);

  EXPECT_EQ("torv-scores 1\n5 2 " + date + "\n",
            zn_test::readFile(run->dir + "/run/torv-scores.txt"));
}

// P on the end screen goes back to the start screen, which names the keys and shows the
// table; the held P does not start a game there.
TEST_F(ReplayedPlay, TheStartScreenNamesTheKeysAndShowsTheTableAfterTheEnd) {
  const zn_test::LoggedFrame *p_first = firstFrameWith(run->frames, "press  P  to play");
  ASSERT_NE(p_first, nullptr);
  for (const char *key : {"move", "strike", "block", "pause", "full screen", "quit"})
    EXPECT_GE(firstRowWith(*p_first, key), 0) << key;
  // The picture is centred in the screen and the table starts below it, over none of it.
  const int top = firstRowWith(*p_first, "+-----");
  int bottom = top;
  for (int row = top + 1; row < static_cast<int>(p_first->rows.size()); row++)
    if (p_first->rows[static_cast<std::size_t>(row)].find("+-----") != std::string::npos)
      bottom = row;
  EXPECT_EQ((top + bottom) / 2, zn_test::TORV_ROWS / 2)
      << "picture in rows " << top << "-" << bottom;
  EXPECT_GE(firstRowWith(*p_first, "every 25 points give a life"), 0);
  EXPECT_GT(firstRowWith(*p_first, "HIGH SCORES: no runs yet"), bottom);

  const zn_test::LoggedFrame *p_end = firstFrameWith(run->frames, "GAME OVER");
  ASSERT_NE(p_end, nullptr);
  const zn_test::LoggedFrame *p_again =
      firstFrameWith(run->frames, "press  P  to play", p_end->number);
  ASSERT_NE(p_again, nullptr) << "P on the end screen did not open the start screen";
  EXPECT_GE(firstRowWith(*p_again, " 1.      5 points  floor   2"), 0);
  // From there to the end (Q) the start screen stays: no new game began.
  for (const zn_test::LoggedFrame &frame : run->frames.frames) {
    if (frame.number >= p_again->number) {
      ASSERT_GE(firstRowWith(frame, "press  P  to play"), 0) << "frame " << frame.number;
    }
  }
  EXPECT_EQ(zn_test::floorReached(run->log), 2);
}

TEST_F(ReplayedPlay, MusicAndSoundsReachTheWaveFile) {
  if (!ZN_WITH_SFML)
    GTEST_SKIP() << "built without SFML: nothing plays";
  EXPECT_GT(zn_test::wavePeak(run->wave_path), 0.01) << run->wave_path;
}

// game_over_screen:false keeps the original end: the last life ends the program at once,
// with no end screen and no table.
TEST(ReplayedPlayWithoutEndScreen, TheLastLifeEndsTheGameAtOnce) {
  const zn_test::TorvRun run =
      zn_test::replayTorv(zn_test::replaysDir() + "/rooms-coin-last-life.rec", "", true, 120,
                          "game_over_screen:false,");
  ASSERT_TRUE(run.finished) << run.dir;
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.log.find("lives : 0"), std::string::npos);
  EXPECT_EQ(firstFrameWith(run.frames, "GAME OVER"), nullptr);
  ASSERT_FALSE(run.frames.frames.empty());
  EXPECT_LT(run.frames.frames.back().number, 920) << "the game went on after the last life";
  EXPECT_TRUE(zn_test::readFile(run.dir + "/run/torv-scores.txt").empty());
}

// The pause presents PAUSED over the frozen room, so the frame log holds it.
TEST(ReplayedPause, ThePauseShowsPausedOverTheRoom) {
  const zn_test::TorvRun run =
      zn_test::replayTorv(zn_test::replaysDir() + "/chest-and-pause.rec", "", true);
  ASSERT_TRUE(run.finished) << run.dir;
  const zn_test::LoggedFrame *p_paused = firstFrameWith(run.frames, "PAUSED");
  ASSERT_NE(p_paused, nullptr);
  EXPECT_GE(firstRowWith(*p_paused, "press any key to resume"), 0);
  EXPECT_GE(firstRowWith(*p_paused, "points 0"), 0) << "the room is still there";
  // Only the one frame: after the resume the room is drawn without it.
  const zn_test::LoggedFrame *p_later = firstFrameWith(run.frames, "PAUSED", p_paused->number);
  EXPECT_EQ(p_later, nullptr);
  // Paused or not, from the first room to the second the HUD rows hold the HUD alone.
  EXPECT_GT(checkHudRows(run.frames, 110), 250);
}

} // namespace
