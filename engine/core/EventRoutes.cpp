#include "core/EventRoutes.h"

#include "core/EventStep.h"
#include "core/GameManager.h"
#include "display/EventKeyboard.h"
#include "display/EventMouse.h"
#include "display/InputManager.h"
#include "network/EventNetwork.h"
#include "network/NetworkManager.h"
#include "world/WorldManager.h"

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
