#pragma once

#include <zintar/core/Event.h>

namespace zn {

/// Type of EventStep.
inline const std::string STEP_EVENT = "zn-step";

/// Sent once per frame by the game loop, with the frame's step count.
class EventStep : public Event {
public:
  /// A step event of step 0.
  EventStep();
  /// A step event of this step.
  explicit EventStep(int init_step_count);

  ///@{
  /// The game loop's frame number when the event was sent.
  void setStepCount(int new_step_count);
  int getStepCount() const;
  ///@}

private:
  int step_count;
};

} // namespace zn
