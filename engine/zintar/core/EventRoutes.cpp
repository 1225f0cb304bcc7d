/*
 * Maps an event name to the manager that dispatches it by searching the game manager's registered
 * subsystems in order.
 */
#include <zintar/core/EventRoutes.h>

#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>

namespace zn {

Manager &managerFor(const std::string &event_name) {
  // Making the game manager registers the subsystems.
  GameManager &game_manager = GameManager::getInstance();
  if (event_name == STEP_EVENT)
    return game_manager;
  // Remembers the first subsystem that takes other names but keeps scanning, so a later subsystem
  // listing the name itself still wins.
  Manager &(*other_events)() = nullptr;
  for (const Subsystem &subsystem : game_manager.getSubsystems()) {
    for (const std::string &name : subsystem.event_names)
      if (name == event_name)
        return subsystem.manager();
    if (subsystem.takes_other_events && other_events == nullptr)
      other_events = subsystem.manager;
  }
  return other_events != nullptr ? other_events() : game_manager;
}

} // namespace zn
