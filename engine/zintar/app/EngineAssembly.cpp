// The engine as the game manager runs it: which managers it starts, in which order,
// and what each does in the frame. The one place that knows every subsystem.

#include <zintar/core/Box.h>
#include <zintar/core/Clock.h>
#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Recording.h>
#include <zintar/core/Subsystem.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/EventMouse.h>
#include <zintar/display/InputManager.h>
#include <zintar/network/EventNetwork.h>
#include <zintar/network/NetworkManager.h>
#include <zintar/objects/PathManager.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

namespace zn {
namespace {

Manager &displayManager() {
  return DisplayManager::getInstance();
}
Manager &inputManager() {
  return InputManager::getInstance();
}
Manager &networkManager() {
  return NetworkManager::getInstance();
}
Manager &resourceManager() {
  return ResourceManager::getInstance();
}
Manager &worldManager() {
  return WorldManager::getInstance();
}
Manager &pathManager() {
  return PathManager::getInstance();
}

std::string displayStartUpError() {
  return DisplayManager::getInstance().getStartUpError();
}

// The world starts as large as the window, and so does the view.
void fitWorldToWindow() {
  const DisplayManager &display_manager = DisplayManager::getInstance();
  const Box window_box(Vector(0, 0), static_cast<float>(display_manager.getHorizontalChars()),
                       static_cast<float>(display_manager.getVerticalChars()));
  WorldManager &world_manager = WorldManager::getInstance();
  world_manager.setBoundary(window_box);
  world_manager.setView(window_box);
  world_manager.setViewSlack(Vector(1.0f / 3.0f, 1.0f / 3.0f));
}

void showLastFrame() {
  DisplayManager::getInstance().swapBuffers();
}

void collectInput() {
  InputManager::getInstance().getInput();
}

bool networkingWanted() {
  return Config::getInstance().getNetworking();
}

// Gives the network manager up to a fifth of the frame to turn waiting
// messages into events.
void serviceNetwork(const Clock &clock, int frame_time) {
  NetworkManager &network_manager = NetworkManager::getInstance();
  if (network_manager.isServer())
    network_manager.accept();
  const long int deadline = static_cast<long int>(frame_time * 0.2f * 1000.0f) + clock.split();
  while (network_manager.getNumConnections() > 0) {
    bool got_data = false;
    for (int i = 0; i < network_manager.getNumConnections(); i++)
      if (network_manager.genDataEvents(i) > 0)
        got_data = true;
    if (!got_data)
      return;
    if (clock.split() >= deadline) {
      LogManager::getInstance().writeLog("GameManager::run(): Warning! Residual network data.");
      return;
    }
  }
}

void updateAndDrawWorld(const Clock &, int) {
  WorldManager &world_manager = WorldManager::getInstance();
  world_manager.update();
  world_manager.draw();
}

// Gives path searches the rest of the frame, or a fixed number of node expansions
// when the run must repeat exactly (time budgets differ from run to run).
void cyclePaths(long int spare_us) {
  PathManager &path_manager = PathManager::getInstance();
  if (Recording::getInstance().isActive())
    path_manager.cycleExpansions(Config::getInstance().getReplayPathExpansions());
  else
    path_manager.cycle(static_cast<int>(static_cast<float>(spare_us) * 0.95f / 1000.0f));
}

Subsystem named(const char *name, Manager &(*manager)()) {
  Subsystem subsystem;
  subsystem.name = name;
  subsystem.manager = manager;
  return subsystem;
}

} // namespace

void assembleEngine(GameManager &game_manager) {
  Subsystem display = named("display manager", displayManager);
  display.start_up_error = displayStartUpError;
  display.after_start_up = fitWorldToWindow;
  display.before_step = showLastFrame;

  Subsystem input = named("input manager", inputManager);
  input.before_step = collectInput;
  input.event_names = {KEYBOARD_EVENT, MOUSE_EVENT};

  Subsystem network = named("network manager", networkManager);
  network.wanted = networkingWanted;
  network.after_step = serviceNetwork;
  network.event_names = {NETWORK_EVENT, KEYBOARD_NETWORK_EVENT, MOUSE_NETWORK_EVENT,
                         CUSTOM_NETWORK_EVENT};

  Subsystem world = named("world manager", worldManager);
  world.after_step = updateAndDrawWorld;
  world.takes_other_events = true;

  Subsystem path = named("path manager", pathManager);
  path.use_spare_time = cyclePaths;

  for (const Subsystem &subsystem :
       {display, input, network, named("resource manager", resourceManager), world, path})
    game_manager.addSubsystem(subsystem);
}

} // namespace zn
