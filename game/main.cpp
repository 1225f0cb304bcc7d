// Torv: a dungeon crawl through a chain of corridor rooms, on the Zintar engine.

#include "GameStart.h"
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/effects/Splash.h>

int main() {
  zn::GameManager &game_manager = zn::GameManager::getInstance();
  if (game_manager.startUp() != 0) {
    zn::LogManager::getInstance().writeLog("Error starting game manager!");
    game_manager.shutDown();
    return 0;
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
