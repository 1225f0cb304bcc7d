#pragma once

#include <string>

#include <zintar/core/Event.h>

namespace zn {

/// Type of EventKeyboard.
inline const std::string KEYBOARD_EVENT = "zn-keyboard";

/// The engine's keys. Keys SFML knows but this table does not list arrive with
/// the value (SFML code + 97), outside the enumeration.
enum Key : int {
  UNDEFINED_KEY = -1, ///< not set
  SPACE = 0,
  RETURN,
  ESCAPE,
  TAB,
  LEFT_ARROW,
  RIGHT_ARROW,
  UP_ARROW,
  DOWN_ARROW,
  PAUSE,
  MINUS,
  PLUS,
  TILDE,
  PERIOD,
  COMMA,
  SLASH,
  EQUAL,
  BACKSLASH,
  MULTIPLY,
  QUOTE,
  SEMICOLON,
  LEFT_CONTROL,
  RIGHT_CONTROL,
  LEFT_SHIFT,
  RIGHT_SHIFT,
  F1, ///< 24
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12, ///< 35
  A,   ///< 36
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,    ///< 61
  NUM1, ///< 62
  NUM2,
  NUM3,
  NUM4,
  NUM5,
  NUM6,
  NUM7,
  NUM8,
  NUM9, ///< 70
  NUM0, ///< 71
  BACKSPACE,
};

/// What happened to a key.
enum KeyboardAction : int {
  UNDEFINED_KEYBOARD_ACTION = -1, ///< not set
  KEY_PRESSED = 0,                ///< went down (from the window's queue)
  KEY_RELEASED,                   ///< came up (from the window's queue)
  KEY_DOWN,                       ///< is held (polled once per frame)
};

/// A key that went down, came up or is held.
class EventKeyboard : public Event {
public:
  /// An event of no key and no action.
  EventKeyboard();
  ~EventKeyboard() override;

  ///@{
  /// The key concerned.
  virtual void setKey(Key new_key);
  virtual Key getKey() const;
  ///@}
  ///@{
  /// Whether the key went down, came up or is held.
  virtual void setKeyboardAction(KeyboardAction new_action);
  virtual KeyboardAction getKeyboardAction() const;
  ///@}

private:
  Key key;
  KeyboardAction keyboard_action;
};

} // namespace zn
