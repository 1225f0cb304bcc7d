/*
 * Translates a web page's keyboard, mouse and focus events into engine input reports and tracks
 * which physical keys and mouse buttons are held. Keys are held by their DOM code string, so two
 * codes for one engine key (Enter and NumpadEnter) are held separately, and the key counts as down
 * while either is. take dispatches on the event type and appends reports to the caller's vector;
 * isKeyDown, isButtonDown and pointerPosition answer from the same state. A BLUR empties it,
 * reporting one release for each distinct engine key.
 */
#include <zintar/display/DomInputState.h>

#include <algorithm>
#include <cstring>

namespace zn {

namespace {

struct DomKeyName {
  const char *code;
  Key key;
};

// The physical keys the engine has names for. The main row's minus and the keypad's
// minus are both MINUS, and the keypad's plus and the main row's plus-and-equals key are
// PLUS and EQUAL as they are in a window.
// clang-format off
constexpr DomKeyName DOM_KEY_NAMES[] = {
    {"Space", SPACE}, {"Enter", RETURN}, {"NumpadEnter", RETURN}, {"Escape", ESCAPE},
    {"Tab", TAB}, {"ArrowLeft", LEFT_ARROW}, {"ArrowRight", RIGHT_ARROW},
    {"ArrowUp", UP_ARROW}, {"ArrowDown", DOWN_ARROW}, {"Pause", PAUSE},
    {"Minus", MINUS}, {"NumpadSubtract", MINUS}, {"NumpadAdd", PLUS}, {"Backquote", TILDE},
    {"Period", PERIOD}, {"Comma", COMMA}, {"Slash", SLASH}, {"Equal", EQUAL},
    {"Backslash", BACKSLASH}, {"NumpadMultiply", MULTIPLY}, {"Quote", QUOTE},
    {"Semicolon", SEMICOLON}, {"ControlLeft", LEFT_CONTROL}, {"ControlRight", RIGHT_CONTROL},
    {"ShiftLeft", LEFT_SHIFT}, {"ShiftRight", RIGHT_SHIFT}, {"Backspace", BACKSPACE},
    {"F1", F1}, {"F2", F2}, {"F3", F3}, {"F4", F4}, {"F5", F5}, {"F6", F6}, {"F7", F7},
    {"F8", F8}, {"F9", F9}, {"F10", F10}, {"F11", F11}, {"F12", F12},
    {"Digit1", NUM1}, {"Digit2", NUM2}, {"Digit3", NUM3}, {"Digit4", NUM4}, {"Digit5", NUM5},
    {"Digit6", NUM6}, {"Digit7", NUM7}, {"Digit8", NUM8}, {"Digit9", NUM9}, {"Digit0", NUM0}};
// clang-format on

// The slot of a DOM button number (0 left, 1 middle, 2 right) in the engine's order.
int domButtonIndex(int dom_button) {
  // Returns the index into buttons_held, or -1 for a button with no slot, such as the back button.
  switch (dom_button) {
  case 0:
    return mouseButtonIndex(LEFT);
  case 1:
    return mouseButtonIndex(MIDDLE);
  case 2:
    return mouseButtonIndex(RIGHT);
  default:
    return -1;
  }
}

MouseButton domButton(int dom_button) {
  return dom_button == 0   ? LEFT
         : dom_button == 1 ? MIDDLE
         : dom_button == 2 ? RIGHT
                           : UNDEFINED_MOUSE_BUTTON;
}

// source_code repeats the engine key, since a DOM code string has no numeric code.
InputReport keyReport(InputKind kind, int key) {
  InputReport report;
  report.kind = kind;
  report.key = key;
  report.source_code = key;
  return report;
}

} // namespace

// Sizes of 0 or less become 1 so that toCells never divides by zero.
DomInputState::DomInputState(float new_cell_width, float new_cell_height)
    : cell_width(new_cell_width > 0.0f ? new_cell_width : 1.0f),
      cell_height(new_cell_height > 0.0f ? new_cell_height : 1.0f) {}

int DomInputState::keyFromDomCode(const std::string &code) {
  // "KeyA" ... "KeyZ" are the letters.
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
    return A + (code[3] - 'A');
  for (const DomKeyName &name : DOM_KEY_NAMES)
    if (code == name.code)
      return name.key;
  return UNDEFINED_KEY;
}

void DomInputState::take(const DomEvent &event, std::vector<InputReport> &out) {
  switch (event.type) {
  case DomEvent::Type::KEY_DOWN: {
    const int key = keyFromDomCode(event.code);
    // Browser repeats and a second keydown for a code already held are dropped, so each code
    // reports at most one press until its keyup.
    if (key == UNDEFINED_KEY || event.repeat || held_codes.count(event.code) != 0)
      return;
    // Checked before inserting, so pressing NumpadEnter while Enter is held adds the code without
    // a second RETURN press.
    const bool was_down = isKeyDown(static_cast<Key>(key));
    held_codes.insert(event.code);
    if (!was_down)
      out.push_back(keyReport(InputKind::KEY_PRESS, key));
    return;
  }
  case DomEvent::Type::KEY_UP: {
    const int key = keyFromDomCode(event.code);
    // A keyup whose keydown went elsewhere (before the game had the focus) is dropped.
    if (key == UNDEFINED_KEY || held_codes.erase(event.code) == 0)
      return;
    // The release is reported only when no other code for the same key is still held: letting go
    // of Enter while NumpadEnter is down reports nothing.
    if (!isKeyDown(static_cast<Key>(key)))
      out.push_back(keyReport(InputKind::KEY_RELEASE, key));
    return;
  }
  case DomEvent::Type::MOUSE_MOVE: {
    // Not rounded: x 45 with 10-pixel cells becomes 4.5.
    pointer = toCells(event.x, event.y);
    InputReport report;
    report.kind = InputKind::MOUSE_MOVE;
    report.position = pointer;
    out.push_back(report);
    return;
  }
  case DomEvent::Type::MOUSE_DOWN: {
    pointer = toCells(event.x, event.y);
    // Any button makes a click report, with UNDEFINED_MOUSE_BUTTON for one outside 0 to 2; only
    // the three known buttons are recorded as held.
    const int slot = domButtonIndex(event.button);
    if (slot >= 0)
      buttons_held[slot] = true;
    InputReport report;
    report.kind = InputKind::MOUSE_CLICK;
    report.button = domButton(event.button);
    report.position = pointer;
    out.push_back(report);
    return;
  }
  case DomEvent::Type::MOUSE_UP: {
    // A mouseup updates the held state but makes no report.
    const int slot = domButtonIndex(event.button);
    if (slot >= 0)
      buttons_held[slot] = false;
    return;
  }
  case DomEvent::Type::BLUR:
    releaseAll(out);
    return;
  }
}

void DomInputState::releaseAll(std::vector<InputReport> &out) {
  std::vector<int> released;
  for (const std::string &code : held_codes) {
    const int key = keyFromDomCode(code);
    // Codes sharing an engine key give one release, for example RETURN once when both Enter keys
    // were held.
    if (std::find(released.begin(), released.end(), key) == released.end())
      released.push_back(key);
  }
  held_codes.clear();
  for (int key : released)
    out.push_back(keyReport(InputKind::KEY_RELEASE, key));
  // Held buttons are cleared without any report.
  std::fill(std::begin(buttons_held), std::end(buttons_held), false);
}

bool DomInputState::isKeyDown(Key key) const {
  // Each call maps every held code again; a key is down while any of its codes is held.
  return std::any_of(held_codes.begin(), held_codes.end(),
                     [key](const std::string &code) { return keyFromDomCode(code) == key; });
}

bool DomInputState::isButtonDown(MouseButton button) const {
  const int slot = mouseButtonIndex(button);
  return slot >= 0 && buttons_held[slot];
}

Vector DomInputState::pointerPosition() const {
  return pointer;
}

Vector DomInputState::toCells(float x, float y) const {
  return Vector(x / cell_width, y / cell_height);
}

} // namespace zn
