/*
 * Holds a keyboard event's key and action; both start undefined, and the constructor tags the
 * event with KEYBOARD_EVENT.
 */
#include <zintar/display/EventKeyboard.h>

namespace zn {

EventKeyboard::EventKeyboard() : key(UNDEFINED_KEY), keyboard_action(UNDEFINED_KEYBOARD_ACTION) {
  setType(KEYBOARD_EVENT);
}

EventKeyboard::~EventKeyboard() = default;

void EventKeyboard::setKey(Key new_key) {
  // Stored as given, unchecked, so values outside the enumeration pass through.
  key = new_key;
}

Key EventKeyboard::getKey() const {
  return key;
}

void EventKeyboard::setKeyboardAction(KeyboardAction new_action) {
  keyboard_action = new_action;
}

KeyboardAction EventKeyboard::getKeyboardAction() const {
  return keyboard_action;
}

} // namespace zn
