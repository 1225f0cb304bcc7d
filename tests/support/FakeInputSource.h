#pragma once

#include <deque>
#include <set>
#include <vector>

#include <zintar/display/InputSource.h>

namespace zn_test {

// Input scripted by a test, in rounds: each round is what one look at the queue
// finds; the look that finds a round used up ends it, and the next look sees the
// next round. Held keys, held buttons and the pointer are set directly.
class FakeInputSource : public zn::InputSource {
public:
  // Adds a round after those already queued (an empty one is a look that finds nothing).
  void queueRound(std::vector<zn::InputReport> round);
  // Reports not yet taken, over all rounds.
  int pendingReports() const;

  bool isReady() const override { return ready; }
  bool pollInput(zn::InputReport &report) override;
  bool isKeyDown(zn::Key key) const override { return held_keys.count(key) > 0; }
  bool isButtonDown(zn::MouseButton button) const override {
    return held_buttons.count(button) > 0;
  }
  zn::Vector pointerPosition() const override { return pointer; }
  bool closeEndsAWait() const override { return close_ends_wait; }

  bool ready = true;
  // Whether a close ends a wait for a key, as a terminal's Ctrl+C does.
  bool close_ends_wait = false;
  // After this many looks that found nothing the source stops being ready (-1: never).
  int ready_for_empty_looks = -1;
  std::set<int> held_keys;
  std::set<int> held_buttons;
  zn::Vector pointer;
  // Looks at the queue that found nothing more.
  int empty_looks = 0;

private:
  std::deque<std::deque<zn::InputReport>> rounds;
};

// Reports as a window would give them.
zn::InputReport keyPress(int key, int source_code = -1);
zn::InputReport keyRelease(int key, int source_code = -1);
zn::InputReport mouseMove(zn::Vector cells);
zn::InputReport mouseClick(zn::MouseButton button, zn::Vector cells);
zn::InputReport closeRequest();
zn::InputReport otherInput();

} // namespace zn_test
