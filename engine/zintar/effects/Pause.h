#pragma once

#include <zintar/core/Event.h>
#include <zintar/objects/Object.h>

namespace zn {

/// An invisible object that, when its key arrives, holds the whole game loop
/// until any key is pressed (InputManager::waitForKeyPress).
class Pause : public Object {
public:
  /// A pause on the given key (a value of Key), listening to the keyboard.
  explicit Pause(int new_pause_key);

  /// On its key (any action) waits for a key press and returns 1; 0 when nothing
  /// can deliver input (no window) or for events other than the keyboard.
  int eventHandler(const Event *p_e) override;

  /// The key that pauses.
  int getPauseKey() const;

private:
  int pause_key;
};

} // namespace zn
