// Long games of seeded random keys, headless and in a window. Every frame played has a
// living game: when a game ends, the program is started again and P pressed on its start
// screen, as a player would. The keys, the engine's seed and the time of day the game
// re-seeds from all come from the test, so a run repeats exactly. No error is logged, the
// world does not grow without bound, and in the sanitizer build nothing leaks.

#include "actors/AttackGuy.h"
#include "actors/BlockGuy.h"
#include "actors/SwordGuy.h"
#include "rooms/RoomRegistry.h"
#include "screens/GameStart.h"
#include "support/CoreTestSupport.h"
#include "support/GameHarness.h"
#include "support/TestPaths.h"
#include <zintar/BuildOptions.h>
#include <zintar/core/GameManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/objects/Object.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/SceneGraph.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <link.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zn_test::GameHarness;

// The keys' seed: with it the knight dies several times within the first 3,000 frames, so
// every soak, the window's too, starts new games.
const unsigned KEY_SEED = 1;
// The engine's seed, and the game ends at once with its last life (no end screen), so
// the test sees every game over and starts the next game itself.
const std::string SOAK_CONFIG = "random_seed:4242,\ngame_over_screen:false,\n";
// The real game's frame time: the fake clock moves this much per frame, so the time of
// day that rooms, chests and power-ups seed from turns over about every 30 frames.
const long long FRAME_MS = 33;

int objectCount() {
  zn::SceneGraph &scene_graph = zn::WorldManager::getInstance().getSceneGraph();
  return scene_graph.activeObjects().getCount() + scene_graph.inactiveObjects().getCount();
}

// The objects that stand for the knight: one of its three stances.
std::vector<zn::Object *> knights(const GameHarness &game) {
  std::vector<zn::Object *> found = game.objects("Player");
  for (const char *stance : {"Attack", "Block"}) {
    const std::vector<zn::Object *> more = game.objects(stance);
    found.insert(found.end(), more.begin(), more.end());
  }
  return found;
}

int livesOf(const zn::Object *p_knight) {
  if (const auto *p_normal = dynamic_cast<const SwordGuy *>(p_knight))
    return p_normal->getLives();
  if (const auto *p_stroke = dynamic_cast<const AttackGuy *>(p_knight))
    return p_stroke->getLives();
  if (const auto *p_block = dynamic_cast<const BlockGuy *>(p_knight))
    return p_block->getLives();
  ADD_FAILURE() << "not a knight: " << p_knight->getType();
  return 0;
}

// A player pressing keys at random: a key is pressed, held for a while, then released.
// Walking right comes up most, so the knight gets through rooms; P and Q are never pressed.
class RandomPlayer {
public:
  explicit RandomPlayer(unsigned seed) : random(seed) {}

  // This frame's keyboard events.
  void keys(GameHarness &game) {
    if (held_frames == 0) {
      if (holding)
        game.key(key, zn::KeyboardAction::KEY_RELEASED);
      key = pickKey();
      held_frames = std::uniform_int_distribution<int>(1, 40)(random);
      game.key(key, zn::KeyboardAction::KEY_PRESSED);
      holding = true;
    } else {
      game.key(key, zn::KeyboardAction::KEY_DOWN);
      held_frames--;
    }
  }

  // A new game starts with no key held.
  void letGo() {
    holding = false;
    held_frames = 0;
  }

private:
  zn::Key pickKey() {
    // Half of the time right, then up and down to get round walls, a few strokes and blocks.
    static const zn::Key keys[] = {zn::Key::D, zn::Key::D,     zn::Key::D, zn::Key::D, zn::Key::D,
                                   zn::Key::D, zn::Key::W,     zn::Key::W, zn::Key::S, zn::Key::S,
                                   zn::Key::A, zn::Key::SPACE, zn::Key::B};
    const int count = static_cast<int>(sizeof(keys) / sizeof(keys[0]));
    return keys[std::uniform_int_distribution<int>(0, count - 1)(random)];
  }

  std::mt19937 random;
  zn::Key key = zn::Key::D;
  int held_frames = 0;
  bool holding = false;
};

// FNV-1a over the numbers that describe each frame.
class Fingerprint {
public:
  void add(long long value) {
    for (int byte = 0; byte < 8; byte++) {
      hash ^= static_cast<std::uint64_t>(value >> (8 * byte)) & 0xffu;
      hash *= 1099511628211ull;
    }
  }
  std::uint64_t value() const { return hash; }

private:
  std::uint64_t hash = 14695981039346656037ull;
};

struct SoakResult {
  // Frames of random keys; the frame of P that starts each game is not one of them.
  int frames = 0;
  // Frames that began with the game running and exactly one knight in the world.
  int alive = 0;
  int game_overs = 0;
  // Room changes, summed over every game of the run.
  int floors = 0;
  int largest_objects = 0;
  // Games (the first one too) that began with one knight on floor 0 with the lives the
  // first knight of the run had.
  int fresh_games = 0;
  // Frames that began with the knight out of lives and did not end the game.
  int deaths_without_game_over = 0;
  int error_lines = 0;
  std::vector<std::string> first_errors;
  // The knight's place and lives, the floor and the object count of every frame.
  std::uint64_t trace = 0;

  std::string summary() const {
    std::ostringstream line;
    line << "soak: frames=" << frames << " alive=" << alive << " game_overs=" << game_overs
         << " floors=" << floors << " largest_objects=" << largest_objects;
    return line.str();
  }
};

// The GL driver a window loads is unloaded when the last window closes; blocks it keeps for
// the whole process would then be reported as leaks of a library that is gone, which no
// suppression can name. Pinning every loaded driver module (a reference never given back)
// keeps its data mapped, so those blocks stay reachable from it and are not reported.
int pinIfGlDriver(dl_phdr_info *p_info, size_t, void *) {
  const char *p_name = p_info->dlpi_name;
  if (p_name != nullptr &&
      (std::strstr(p_name, "_dri.so") != nullptr || std::strstr(p_name, "libgallium") != nullptr ||
       std::strstr(p_name, "libLLVM") != nullptr))
    dlopen(p_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}

void keepGlDriverLoaded() {
  dl_iterate_phdr(pinIfGlDriver, nullptr);
}

// Plays one run: a game on a freshly started engine, and a new game after each game over.
class Soak {
public:
  Soak(GameHarness &harness, unsigned key_seed, bool in_window)
      : game(harness), player(key_seed), present(in_window) {}

  SoakResult play(int frames) {
    RoomRegistry::getInstance().reset();
    startGame();
    for (int frame = 0; frame < frames; frame++) {
      if (zn::GameManager::getInstance().getGameOver() && !startAgain())
        return result;
      playFrame();
      result.frames++;
    }
    endRun();
    return result;
  }

private:
  void playFrame() {
    const std::vector<zn::Object *> knight = knights(game);
    const bool running = !zn::GameManager::getInstance().getGameOver();
    if (running && knight.size() == 1)
      result.alive++;
    const bool out_of_lives = knight.size() == 1 && livesOf(knight.front()) <= 0;
    player.keys(game);
    step();
    if (out_of_lives && !zn::GameManager::getInstance().getGameOver())
      result.deaths_without_game_over++;
    result.largest_objects = std::max(result.largest_objects, objectCount());
    traceFrame();
  }

  // The rest of a frame after its input, as the game loop runs it.
  void step() {
    game.step();
    zn::WorldManager::getInstance().draw();
    if (present)
      zn::DisplayManager::getInstance().swapBuffers();
    clock.advanceMilliseconds(FRAME_MS);
  }

  void traceFrame() {
    const std::vector<zn::Object *> knight = knights(game);
    if (knight.size() == 1) {
      trace.add(static_cast<long long>(knight.front()->getPosition().getX()));
      trace.add(static_cast<long long>(knight.front()->getPosition().getY()));
      trace.add(livesOf(knight.front()));
    }
    trace.add(RoomRegistry::getInstance().getFloor());
    trace.add(objectCount());
    result.trace = trace.value();
  }

  // The start screen, and P on it.
  void startGame() {
    if (present && !zn::DisplayManager::getInstance().hasWindow())
      ADD_FAILURE() << "no window to play in; log " << game.logPath();
    if (present)
      keepGlDriverLoaded();
    loadResources();
    populateWorld();
    game.key(zn::Key::P, zn::KeyboardAction::KEY_PRESSED);
    step();
    const std::vector<zn::Object *> knight = knights(game);
    if (knight.size() != 1 || RoomRegistry::getInstance().getFloor() != 0) {
      ADD_FAILURE() << "a new game has " << knight.size() << " knights on floor "
                    << RoomRegistry::getInstance().getFloor();
      return;
    }
    const int lives = livesOf(knight.front());
    if (starting_lives < 0)
      starting_lives = lives;
    if (lives == starting_lives && lives > 0)
      result.fresh_games++;
  }

  // The game is over and the program has ended: the player runs it again. False when the
  // engine does not start.
  bool startAgain() {
    result.game_overs++;
    result.floors += RoomRegistry::getInstance().getFloor();
    countErrors();
    if (!game.restart()) {
      ADD_FAILURE() << "the engine did not start again; log " << game.logPath();
      return false;
    }
    RoomRegistry::getInstance().reset();
    player.letGo();
    startGame();
    return true;
  }

  void endRun() {
    result.floors += RoomRegistry::getInstance().getFloor();
    zn::GameManager::getInstance().shutDown();
    EXPECT_EQ(objectCount(), 0) << "objects left after the shut-down";
    countErrors();
  }

  // The log is rewritten at every start, so each game's errors are counted before the next.
  void countErrors() {
    std::istringstream lines(game.log());
    std::string line;
    while (std::getline(lines, line)) {
      if (line.find("Error") == std::string::npos)
        continue;
      result.error_lines++;
      if (result.first_errors.size() < 5)
        result.first_errors.push_back(line);
    }
  }

  GameHarness &game;
  RandomPlayer player;
  const bool present;
  zn_test::FakeTimeSource clock;
  Fingerprint trace;
  SoakResult result;
  int starting_lives = -1;
};

SoakResult runSoak(int frames, unsigned key_seed, GameHarness::Screen screen) {
  // A small window draws the same cells with fewer pixels to fill.
  const std::string window_config =
      screen == GameHarness::Screen::WINDOW
          ? "window_horizontal_pixels:400,\nwindow_vertical_pixels:240,\n"
          : "";
  GameHarness game(true, SOAK_CONFIG + window_config, screen);
  if (!game.started()) {
    ADD_FAILURE() << "the engine did not start; log " << game.logPath();
    return SoakResult();
  }
  return Soak(game, key_seed, screen == GameHarness::Screen::WINDOW).play(frames);
}

// What every soak must show, whatever its length.
void expectLivingGames(const SoakResult &result) {
  std::cout << result.summary() << std::endl;
  EXPECT_EQ(result.alive, result.frames) << "frames stepped without a running game and a knight";
  EXPECT_EQ(result.fresh_games, result.game_overs + 1)
      << "a game that did not start with one knight with the starting lives on floor 0";
  EXPECT_EQ(result.deaths_without_game_over, 0) << "a knight out of lives and no game over";
  // Enemies, coins and skulls of earlier rooms stay; particles and fireballs come and go.
  EXPECT_LT(result.largest_objects, 3000);
  EXPECT_EQ(result.error_lines, 0)
      << "first: " << (result.first_errors.empty() ? "" : result.first_errors[0]);
}

TEST(Soak, TwentyThousandFramesOfLivingGames) {
  const SoakResult result = runSoak(20000, KEY_SEED, GameHarness::Screen::HEADLESS);
  RecordProperty("summary", result.summary());
  expectLivingGames(result);
  EXPECT_GE(result.floors, 3);
  // The restart is part of what is soaked: with these seeds the knight dies.
  EXPECT_GE(result.game_overs, 1);
}

// Everything that differs between two runs comes from the seeds: the same seeds play the
// same frames, across every game over and the start of the next game, and other keys do not.
TEST(Soak, TheSameSeedsPlayTheSameGames) {
  const int frames = 20000;
  const SoakResult first = runSoak(frames, KEY_SEED, GameHarness::Screen::HEADLESS);
  const SoakResult second = runSoak(frames, KEY_SEED, GameHarness::Screen::HEADLESS);
  const SoakResult other_keys = runSoak(frames, KEY_SEED + 1, GameHarness::Screen::HEADLESS);
  std::cout << first.summary() << "\n"
            << second.summary() << "\n"
            << other_keys.summary() << " (other keys)" << std::endl;
  ASSERT_GE(first.game_overs, 1) << "no game over to start again from";
  EXPECT_EQ(second.summary(), first.summary());
  EXPECT_EQ(second.trace, first.trace);
  EXPECT_NE(other_keys.trace, first.trace);
}

// The same seeded play in a real window: the window's drawing and its start and shut-down
// with every new game run under the sanitizer too, and the window changes nothing in the
// play. The GL driver stays loaded (see keepGlDriverLoaded), so the leak check can tell its
// own blocks from the engine's.
TEST(Soak, ThreeThousandFramesInAWindow) {
  if (!ZN_WITH_SFML)
    GTEST_SKIP() << "built without SFML: no window";
  ASSERT_TRUE(zn_test::haveDisplay())
      << "needs an X display: run under xvfb-run, as scripts/test.sh does";
  const int frames = 3000;
  const SoakResult headless = runSoak(frames, KEY_SEED, GameHarness::Screen::HEADLESS);
  const SoakResult windowed = runSoak(frames, KEY_SEED, GameHarness::Screen::WINDOW);
  expectLivingGames(windowed);
  ASSERT_GE(windowed.game_overs, 1) << "the window was never closed and opened again";
  EXPECT_EQ(windowed.summary(), headless.summary());
  EXPECT_EQ(windowed.trace, headless.trace);
}

} // namespace
