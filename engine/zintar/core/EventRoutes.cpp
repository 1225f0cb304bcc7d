#include <zintar/core/EventRoutes.h>

#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/EventMouse.h>
#include <zintar/display/InputManager.h>
#include <zintar/network/EventNetwork.h>
#include <zintar/network/NetworkManager.h>
#include <zintar/world/WorldManager.h>

namespace zn {
namespace {

// One row of the table: an event name and how to reach the manager that dispatches it.
// Managers are reached through their accessors, so a row never depends on whether its
// manager has been made yet.
struct Route {
  const std::string &event_name;
  Manager &(*manager)();
};

Manager &inputManager() {
  return InputManager::getInstance();
}
Manager &gameManager() {
  return GameManager::getInstance();
}
Manager &networkManager() {
  return NetworkManager::getInstance();
}

// Every name not listed here goes to the world manager.
const Route ROUTES[] = {
    {KEYBOARD_EVENT, inputManager},
    {MOUSE_EVENT, inputManager},
    {STEP_EVENT, gameManager},
    {NETWORK_EVENT, networkManager},
    {KEYBOARD_NETWORK_EVENT, networkManager},
    {MOUSE_NETWORK_EVENT, networkManager},
    {CUSTOM_NETWORK_EVENT, networkManager},
};

} // namespace

Manager &managerFor(const std::string &event_name) {
  for (const Route &route : ROUTES)
    if (route.event_name == event_name)
      return route.manager();
  return WorldManager::getInstance();
}

} // namespace zn
