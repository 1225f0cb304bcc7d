#include <zintar/display/BrowserInputSource.h>

#include <vector>

#include <zintar/display/DisplayManager.h>

// The page's side, in web/zintar-library.js.
extern "C" {
int zn_page_next_event(float *values, char *code, int code_size);
}

namespace zn {

namespace {

// What the page hands over for one event: its kind, then repeat, button, x, y, alt,
// control and shift.
enum PageValue {
  VALUE_TYPE,
  VALUE_REPEAT,
  VALUE_BUTTON,
  VALUE_X,
  VALUE_Y,
  VALUE_ALT,
  VALUE_CONTROL,
  VALUE_SHIFT,
  PAGE_VALUES
};
constexpr int CODE_SIZE = 32;

} // namespace

DomInputState &BrowserInputSource::state() const {
  // Made once the display is up, so the cell size is known.
  if (p_state == nullptr)
    p_state = std::make_unique<DomInputState>(charWidth(), charHeight());
  return *p_state;
}

bool BrowserInputSource::isReady() const {
  return DisplayManager::getInstance().hasWindow();
}

// Moves one page event into the waiting reports; false when the page has none.
bool BrowserInputSource::takePageEvent() {
  float values[PAGE_VALUES] = {};
  char code[CODE_SIZE] = {};
  if (zn_page_next_event(values, code, CODE_SIZE) == 0)
    return false;
  DomEvent event;
  event.type = static_cast<DomEvent::Type>(static_cast<int>(values[VALUE_TYPE]));
  event.code = code;
  event.repeat = values[VALUE_REPEAT] != 0.0f;
  event.button = static_cast<int>(values[VALUE_BUTTON]);
  event.x = values[VALUE_X];
  event.y = values[VALUE_Y];
  DisplayManager &display = DisplayManager::getInstance();
  if (event.type == DomEvent::Type::KEY_DOWN && !event.repeat &&
      display.isFullscreenToggle(DomInputState::keyFromDomCode(event.code),
                                 values[VALUE_ALT] != 0.0f, values[VALUE_CONTROL] != 0.0f,
                                 values[VALUE_SHIFT] != 0.0f)) {
    display.toggleFullscreen();
    return true;
  }
  std::vector<InputReport> reports;
  state().take(event, reports);
  waiting.insert(waiting.end(), reports.begin(), reports.end());
  return true;
}

bool BrowserInputSource::pollInput(InputReport &report) {
  while (waiting.empty())
    if (!takePageEvent())
      return false;
  report = waiting.front();
  waiting.pop_front();
  return true;
}

bool BrowserInputSource::isKeyDown(Key key) const {
  return state().isKeyDown(key);
}

bool BrowserInputSource::isButtonDown(MouseButton button) const {
  return state().isButtonDown(button);
}

Vector BrowserInputSource::pointerPosition() const {
  return state().pointerPosition();
}

} // namespace zn
