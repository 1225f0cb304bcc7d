/*
 * Turns what one input source reports into keyboard and mouse events, once per frame through
 * getInput: queued reports go through handleReport, then held buttons and held keys are polled,
 * and every event passes through send, which writes it to the recording, updates the tracked key
 * and button state, and then dispatches it. The tracked state is shared by all of these paths. The
 * frame's calls keep an order: beginTrackedFrame before any event, endTrackedFrame after the last.
 * During a replay the recording's entries take the place of live input, and waitForKeyPress takes
 * a recorded wait instead of blocking. startUp needs the display manager started first, except in
 * headless mode.
 */
#include <zintar/display/InputManager.h>

#include <array>

#include <zintar/BuildOptions.h>

#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/core/Recording.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventMouse.h>
#include <zintar/display/TerminalInputSource.h>
#if ZN_WITH_SFML
#include <zintar/display/WindowInputSource.h>
#endif
#ifdef __EMSCRIPTEN__
#include <zintar/display/BrowserInputSource.h>
#endif

namespace zn {

namespace {

// How long each round of waiting for a key press sleeps before looking again.
constexpr long KEY_WAIT_MICROSECONDS = 30;

// The keys whose held state is polled, in the order they are polled. F11 and F12
// are not among them: they give pressed and released events only.
// clang-format off
constexpr Key POLLED_KEYS[] = {
    UP_ARROW, DOWN_ARROW, LEFT_ARROW, RIGHT_ARROW, SPACE, RETURN, TAB, ESCAPE, PAUSE, MINUS, PLUS,
    TILDE, PERIOD, COMMA, SLASH, EQUAL, BACKSLASH, MULTIPLY, QUOTE, SEMICOLON, LEFT_CONTROL,
    RIGHT_CONTROL, LEFT_SHIFT, RIGHT_SHIFT,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    NUM1, NUM2, NUM3, NUM4, NUM5, NUM6, NUM7, NUM8, NUM9, NUM0, BACKSPACE};
// clang-format on

// The held buttons, in the order they are reported.
constexpr std::array<MouseButton, 3> POLLED_BUTTONS = {{LEFT, RIGHT, MIDDLE}};

#if !ZN_WITH_SFML && !defined(__EMSCRIPTEN__)
// Where input comes from in a build without a window when no other source is set:
// nothing is ever ready, queued or held.
class NoInputSource : public InputSource {
public:
  bool isReady() const override { return false; }
  bool pollInput(InputReport &) override { return false; }
  bool isKeyDown(Key) const override { return false; }
  bool isButtonDown(MouseButton) const override { return false; }
  Vector pointerPosition() const override { return Vector(); }
};
#endif

// The source used when no other is set: the window's, in a build that has one.
std::unique_ptr<InputSource> defaultInputSource() {
#if defined(__EMSCRIPTEN__)
  return std::make_unique<BrowserInputSource>();
#elif ZN_WITH_SFML
  return std::make_unique<WindowInputSource>();
#else
  return std::make_unique<NoInputSource>();
#endif
}

} // namespace

// The default source is set even before startUp, which may later swap in the terminal's. p_source
// is never null: this constructor and setInputSource both fill it.
InputManager::InputManager() : p_source(defaultInputSource()) {
  setType("InputManager");
}

InputManager &InputManager::getInstance() {
  // Built on the first call and kept for the rest of the program.
  static InputManager instance;
  return instance;
}

bool InputManager::isValid(std::string event_name) const {
  return event_name == KEYBOARD_EVENT || event_name == MOUSE_EVENT;
}

int InputManager::startUp() {
  LogManager &log = LogManager::getInstance();
  // Headless mode skips every check and source choice below, but the manager is still marked
  // started with its tracked input cleared.
  if (Config::getInstance().getHeadless()) {
    log.writeLog(1, "InputManager::startUp(): not doing input since in headless mode.");
  } else {
    if (isStarted()) {
      log.writeLog("InputManager::startUp(): Already started.");
      return 0;
    }
    DisplayManager &display = DisplayManager::getInstance();
    if (!display.isStarted()) {
      log.writeLog("InputManager::startUp(): Error starting InputManager. DisplayManager must be "
                   "started first.");
      return -1;
    }
    sf::RenderWindow *p_window = display.getWindow();
    // The terminal screen is checked first, so it wins over a window that also exists.
    if (display.getTerminalScreen() != nullptr) {
      setInputSource(std::make_unique<TerminalInputSource>());
      log.writeLog(2, "InputManager::startUp(): Reading input from the terminal.");
    } else if (p_window != nullptr) {
      // With repeat off, a held key gives one KEY_PRESSED and then a KEY_DOWN each frame from
      // deliverHeldKeys, not a stream of repeated presses.
      display.setKeyRepeat(false);
      log.writeLog(2, "InputManager::startUp(): Keyboard repeated disabled.");
    } else if (display.hasWindow()) {
      // The web page's canvas: its key repeats are dropped by the page's input.
      log.writeLog(2, "InputManager::startUp(): Reading input from the web page.");
    } else if (Config::getInstance().getDisplayBackend() == DISPLAY_BACKEND_MEMORY) {
      // The memory backend has no window by design: nothing to warn about.
      log.writeLog(2, "InputManager::startUp(): No window in the memory backend; no input.");
    } else {
      log.writeLog("InputManager::startUp(): Warning - DisplayManager unexpectedly returned null "
                   "window! Cannot disable keyboard repeat.");
    }
  }
  // Drops any key or button state left from before this start.
  forgetTrackedInput();
  Manager::startUp();
  log.writeLog(5, "InputManager::startUp(): successfully started.");
  return 0;
}

void InputManager::shutDown() {
  LogManager &log = LogManager::getInstance();
  sf::RenderWindow *p_window = DisplayManager::getInstance().getWindow();
  // Key repeat is only restored when a window exists.
  if (p_window != nullptr) {
    DisplayManager::getInstance().setKeyRepeat(true);
    log.writeLog(2, "InputManager::shutDown(): Keyboard repeat enabled.");
  }
  // Only the terminal's source is replaced here; null puts the default source back.
  if (DisplayManager::getInstance().getTerminalScreen() != nullptr)
    setInputSource(nullptr);
  forgetTrackedInput();
  Manager::shutDown();
  log.writeLog(5, "InputManager::shutDown(): successfully stopped.");
}

#if ZN_WITH_SFML
int InputManager::keyFromSFML(int sfml_code) {
  return WindowInputSource::keyFromSFML(sfml_code);
}
#endif

// The action is left unset; each caller sets it. The log prints the key both as a character and as
// the producer's code.
EventKeyboard InputManager::keyboardEvent(int key, int source_code) const {
  EventKeyboard keyboard;
  keyboard.setKey(static_cast<Key>(key));
  LogManager::getInstance().writeLog(
      15, "InputManager::toEventKeyboard(): Keyboard event '%c' (%d)", key, source_code);
  return keyboard;
}

std::unique_ptr<InputSource>
InputManager::setInputSource(std::unique_ptr<InputSource> p_new_source) {
  // Null means the default source, so p_source is never left empty.
  if (p_new_source == nullptr)
    p_new_source = defaultInputSource();
  // After the swap, the old source sits in p_new_source and is handed back. Tracked state is
  // forgotten because the new source's held keys are unknown.
  std::swap(p_source, p_new_source);
  forgetTrackedInput();
  return p_new_source;
}

bool InputManager::isKeyDown(Key key) const {
  return keys_down.count(key) != 0;
}

bool InputManager::isMouseButtonDown(MouseButton button) const {
  // A negative index means the button has no slot and counts as up.
  const int index = mouseButtonIndex(button);
  return index >= 0 && buttons_down[static_cast<std::size_t>(index)];
}

// KEY_PRESSED only marks the key down. KEY_DOWN also marks it as polled this frame, so
// endTrackedFrame can tell it is still held. A release clears both. Other actions change nothing.
void InputManager::track(const EventKeyboard &keyboard) {
  const int key = keyboard.getKey();
  switch (keyboard.getKeyboardAction()) {
  case KEY_PRESSED:
    keys_down.insert(key);
    break;
  case KEY_DOWN:
    keys_down.insert(key);
    keys_polled_down.insert(key);
    break;
  case KEY_RELEASED:
    keys_down.erase(key);
    keys_polled_down.erase(key);
    break;
  default:
    break;
  }
}

// Only CLICKED and PRESSED set a button. Nothing but beginTrackedFrame or forgetTrackedInput
// clears it, so a button stays down until the next frame's input.
void InputManager::track(const EventMouse &mouse) {
  const int index = mouseButtonIndex(mouse.getMouseButton());
  if (index >= 0 && (mouse.getMouseAction() == CLICKED || mouse.getMouseAction() == PRESSED))
    buttons_down[static_cast<std::size_t>(index)] = true;
}

// The swap hands this frame's polled keys to keys_polled_last_time and empties the current set
// while reusing its storage.
void InputManager::beginTrackedFrame() {
  buttons_down.fill(false);
  keys_polled_last_time.swap(keys_polled_down);
  keys_polled_down.clear();
}

void InputManager::endTrackedFrame() {
  // Example: A is polled down in frame 1, and in frame 2 the source no longer reports it held and
  // sends no release. A is in keys_polled_last_time but not in keys_polled_down, so it leaves
  // keys_down at the end of frame 2.
  for (int key : keys_polled_last_time)
    if (keys_polled_down.count(key) == 0)
      keys_down.erase(key);
  keys_polled_last_time.clear();
}

void InputManager::forgetTrackedInput() {
  keys_down.clear();
  keys_polled_down.clear();
  keys_polled_last_time.clear();
  buttons_down.fill(false);
}

namespace {

// A recording stores actions, keys and buttons as these numbers.
static_assert(KEY_PRESSED == 0 && KEY_RELEASED == 1 && KEY_DOWN == 2, "recorded key actions");
// The casts in replayEntry turn recorded numbers straight back into these enums, so the values
// must match.
static_assert(CLICKED == 0 && PRESSED == 1 && MOVED == 2, "recorded mouse actions");
static_assert(LEFT == 0 && RIGHT == 1 && MIDDLE == 2, "recorded mouse buttons");
static_assert(UNDEFINED_KEY == RECORDED_NO_KEY && UNDEFINED_MOUSE_BUTTON == RECORDED_NO_BUTTON,
              "recorded absent key and button");

long long currentFrame() {
  return GameManager::getInstance().getFrameNumber();
}

bool replaying() {
  return Recording::getInstance().getMode() == Recording::REPLAYING;
}

} // namespace

void InputManager::send(const EventKeyboard &keyboard) {
  // Recorded before tracking and dispatch, with false as the second argument; recordPaused passes
  // true for input taken during a wait.
  Recording::getInstance().recordKey(currentFrame(), false, keyboard.getKeyboardAction(),
                                     keyboard.getKey());
  track(keyboard);
  onEvent(&keyboard);
}

void InputManager::send(const EventMouse &mouse) {
  Recording::getInstance().recordMouse(currentFrame(), false, mouse.getMouseAction(),
                                       mouse.getMouseButton(), mouse.getMousePosition());
  track(mouse);
  onEvent(&mouse);
}

void InputManager::getInput() {
  if (replaying()) {
    replayInput();
    return;
  }
  // An unready source with no window returns silently when headless or when the backend is not the
  // window one. Only otherwise is the failure logged below.
  const bool ready = p_source->isReady();
  // Without a window there is nothing to read unless another source is plugged in.
  if (!ready && !DisplayManager::getInstance().hasWindow() &&
      (Config::getInstance().getHeadless() ||
       Config::getInstance().getDisplayBackend() != DISPLAY_BACKEND_WINDOW))
    return;
  LogManager &log = LogManager::getInstance();
  // The started check comes after that silent return, so an unstarted manager with no window and
  // no source logs nothing.
  if (!isStarted()) {
    log.writeLog("%s not started!", getType().c_str());
    return;
  }
  if (!ready) {
    log.writeLog("InputManager::getInput(): DisplayManager unexpectedly returned null window!");
    return;
  }
  // If a close report makes the loop below return, the held buttons and keys are not delivered
  // this frame and endTrackedFrame is not called.
  beginTrackedFrame();
  InputReport report;
  while (p_source->pollInput(report)) {
    // A closed window ends the game; what is still queued waits for later.
    if (!handleReport(report))
      return;
  }
  // Held buttons are sent before held keys, each in its polled order.
  deliverHeldButtons();
  deliverHeldKeys();
  endTrackedFrame();
}

bool InputManager::canWaitForKeyPress() const {
  // True during a replay even when the source has no input.
  return replaying() || (p_source != nullptr && p_source->isReady());
}

int InputManager::waitForKeyPress(std::vector<InputReport> *p_presses) {
  if (replaying())
    return replayWait(p_presses);
  if (!p_source->isReady())
    return -1;
  std::vector<InputReport> presses;
  bool interrupted = false;
  // Each round drains the whole queue. Rounds repeat until one has brought a press, a close ends
  // the wait, or the source stops being ready.
  while (presses.empty() && !interrupted && p_source->isReady()) {
    InputReport report;
    while (!interrupted && p_source->pollInput(report)) {
      // A close interrupts only when the source says so; otherwise it is recorded as paused input
      // and dropped like the rest.
      interrupted = report.kind == InputKind::CLOSE && p_source->closeEndsAWait();
      if (interrupted)
        break;
      recordPaused(report);
      if (report.kind == InputKind::KEY_PRESS)
        presses.push_back(report);
      else if (report.kind == InputKind::KEY_RELEASE)
        keys_down.erase(report.key);
    }
    if (!interrupted)
      platform::sleepMicroseconds(KEY_WAIT_MICROSECONDS);
  }
  // The resume is recorded however the wait ended: by a press, by a close, or by the source
  // stopping.
  Recording::getInstance().recordResume(currentFrame());
  if (interrupted) {
    // Recorded after the resume, so a replay ends the game in the same frame.
    LogManager::getInstance().writeLog(
        1,
        "InputManager::waitForKeyPress(): Interrupt while waiting for a key. Setting game over.");
    Recording::getInstance().recordClose(currentFrame(), false);
    GameManager::getInstance().setGameOver(true);
  }
  // Only the last round's presses are handed back, because the loop stops as soon as a round
  // yields any press.
  if (p_presses != nullptr)
    *p_presses = presses;
  return 0;
}

void InputManager::recordPaused(const InputReport &report) const {
  Recording &recording = Recording::getInstance();
  const long long frame = currentFrame();
  switch (report.kind) {
  case InputKind::KEY_PRESS:
  case InputKind::KEY_RELEASE:
    recording.recordKey(
        frame, true, report.kind == InputKind::KEY_PRESS ? KEY_PRESSED : KEY_RELEASED, report.key);
    break;
  case InputKind::MOUSE_MOVE:
    recording.recordMouse(frame, true, MOVED, UNDEFINED_MOUSE_BUTTON, report.position);
    break;
  case InputKind::MOUSE_CLICK:
    recording.recordMouse(frame, true, CLICKED, report.button, report.position);
    break;
  case InputKind::CLOSE:
    recording.recordClose(frame, true);
    break;
  case InputKind::OTHER:
    break;
  }
}

int InputManager::replayWait(std::vector<InputReport> *p_presses) {
  std::vector<RecordEntry> taken;
  // When the recording has no wait for this frame, -1 is returned and no state changes.
  if (!Recording::getInstance().takeWait(currentFrame(), taken))
    return -1;
  for (const RecordEntry &entry : taken)
    if (entry.kind == RecordKind::KEY && entry.action == KEY_RELEASED)
      keys_down.erase(entry.key);
  if (p_presses != nullptr) {
    p_presses->clear();
    for (const RecordEntry &entry : taken)
      if (entry.kind == RecordKind::KEY && entry.action == KEY_PRESSED) {
        InputReport press;
        press.kind = InputKind::KEY_PRESS;
        press.key = entry.key;
        // The recording keeps no producer code, so the key stands in for it.
        press.source_code = entry.key;
        p_presses->push_back(press);
      }
  }
  return 0;
}

void InputManager::replayInput() {
  // Live input is not played, but the window's queue is still emptied; closing the
  // window still ends the game.
  InputReport report;
  // A close in the live queue ends the game, but the loop keeps draining and this frame's recorded
  // input is still replayed.
  while (p_source->isReady() && p_source->pollInput(report))
    if (report.kind == InputKind::CLOSE) {
      LogManager::getInstance().writeLog(
          1, "InputManager::getInput(): Window close event during a replay. Setting game over.");
      GameManager::getInstance().setGameOver(true);
    }
  // The frame's tracking starts only after the live queue has been emptied.
  beginTrackedFrame();
  RecordEntry entry;
  Recording &recording = Recording::getInstance();
  // A recorded close stops the replay of this frame, so endTrackedFrame is skipped.
  while (recording.nextInput(currentFrame(), entry))
    if (!replayEntry(entry))
      return;
  endTrackedFrame();
}

bool InputManager::replayEntry(const RecordEntry &entry) {
  switch (entry.kind) {
  case RecordKind::CLOSE:
    LogManager::getInstance().writeLog(
        1, "InputManager::getInput(): Window close event. Setting game over.");
    GameManager::getInstance().setGameOver(true);
    return false;
  case RecordKind::KEY: {
    EventKeyboard keyboard = keyboardEvent(entry.key, entry.key);
    // Relies on the recorded action numbers matching KeyboardAction, which the static_asserts
    // above check.
    keyboard.setKeyboardAction(static_cast<KeyboardAction>(entry.action));
    track(keyboard);
    onEvent(&keyboard);
    return true;
  }
  case RecordKind::MOUSE: {
    EventMouse mouse;
    mouse.setMouseAction(static_cast<MouseAction>(entry.action));
    mouse.setMouseButton(static_cast<MouseButton>(entry.button));
    mouse.setMousePosition(entry.position);
    track(mouse);
    onEvent(&mouse);
    return true;
  }
  default:
    return true;
  }
}

bool InputManager::handleReport(const InputReport &report) {
  switch (report.kind) {
  case InputKind::CLOSE:
    LogManager::getInstance().writeLog(
        1, "InputManager::getInput(): Window close event. Setting game over.");
    // The close is recorded before game over is set, so a replay ends the game in the same frame.
    Recording::getInstance().recordClose(currentFrame(), false);
    GameManager::getInstance().setGameOver(true);
    return false;
  case InputKind::KEY_PRESS:
  case InputKind::KEY_RELEASE: {
    // send then records the event, tracks it and dispatches it.
    EventKeyboard keyboard = keyboardEvent(report.key, report.source_code);
    keyboard.setKeyboardAction(report.kind == InputKind::KEY_PRESS ? KEY_PRESSED : KEY_RELEASED);
    send(keyboard);
    break;
  }
  case InputKind::MOUSE_MOVE: {
    EventMouse mouse;
    mouse.setMouseAction(MOVED);
    mouse.setMouseButton(UNDEFINED_MOUSE_BUTTON);
    mouse.setMousePosition(report.position);
    send(mouse);
    break;
  }
  case InputKind::MOUSE_CLICK: {
    EventMouse mouse;
    mouse.setMouseAction(CLICKED);
    mouse.setMouseButton(report.button);
    mouse.setMousePosition(report.position);
    send(mouse);
    break;
  }
  case InputKind::OTHER:
    break;
  }
  return true;
}

void InputManager::deliverHeldButtons() {
  EventMouse mouse;
  mouse.setMouseAction(PRESSED);
  // The pointer position is read once, and one event is reused for every held button; only the
  // button changes between sends.
  mouse.setMousePosition(p_source->pointerPosition());
  for (MouseButton button : POLLED_BUTTONS) {
    if (p_source->isButtonDown(button)) {
      mouse.setMouseButton(button);
      send(mouse);
    }
  }
}

void InputManager::deliverHeldKeys() {
  // Keys are sent in the order of POLLED_KEYS. F11 and F12 never get a KEY_DOWN, so they stay down
  // only until their release event.
  for (Key key : POLLED_KEYS) {
    if (p_source->isKeyDown(key)) {
      EventKeyboard keyboard;
      keyboard.setKey(key);
      keyboard.setKeyboardAction(KEY_DOWN);
      send(keyboard);
    }
  }
}

} // namespace zn
