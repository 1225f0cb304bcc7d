#pragma once

#include <string>

namespace zn {

class Manager;

/// The manager that dispatches events of this name: the game manager for step events,
/// else the manager of the first subsystem that lists the name (keyboard and mouse
/// events: the input manager; the four network events: the network manager), else the
/// manager of the first subsystem that takes every other name (the world manager:
/// collisions, out, view, path and the game's own events). The subsystems are known
/// before any manager is made, so asking for a name may be what first makes its
/// manager. With no subsystem taking other names, the game manager is answered (it
/// refuses interest in them).
Manager &managerFor(const std::string &event_name);

} // namespace zn
