// Plays the real game binary with OpenAL given no output device it can open (only a driver
// that does not exist): the game must play and quit as usual, write the one warning to its
// log and keep its error stream nearly empty, however many sounds it asks for.

#include "support/GameProcess.h"
#include "support/TestPaths.h"
#include "support/Wait.h"
#include <zintar/display/EventKeyboard.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>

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

} // namespace

TEST(SerialNoAudio, PlaysStrikesAndQuitsQuietly) {
  zn_test::PrivateXvfb display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  zn_test::GameOptions options;
  options.display = display.name();
  // Named in the environment, the driver list wins over the wave driver of the launcher's
  // OpenAL configuration.
  options.environment["ALSOFT_DRIVERS"] = "no-such-driver";
  // The input the game took, to show that the play happened (the run folder is the cwd).
  options.config_before = "record_input:play.rec,\n";
  zn_test::GameProcess game(options);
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
  // Q is held until the game ends: on a slow machine the last stroke may still be running
  // when Q goes down, and a stroke ignores Q.
  game.keyDown("q");
  const bool ended = waitSeconds([&] { return game.exited(); }, 15);
  game.keyUp("q");
  ASSERT_TRUE(ended) << "Q did not end the game";
  EXPECT_TRUE(WIFEXITED(game.exitStatus()));
  EXPECT_EQ(WEXITSTATUS(game.exitStatus()), 0);

  const std::string errors = game.errors();
  EXPECT_LE(countOf(errors, "\n"), 3) << errors;
  EXPECT_LE(errors.size(), 1000u) << errors;

  const std::string log = game.log();
  EXPECT_EQ(countOf(log, "ResourceManager::startUp(): Warning! No audio device; sounds and "
                         "music are silent."),
            1)
      << log;
  // The play was real: the game took P and then every stroke's Space, and shut down in order.
  const std::string taken = zn_test::readFile(game.dir() + "/run/play.rec");
  const std::string p_pressed =
      " key pressed " + std::to_string(static_cast<int>(zn::Key::P)) + "\n";
  const std::string space_pressed =
      " key pressed " + std::to_string(static_cast<int>(zn::Key::SPACE)) + "\n";
  const auto p_at = taken.find(p_pressed);
  ASSERT_NE(p_at, std::string::npos) << taken;
  EXPECT_EQ(countOf(taken.substr(p_at), space_pressed), 8) << taken;
  EXPECT_NE(log.find("** Game engine stopped **"), std::string::npos) << log;
  // Every sound and the music still loaded under their labels.
  for (const char *warning : {"Warning! Sound", "Warning! Music", "Cannot load"})
    EXPECT_EQ(log.find(warning), std::string::npos) << warning << "\n" << log;
  // Whatever SFML says goes to the log, and it says little.
  EXPECT_LE(countOf(log, "SFML:"), 5) << log;
  EXPECT_EQ(log.find("OpenAL"), std::string::npos) << log;
}
