#pragma once

#include <zintar/core/Event.h>
#include <zintar/objects/Object.h>

namespace zn {

// An invisible object that, when its key arrives, holds the whole game loop
// until any key is pressed in the window.
class Pause : public Object {
public:
  explicit Pause(int new_pause_key);

  int eventHandler(const Event *p_e) override;

  int getPauseKey() const;

private:
  // Drains the window's events until a key press; the close event is dropped.
  void waitForKeyPress();

  int pause_key;
};

} // namespace zn
