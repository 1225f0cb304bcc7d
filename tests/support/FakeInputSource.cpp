/*
 * A scripted input source built from rounds of reports. pollInput hands out the front round's
 * reports one at a time, then returns false once to end that round and drops it. Every false
 * return counts as an empty look. Once ready_for_empty_looks is not negative and the count reaches
 * it, ready turns false. The free functions build single reports of each kind.
 */
#include "support/FakeInputSource.h"

namespace zn_test {

void FakeInputSource::queueRound(std::vector<zn::InputReport> round) {
  // The reports are copied into a deque, so pollInput can take them from the front.
  rounds.emplace_back(round.begin(), round.end());
}

// Counts the reports still queued in every round.
int FakeInputSource::pendingReports() const {
  int count = 0;
  for (const auto &round : rounds)
    count += static_cast<int>(round.size());
  return count;
}

// With rounds [[a, b], [c]], calls return a, b, false, c, false, and then false on every call
// after that.
bool FakeInputSource::pollInput(zn::InputReport &report) {
  if (!rounds.empty() && !rounds.front().empty()) {
    report = rounds.front().front();
    rounds.front().pop_front();
    return true;
  }
  if (!rounds.empty())
    rounds.pop_front();
  empty_looks++;
  // A negative ready_for_empty_looks turns this off, so ready is never cleared.
  if (ready_for_empty_looks >= 0 && empty_looks >= ready_for_empty_looks)
    ready = false;
  return false;
}

namespace {
zn::InputReport report(zn::InputKind kind) {
  zn::InputReport made;
  made.kind = kind;
  return made;
}
} // namespace

zn::InputReport keyPress(int key, int source_code) {
  zn::InputReport made = report(zn::InputKind::KEY_PRESS);
  made.key = key;
  made.source_code = source_code;
  return made;
}

zn::InputReport keyRelease(int key, int source_code) {
  // Built from keyPress with only the kind changed, so the key and source code are kept.
  zn::InputReport made = keyPress(key, source_code);
  made.kind = zn::InputKind::KEY_RELEASE;
  return made;
}

zn::InputReport mouseMove(zn::Vector cells) {
  zn::InputReport made = report(zn::InputKind::MOUSE_MOVE);
  made.position = cells;
  return made;
}

zn::InputReport mouseClick(zn::MouseButton button, zn::Vector cells) {
  zn::InputReport made = report(zn::InputKind::MOUSE_CLICK);
  made.button = button;
  made.position = cells;
  return made;
}

zn::InputReport closeRequest() {
  return report(zn::InputKind::CLOSE);
}

zn::InputReport otherInput() {
  return report(zn::InputKind::OTHER);
}

} // namespace zn_test
