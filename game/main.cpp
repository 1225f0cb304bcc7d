// Torv: a dungeon crawl through a chain of corridor rooms, on the Zintar engine.

#include <cstdio>
#include <string>

#include "screens/GameStart.h"
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/effects/Splash.h>

namespace {

// Exit status of a start-up that failed; normal play and quitting end with 0.
constexpr int EXIT_START_UP_FAILED = 1;

// One line on the terminal naming the cause and, when there is one, the log that
// holds the details.
void reportStartUpFailure(const std::string &cause) {
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  const std::string reason = cause.empty() ? "the engine did not start" : cause;
  if (log_manager.isStarted())
    std::fprintf(stderr, "torv: cannot start: %s (details in %s)\n", reason.c_str(),
                 log_manager.getLogfileName().c_str());
  else
    std::fprintf(stderr, "torv: cannot start: %s\n", reason.c_str());
}

} // namespace

int main() {
  zn::GameManager &game_manager = zn::GameManager::getInstance();
  if (game_manager.startUp() != 0) {
    zn::LogManager &log_manager = zn::LogManager::getInstance();
    // Without an open log this line would reach the terminal beside the report below.
    if (log_manager.isStarted())
      log_manager.writeLog("Error starting game manager!");
    reportStartUpFailure(game_manager.getStartUpError());
    game_manager.shutDown();
    return EXIT_START_UP_FAILED;
  }
  zn::LogManager::getInstance().setFlush(true);
  zn::splash();
  loadResources();
  populateWorld();
  game_manager.run();
  // Stop the engine in order: the world deletes its objects, sounds and music stop and the
  // window closes before the process exits, instead of being left to static destruction
  // while audio threads still run.
  game_manager.shutDown();
  return 0;
}
