// Plays the real game binary with OpenAL given no output device it can open (only a driver
// that does not exist): the game must play and quit as usual, write the one warning to its
// log and keep its error stream nearly empty, however many sounds it asks for.

#include "support/Game2Play.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using zn_test::waitSeconds;

namespace {

void pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int countOf(const std::string &text, const std::string &needle) {
  int count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    count++;
  return count;
}

// Starts the game with its standard error going to a file: the launcher's fork inherits
// whatever this process's standard error is at that moment, so it is pointed at the file
// for the launch only.
std::unique_ptr<zn_test::Game2Process> launchWithErrorsTo(const zn_test::Game2Display &display,
                                                          const std::string &path) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file >= 0) {
    dup2(file, STDERR_FILENO);
    close(file);
  }
  auto p_game = std::make_unique<zn_test::Game2Process>(display);
  dup2(saved, STDERR_FILENO);
  close(saved);
  return p_game;
}

} // namespace

TEST(SerialNoAudio, PlaysStrikesAndQuitsQuietly) {
  // Named in the environment, the driver list wins over the wave driver of the launcher's
  // OpenAL configuration.
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  zn_test::Game2Display display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const std::string errors_path = zn_test::makeTempDir() + "/torv.err";
  auto p_game = launchWithErrorsTo(display, errors_path);
  zn_test::Game2Process &game = *p_game;
  ASSERT_TRUE(game.launched());
  ASSERT_TRUE(waitSeconds([&] { return game.logHas("Pause enabled") || game.exited(); }, 30))
      << game.log();
  ASSERT_FALSE(game.exited()) << game.log();
  ASSERT_TRUE(game.focusWindow());

  game.keyDown("p");
  pause(300);
  game.keyUp("p");
  pause(500);
  // Strokes, each asking for a sound, and steps between them while the music would play.
  for (int i = 0; i < 8; i++) {
    game.keyDown("space");
    pause(80);
    game.keyUp("space");
    pause(250);
    game.keyDown(i % 2 == 0 ? "d" : "a");
    pause(200);
    game.keyUp(i % 2 == 0 ? "d" : "a");
  }
  ASSERT_FALSE(game.exited()) << game.log();
  game.keyDown("q");
  pause(200);
  game.keyUp("q");
  ASSERT_TRUE(waitSeconds([&] { return game.exited(); }, 15)) << "Q did not end the game";
  EXPECT_TRUE(WIFEXITED(game.exitStatus()));
  EXPECT_EQ(WEXITSTATUS(game.exitStatus()), 0);

  const std::string errors = zn_test::readFile(errors_path);
  EXPECT_LE(countOf(errors, "\n"), 3) << errors;
  EXPECT_LE(errors.size(), 1000u) << errors;

  const std::string log = game.log();
  EXPECT_EQ(countOf(log, "ResourceManager::startUp(): Warning! No audio device; sounds and "
                         "music are silent."),
            1)
      << log;
  // The play was real: the knight was made and the strokes reached him.
  EXPECT_NE(log.find("** Game engine stopped **"), std::string::npos) << log;
  // Every sound and the music still loaded under their labels.
  for (const char *warning : {"Warning! Sound", "Warning! Music", "Cannot load"})
    EXPECT_EQ(log.find(warning), std::string::npos) << warning << "\n" << log;
  // Whatever SFML says goes to the log, and it says little.
  EXPECT_LE(countOf(log, "SFML:"), 5) << log;
  EXPECT_EQ(log.find("OpenAL"), std::string::npos) << log;
}
