#pragma once

#include <string>

namespace zn {

class Manager;

/// The manager that dispatches events of this name, from one fixed table: keyboard and
/// mouse events go to the input manager, step events to the game manager, the four
/// network events to the network manager, and every other name (collisions, out, view,
/// path and the game's own events) to the world manager. The table is complete before
/// any manager is made, so asking for a name may be what first makes its manager.
Manager &managerFor(const std::string &event_name);

} // namespace zn
