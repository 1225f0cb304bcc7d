/*
 * Turns the bytes of the terminal session's input into InputReports that pollInput hands out in
 * order. The first poll of a round calls readRound, which starts the round with beginRound
 * (expired key releases, a stale escape prefix flushed) and then reads every byte available,
 * passing each chunk to receive. receive runs the bytes through the KeyDecoder, and handle sends
 * each decoded input to the key state, the mouse state or straight to the queue. The time of the
 * round is kept in now_seconds so that handle can time typed keys, and pending_since times a wait
 * for the rest of an escape sequence.
 */
#include <zintar/display/TerminalInputSource.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <unistd.h>

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/TerminalScreen.h>
#include <zintar/display/TerminalSession.h>

namespace zn {

namespace {

// How long the bytes of an escape sequence may keep the rest waiting: a lone Escape
// key is told from the start of a sequence by nothing else following it soon.
constexpr double ESCAPE_WAIT_SECONDS = 0.05;
// The read loop repeats until nothing is left, so this size only bounds each read call, not how
// much one round takes.
constexpr std::size_t READ_CHUNK = 4096;

// A steady clock is used so that changing the wall clock cannot release keys or flush escapes
// early; only differences between two readings are used.
double monotonicSeconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

} // namespace

TerminalInputSource::TerminalInputSource()
    : TerminalInputSource(Config::getInstance().getTerminalReleaseTime() / 1000.0,
                          standInsFromSettings()) {}

TerminalInputSource::TerminalInputSource(double release_seconds,
                                         const std::map<int, int> &stand_ins)
    : keys(release_seconds), stand_in_of(stand_ins) {}

// The map goes from the terminal key a setting names to the engine key in STAND_IN_SETTINGS. If
// two settings name the same terminal key, the later entry in that table overwrites the earlier
// one.
std::map<int, int> TerminalInputSource::standInsFromSettings() {
  std::map<int, int> stand_ins;
  const Config &config = Config::getInstance();
  for (const StandInSetting &setting : STAND_IN_SETTINGS) {
    const std::string name = config.getTerminalKey(setting.name);
    if (name.empty() || name == "none")
      continue;
    const int key = KeyDecoder::keyFromName(name);
    if (key == UNDEFINED_KEY) {
      LogManager::getInstance().writeLog(
          "TerminalInputSource: Warning! %s:%s names no key a terminal sends; no stand-in.",
          setting.name, name.c_str());
      continue;
    }
    stand_ins[key] = setting.key;
  }
  return stand_ins;
}

bool TerminalInputSource::isReady() const {
  return TerminalSession::ownsInput();
}

// A poll that finds the queue empty closes the round, so the next poll reads the terminal again.
// Within a round, polls only drain what was already queued.
bool TerminalInputSource::pollInput(InputReport &report) {
  if (!round_open)
    readRound();
  if (queue.empty()) {
    round_open = false;
    return false;
  }
  report = queue.front();
  queue.pop_front();
  return true;
}

void TerminalInputSource::readRound() {
  // One time is taken for the whole round, so every byte read in it counts as arriving at the same
  // moment.
  const double now = monotonicSeconds();
  beginRound(now);
  const int fd = TerminalSession::inputFd();
  // The round still begins, so expired keys are released, even when there is no terminal to read.
  if (fd < 0 || !TerminalSession::ownsInput())
    return;
  char bytes[READ_CHUNK];
  for (;;) {
    // The input is read without waiting, so a read that finds no bytes returns an error and ends
    // the loop below. Only an interrupted read is retried.
    const ssize_t count = ::read(fd, bytes, sizeof(bytes));
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      break;
    receive(bytes, static_cast<std::size_t>(count), now);
  }
}

// Key releases are queued before any input of the round, so a release never follows a press that
// came later. Example: an Escape byte arrives at 1.00 s; a round at 1.03 s keeps waiting, but a
// round at 1.06 s finds 0.06 s > 0.05 s and flushes it as whatever the decoder makes of it.
void TerminalInputSource::beginRound(double now) {
  round_open = true;
  now_seconds = now;
  std::vector<InputReport> reports;
  keys.beginRound(now, reports);
  queueAll(reports);
  if (!decoder.hasPending()) {
    pending_since = -1;
  } else if (pending_since >= 0 && now - pending_since > ESCAPE_WAIT_SECONDS) {
    TerminalInput input;
    if (decoder.flushPending(input))
      handle(input);
    pending_since = -1;
  }
}

bool TerminalInputSource::closeEndsAWait() const {
  return true;
}

void TerminalInputSource::receive(const char *bytes, std::size_t count, double now) {
  now_seconds = now;
  decoder.feed(bytes, count);
  TerminalInput input;
  while (decoder.next(input))
    handle(input);
  // The wait is timed from the first piece of the bytes still pending. A sequence that arrives in
  // several chunks does not restart its timer with each chunk.
  if (decoder.hasPending() && pending_since < 0)
    pending_since = now;
  else if (!decoder.hasPending())
    pending_since = -1;
}

void TerminalInputSource::handle(const TerminalInput &input) {
  std::vector<InputReport> reports;
  switch (input.type) {
  case TerminalInputType::KEY: {
    const int key = standInFor(input.key);
    if (input.phase == KeyPhase::TYPED)
      keys.typed(key, now_seconds, reports);
    else if (input.phase == KeyPhase::RELEASE)
      keys.released(key, reports);
    else
      keys.pressed(key, reports);
    break;
  }
  case TerminalInputType::MOUSE:
    handleMouse(input);
    break;
  case TerminalInputType::INTERRUPT: {
    InputReport close;
    close.kind = InputKind::CLOSE;
    reports.push_back(close);
    break;
  }
  case TerminalInputType::SUSPEND:
    // The kitty protocol sends Ctrl+Z as a key: suspend as the terminal would.
    ::kill(0, SIGTSTP);
    break;
  case TerminalInputType::KITTY_REPLY:
    TerminalSession::enableKittyKeyboard();
    break;
  case TerminalInputType::IGNORED:
    break;
  }
  queueAll(reports);
}

// The screen's offsets turn terminal cells into grid cells, so the pointer is correct when only
// part of the grid is shown; column 5 with offset_x 10 gives x 15. A release updates the button
// state but queues no report, and a button without an index is reported but not tracked.
void TerminalInputSource::handleMouse(const TerminalInput &input) {
  const TerminalScreen *p_screen = DisplayManager::getInstance().getTerminalScreen();
  const int offset_x = p_screen != nullptr ? p_screen->getOffsetX() : 0;
  const int offset_y = p_screen != nullptr ? p_screen->getOffsetY() : 0;
  pointer =
      Vector(static_cast<float>(input.column + offset_x), static_cast<float>(input.row + offset_y));
  InputReport report;
  report.position = pointer;
  const int index = mouseButtonIndex(input.button);
  switch (input.mouse) {
  case MousePhase::BUTTON_DOWN:
    if (index >= 0)
      buttons[static_cast<std::size_t>(index)] = true;
    report.kind = InputKind::MOUSE_CLICK;
    report.button = input.button;
    break;
  case MousePhase::BUTTON_UP:
    if (index >= 0)
      buttons[static_cast<std::size_t>(index)] = false;
    return;
  case MousePhase::MOTION:
    report.kind = InputKind::MOUSE_MOVE;
    break;
  }
  queue.push_back(report);
}

int TerminalInputSource::standInFor(int key) const {
  const auto found = stand_in_of.find(key);
  return found == stand_in_of.end() ? key : found->second;
}

void TerminalInputSource::queueAll(const std::vector<InputReport> &reports) {
  queue.insert(queue.end(), reports.begin(), reports.end());
}

bool TerminalInputSource::isKeyDown(Key key) const {
  return keys.isDown(key);
}

bool TerminalInputSource::isButtonDown(MouseButton button) const {
  const int index = mouseButtonIndex(button);
  return index >= 0 && buttons[static_cast<std::size_t>(index)];
}

Vector TerminalInputSource::pointerPosition() const {
  return pointer;
}

} // namespace zn
