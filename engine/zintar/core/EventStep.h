#pragma once

#include <zintar/core/Event.h>

namespace zn {

inline const std::string STEP_EVENT = "zn-step";

/// Sent once per frame by the game loop, with the frame's step count.
class EventStep : public Event {
public:
  EventStep();
  explicit EventStep(int init_step_count);

  void setStepCount(int new_step_count);
  int getStepCount() const;

private:
  int step_count;
};

} // namespace zn
