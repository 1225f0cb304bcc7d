#pragma once

#include <set>
#include <string>
#include <vector>

#include <zintar/display/InputSource.h>

namespace zn {

/// One input event as a web page reports it (a DOM keyboard, mouse or focus event).
struct DomEvent {
  /// What happened.
  enum class Type {
    KEY_DOWN,   ///< keydown
    KEY_UP,     ///< keyup
    MOUSE_MOVE, ///< mousemove over the game
    MOUSE_DOWN, ///< mousedown over the game
    MOUSE_UP,   ///< mouseup anywhere
    BLUR,       ///< the page or the game lost the keyboard focus
  };
  Type type = Type::BLUR; ///< the kind of event
  /// KeyboardEvent.code: the physical key ("KeyA", "ArrowLeft", "Space"...); key events.
  std::string code;
  bool repeat = false; ///< KeyboardEvent.repeat: the key is held and repeats
  float x = 0.0f;      ///< the pointer, in the grid's pixels; mouse events
  float y = 0.0f;      ///< the pointer, in the grid's pixels; mouse events
  int button = 0;      ///< MouseEvent.button: 0 left, 1 middle, 2 right; mouse events
};

/// Turns a page's DOM events into the engine's input reports and keeps what is held.
/// A key is held from its keydown to its keyup; the browser's own repeats of a held key
/// are dropped (the engine polls held keys each frame instead); when the page loses the
/// focus every held key and button is released, since their keyups go elsewhere. Keys
/// the engine has no name for are dropped.
class DomInputState {
public:
  /// A state with nothing held, for a grid whose cells are cell_width x cell_height
  /// pixels (a size of 0 or less counts as 1).
  DomInputState(float cell_width, float cell_height);

  /// The engine key a KeyboardEvent.code names, or UNDEFINED_KEY.
  static int keyFromDomCode(const std::string &code);

  /// Takes one event, appending the reports it makes (none, one, or a release of each
  /// held key for a BLUR) to `out`.
  void take(const DomEvent &event, std::vector<InputReport> &out);

  /// Whether a key of the engine's table is held now.
  bool isKeyDown(Key key) const;
  /// Whether a mouse button is held now.
  bool isButtonDown(MouseButton button) const;
  /// Where the pointer was last seen, in cells.
  Vector pointerPosition() const;

private:
  Vector toCells(float x, float y) const;
  void releaseAll(std::vector<InputReport> &out);

  float cell_width;
  float cell_height;
  std::set<std::string> held_codes;
  bool buttons_held[3] = {false, false, false};
  Vector pointer;
};

} // namespace zn
