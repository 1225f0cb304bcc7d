// Torv played in a real terminal: the game runs in a detached tmux session, keys are
// typed with send-keys and the screen is read with capture-pane. The shell around the
// game keeps the terminal's settings from before and after, which must be the same.

#include "support/ProcessTools.h"
#include "support/TestPaths.h"
#include "support/TmuxGame.h"
#include "support/Wait.h"
#include "support/WaveFile.h"

#include <gtest/gtest.h>
#include <zintar/BuildOptions.h>

#include <cstdio>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using zn_test::TmuxGame;

void pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Types the key again and again, as a terminal repeats a held key.
void holdKey(TmuxGame &game, const std::string &key, int ms) {
  for (int elapsed = 0; elapsed < ms; elapsed += 30) {
    game.sendKeys(key);
    pause(30);
  }
}

// Row `index` of a captured screen ("" when there is none).
std::string screenRow(const std::string &screen, int index) {
  std::size_t start = 0;
  for (int row = 0; row < index && start != std::string::npos; row++) {
    start = screen.find('\n', start);
    if (start != std::string::npos)
      start++;
  }
  if (start == std::string::npos)
    return "";
  return screen.substr(start, screen.find('\n', start) - start);
}

// The first row of a captured screen holding the text; -1 when none does.
int rowHolding(const std::string &screen, const std::string &text) {
  const std::size_t at = screen.find(text);
  if (at == std::string::npos)
    return -1;
  int row = 0;
  for (std::size_t i = 0; i < at; i++)
    row += screen[i] == '\n' ? 1 : 0;
  return row;
}

// Frames presented so far, from the frame log.
std::size_t frameCount(const TmuxGame &game) {
  const std::string frames = game.runFile("frames.txt");
  std::size_t count = 0;
  for (std::size_t at = frames.find("frame "); at != std::string::npos;
       at = frames.find("frame ", at + 1))
    count++;
  return count;
}

bool haveTmux() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

// The game has ended and the shell has written what came after it.
bool gameEnded(TmuxGame &game) {
  return zn_test::waitSeconds([&] { return !game.runFile("stty.after").empty(); }, 15);
}

void expectTerminalGivenBack(TmuxGame &game) {
  EXPECT_FALSE(game.runFile("stty.before").empty());
  EXPECT_EQ(game.runFile("stty.after"), game.runFile("stty.before"));
  // The shell's own screen is back: the command line typed before the game shows.
  EXPECT_NE(game.capture().find("sh play.sh"), std::string::npos) << game.capture();
  EXPECT_EQ(game.capture().find("to play"), std::string::npos) << game.capture();
}

// The game is stopped and the shell holds the terminal.
bool stoppedWithShellInFront(int game_pid) {
  return zn_test::waitSeconds(
      [&] {
        const zn_test::ProcessStat stat = zn_test::processStat(game_pid);
        return stat.state == 'T' && stat.terminal_group != stat.group;
      },
      30);
}

// The splash comes first, then the start screen.
void waitForStartScreen(TmuxGame &game) {
  bool splash_seen = false;
  ASSERT_TRUE(zn_test::waitSeconds(
      [&] {
        const std::string screen = game.capture();
        if (screen.find("press  P  to play") != std::string::npos)
          return true;
        // The engine's logo is drawn with underscores; the start screen has none.
        splash_seen = splash_seen || screen.find("_____") != std::string::npos;
        return false;
      },
      30))
      << game.capture() << game.log();
  EXPECT_TRUE(splash_seen) << "no splash before the start screen";
}

TEST(SerialTerminalPlay, PlayWalkStrikePauseAndQuit) {
  ASSERT_TRUE(haveTmux()) << "tmux is missing: scripts/install-deps.sh installs it";
  TmuxGame game(120, 40, "frame_log:frames.txt,");
  ASSERT_TRUE(game.started());
  game.startGame();
  waitForStartScreen(game);

  ASSERT_TRUE(game.sendKeys("p"));
  // The HUD's label in its colour (blue in the 256-colour palette); the start screen
  // speaks of points too, in another colour.
  EXPECT_TRUE(zn_test::waitUntil(
      [&] { return game.capture(true).find("\x1b[38;5;21mpoints") != std::string::npos; }, 10000,
      50))
      << game.capture(true);

  // Holding D walks right into the next room.
  const std::string before_walk = game.capture();
  for (int i = 0; i < 20 && !game.logHas("floor count 1"); i++)
    holdKey(game, "d", 500);
  EXPECT_TRUE(game.logHas("floor count 1")) << game.capture() << game.log();
  EXPECT_NE(game.capture(), before_walk);

  // Space strikes: on the knight's middle row ("/#+") the sword stroke shows.
  // On a loaded machine the knight may still be passing the door, which covers part of it.
  pause(300);
  int knight_row = -1;
  zn_test::waitUntil([&] { return (knight_row = rowHolding(game.capture(), "/#+")) >= 0; }, 3000,
                     50);
  ASSERT_GE(knight_row, 0) << game.capture();
  const auto stroke = [&] {
    const std::string row = screenRow(game.capture(), knight_row);
    return row.find("/#/") != std::string::npos || row.find("/#--") != std::string::npos ||
           row.find("/#\\") != std::string::npos;
  };
  ASSERT_FALSE(stroke()) << game.capture();
  ASSERT_TRUE(game.sendKeys("Space"));
  EXPECT_TRUE(zn_test::waitUntil(stroke, 2000, 20)) << game.capture();
  pause(600);

  // Tab stands in for the right Shift key, Torv's pause: no frame is drawn until
  // another key resumes the game.
  ASSERT_TRUE(game.sendKeys("Tab"));
  pause(300);
  const std::size_t paused_frames = frameCount(game);
  pause(700);
  EXPECT_EQ(frameCount(game), paused_frames) << "the game went on while paused";
  ASSERT_TRUE(game.sendKeys("x"));
  pause(300);
  EXPECT_GT(frameCount(game), paused_frames + 3) << "the game did not resume";

  ASSERT_TRUE(game.sendKeys("q"));
  ASSERT_TRUE(gameEnded(game)) << game.capture();
  EXPECT_EQ(game.runFile("status"), "0\n");
  expectTerminalGivenBack(game);
  // Sound plays as in a window (OpenAL's wave-file driver here); a build without SFML
  // plays none.
  if (ZN_WITH_SFML) {
    EXPECT_GT(zn_test::loudWaveSamples(game.dir() + "/sound.wav", 0.01), 1000);
  }
  // Standard error went to the log, not onto the game's screen.
  EXPECT_EQ(game.capture().find("ALSA"), std::string::npos) << game.capture();
}

TEST(SerialTerminalPlay, CtrlCDuringThePauseEndsTheGame) {
  ASSERT_TRUE(haveTmux()) << "tmux is missing: scripts/install-deps.sh installs it";
  TmuxGame game(120, 40, "frame_log:frames.txt,");
  ASSERT_TRUE(game.started());
  game.startGame();
  waitForStartScreen(game);
  ASSERT_TRUE(game.sendKeys("p"));
  ASSERT_TRUE(game.waitForScreen("points", 10)) << game.capture();
  pause(500);

  ASSERT_TRUE(game.sendKeys("Tab"));
  pause(300);
  const std::size_t paused_frames = frameCount(game);
  pause(500);
  ASSERT_EQ(frameCount(game), paused_frames) << "the game did not pause";
  ASSERT_TRUE(game.sendKeys("C-c"));
  ASSERT_TRUE(gameEnded(game)) << game.capture();
  EXPECT_EQ(game.runFile("status"), "0\n");
  expectTerminalGivenBack(game);
}

TEST(SerialTerminalPlay, SmallTerminalSuspendResumeAndCtrlC) {
  ASSERT_TRUE(haveTmux()) << "tmux is missing: scripts/install-deps.sh installs it";
  TmuxGame game(80, 24);
  ASSERT_TRUE(game.started());
  game.startGame();
  // 80 x 24 is smaller than Torv's 100 x 36: the middle shows, with a hint.
  ASSERT_TRUE(game.waitForScreen("Enlarge the terminal to 100x36", 30)) << game.capture();
  ASSERT_TRUE(game.waitForScreen("P  to play", 30)) << game.capture();
  ASSERT_TRUE(game.resize(120, 40));
  EXPECT_TRUE(
      zn_test::waitSeconds([&] { return game.capture().find("Enlarge") == std::string::npos; }, 5))
      << game.capture();
  EXPECT_TRUE(game.waitForScreen("press  P  to play          press  Q  to quit", 5));

  // Ctrl+Z gives the terminal back to the shell; fg gives it to the game again. The
  // script around the game stops first, so the shell may print its "Stopped" before the
  // game leaves its screen, which then hides it: the process's state is what is checked.
  const std::string pid = game.gamePid();
  ASSERT_FALSE(pid.empty());
  ASSERT_TRUE(game.sendKeys("C-z"));
  ASSERT_TRUE(stoppedWithShellInFront(std::stoi(pid))) << game.capture();
  EXPECT_TRUE(zn_test::waitSeconds(
      [&] { return game.capture().find("press  P  to play") == std::string::npos; }, 10))
      << game.capture();
  ASSERT_TRUE(game.sendKeys("-l fg") && game.sendKeys("Enter"));
  ASSERT_TRUE(game.waitForScreen("press  P  to play", 30)) << game.capture();

  // Ctrl+C ends the game as closing its window does.
  ASSERT_TRUE(game.sendKeys("C-c"));
  ASSERT_TRUE(gameEnded(game)) << game.capture();
  EXPECT_EQ(game.runFile("status"), "0\n");
  expectTerminalGivenBack(game);
}

TEST(SerialTerminalPlay, EndingAndCrashSignalsGiveTheTerminalBack) {
  ASSERT_TRUE(haveTmux()) << "tmux is missing: scripts/install-deps.sh installs it";
  for (int signal_number : {SIGTERM, SIGHUP, SIGSEGV}) {
    SCOPED_TRACE("signal " + std::to_string(signal_number));
    TmuxGame game(120, 40);
    ASSERT_TRUE(game.started());
    game.startGame();
    ASSERT_TRUE(game.waitForScreen("P  to play", 30)) << game.capture();
    const std::string pid = game.gamePid();
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(kill(std::stoi(pid), signal_number), 0);
    ASSERT_TRUE(gameEnded(game)) << game.capture();
    // The signal still ends the game as it would have: the shell sees it.
    EXPECT_EQ(game.runFile("status"), std::to_string(128 + signal_number) + "\n");
    expectTerminalGivenBack(game);
  }
}

} // namespace
