#pragma once

#include <string>
#include <vector>

namespace zn {

class Clock;
class GameManager;
class Manager;

/// What one part of the engine registers with the game manager: its manager, which
/// the game manager starts in the order of registration and stops in reverse, and
/// what the game loop calls each frame. Every hook may be null (nothing to do).
/// The game manager knows no manager above the core but through these.
struct Subsystem {
  /// Its name in log lines, in lower case ("display manager"): "Display manager
  /// started.", "Error starting display manager!", "Display manager stopped".
  std::string name;
  /// Its manager.
  Manager &(*manager)() = nullptr;
  /// Whether the settings ask for it now (asked at start-up, at the start of run()
  /// and at shut-down); null: always.
  bool (*wanted)() = nullptr;
  /// After a failed start-up: why, as a short phrase for the user; null or "" gives
  /// "the <name> did not start".
  std::string (*start_up_error)() = nullptr;
  /// After every subsystem started, in the order of registration.
  void (*after_start_up)() = nullptr;
  /// Each frame before the step event, in the order of registration.
  void (*before_step)() = nullptr;
  /// Each frame after the step event, in the order of registration, with the frame's
  /// clock (started at the frame's start) and the target milliseconds per frame.
  void (*after_step)(const Clock &frame_clock, int frame_time) = nullptr;
  /// Last in each frame, with the microseconds left of it (may be negative).
  void (*use_spare_time)(long int spare_us) = nullptr;
  /// Names of the events its manager dispatches (objects register their interest in
  /// them there).
  std::vector<std::string> event_names;
  /// Whether its manager dispatches every event name no subsystem lists.
  bool takes_other_events = false;
};

/// Registers the engine's subsystems with the game manager, in their start-up order.
/// Defined by the layer that assembles the engine (engine/zintar/app); the game
/// manager calls it once, when it is made, so the subsystems and their event routes
/// are known before any of their managers is.
void assembleEngine(GameManager &game_manager);

} // namespace zn
