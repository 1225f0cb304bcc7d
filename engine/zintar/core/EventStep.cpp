/*
 * Builds the per-frame step event, tagged STEP_EVENT, whose count the game loop fills with its
 * step number.
 */
#include <zintar/core/EventStep.h>

namespace zn {

EventStep::EventStep() : EventStep(0) {}

EventStep::EventStep(int init_step_count) : step_count(init_step_count) {
  setType(STEP_EVENT);
}

void EventStep::setStepCount(int new_step_count) {
  step_count = new_step_count;
}

int EventStep::getStepCount() const {
  return step_count;
}

} // namespace zn
