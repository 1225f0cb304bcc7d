#include <zintar/display/WindowInputSource.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <array>

#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>

namespace zn {

namespace {

// Keys SFML names but the engine's table does not list get this offset added.
constexpr int UNLISTED_KEY_OFFSET = 97;

// The SFML key of every engine key, indexed by the engine key's value.
constexpr std::array<sf::Keyboard::Key, BACKSPACE + 1> SFML_KEY_OF = {
    {sf::Keyboard::Space,     sf::Keyboard::Enter,    sf::Keyboard::Escape, sf::Keyboard::Tab,
     sf::Keyboard::Left,      sf::Keyboard::Right,    sf::Keyboard::Up,     sf::Keyboard::Down,
     sf::Keyboard::Pause,     sf::Keyboard::Subtract, sf::Keyboard::Add,    sf::Keyboard::Tilde,
     sf::Keyboard::Period,    sf::Keyboard::Comma,    sf::Keyboard::Slash,  sf::Keyboard::Equal,
     sf::Keyboard::Backslash, sf::Keyboard::Multiply, sf::Keyboard::Quote,  sf::Keyboard::Semicolon,
     sf::Keyboard::LControl,  sf::Keyboard::RControl, sf::Keyboard::LShift, sf::Keyboard::RShift,
     sf::Keyboard::F1,        sf::Keyboard::F2,       sf::Keyboard::F3,     sf::Keyboard::F4,
     sf::Keyboard::F5,        sf::Keyboard::F6,       sf::Keyboard::F7,     sf::Keyboard::F8,
     sf::Keyboard::F9,        sf::Keyboard::F10,      sf::Keyboard::F11,    sf::Keyboard::F12,
     sf::Keyboard::A,         sf::Keyboard::B,        sf::Keyboard::C,      sf::Keyboard::D,
     sf::Keyboard::E,         sf::Keyboard::F,        sf::Keyboard::G,      sf::Keyboard::H,
     sf::Keyboard::I,         sf::Keyboard::J,        sf::Keyboard::K,      sf::Keyboard::L,
     sf::Keyboard::M,         sf::Keyboard::N,        sf::Keyboard::O,      sf::Keyboard::P,
     sf::Keyboard::Q,         sf::Keyboard::R,        sf::Keyboard::S,      sf::Keyboard::T,
     sf::Keyboard::U,         sf::Keyboard::V,        sf::Keyboard::W,      sf::Keyboard::X,
     sf::Keyboard::Y,         sf::Keyboard::Z,        sf::Keyboard::Num1,   sf::Keyboard::Num2,
     sf::Keyboard::Num3,      sf::Keyboard::Num4,     sf::Keyboard::Num5,   sf::Keyboard::Num6,
     sf::Keyboard::Num7,      sf::Keyboard::Num8,     sf::Keyboard::Num9,   sf::Keyboard::Num0,
     sf::Keyboard::Backspace}};

// The button a click event names; extra buttons are not part of the engine.
MouseButton buttonFromSFML(sf::Mouse::Button button) {
  switch (button) {
  case sf::Mouse::Left:
    return LEFT;
  case sf::Mouse::Right:
    return RIGHT;
  case sf::Mouse::Middle:
    return MIDDLE;
  default:
    return UNDEFINED_MOUSE_BUTTON;
  }
}

bool sfmlButtonOf(MouseButton button, sf::Mouse::Button &sfml_button) {
  switch (button) {
  case LEFT:
    sfml_button = sf::Mouse::Left;
    return true;
  case RIGHT:
    sfml_button = sf::Mouse::Right;
    return true;
  case MIDDLE:
    sfml_button = sf::Mouse::Middle;
    return true;
  default:
    return false;
  }
}

// A pointer report at a window pixel; in the border around the grid it is ignored.
void placePointer(InputReport &report, InputKind kind, int x, int y) {
  Vector cells;
  if (DisplayManager::getInstance().windowPixelToCells(x, y, cells)) {
    report.kind = kind;
    report.position = cells;
  }
}

// The report for one SFML event.
InputReport toReport(const sf::Event &event) {
  InputReport report;
  switch (event.type) {
  case sf::Event::Closed:
    report.kind = InputKind::CLOSE;
    break;
  case sf::Event::KeyPressed:
  case sf::Event::KeyReleased:
    report.kind =
        event.type == sf::Event::KeyPressed ? InputKind::KEY_PRESS : InputKind::KEY_RELEASE;
    report.key = WindowInputSource::keyFromSFML(event.key.code);
    report.source_code = event.key.code;
    break;
  case sf::Event::MouseMoved:
    placePointer(report, InputKind::MOUSE_MOVE, event.mouseMove.x, event.mouseMove.y);
    break;
  case sf::Event::MouseButtonPressed:
    // The click names the button of the event itself, so a click released
    // before this frame still reports its button.
    report.button = buttonFromSFML(event.mouseButton.button);
    placePointer(report, InputKind::MOUSE_CLICK, event.mouseButton.x, event.mouseButton.y);
    break;
  default:
    break;
  }
  return report;
}

} // namespace

bool WindowInputSource::isReady() const {
  const sf::RenderWindow *p_window = DisplayManager::getInstance().getWindow();
  return p_window != nullptr && p_window->isOpen();
}

bool WindowInputSource::pollInput(InputReport &report) {
  sf::RenderWindow *p_window = DisplayManager::getInstance().getWindow();
  sf::Event event;
  if (p_window == nullptr || !p_window->pollEvent(event))
    return false;
  // Pointer positions after a resize go through the new placement at once.
  if (event.type == sf::Event::Resized)
    DisplayManager::getInstance().fitToWindow();
  // The full-screen toggle key is the display's, not the game's.
  DisplayManager &display = DisplayManager::getInstance();
  if (event.type == sf::Event::KeyPressed &&
      display.isFullscreenToggle(keyFromSFML(event.key.code), event.key.alt, event.key.control,
                                 event.key.shift)) {
    display.toggleFullscreen();
    report = InputReport();
    return true;
  }
  report = toReport(event);
  return true;
}

bool WindowInputSource::isKeyDown(Key key) const {
  if (key < 0 || key >= static_cast<int>(SFML_KEY_OF.size()))
    return false;
  return sf::Keyboard::isKeyPressed(SFML_KEY_OF[key]);
}

bool WindowInputSource::isButtonDown(MouseButton button) const {
  sf::Mouse::Button sfml_button;
  return sfmlButtonOf(button, sfml_button) && sf::Mouse::isButtonPressed(sfml_button);
}

Vector WindowInputSource::pointerPosition() const {
  const sf::RenderWindow *p_window = DisplayManager::getInstance().getWindow();
  if (p_window == nullptr)
    return Vector();
  const sf::Vector2i pointer = sf::Mouse::getPosition(*p_window);
  // Through the grid's placement in the window; outside the grid it gives cells
  // outside it.
  const sf::Vector2f grid = p_window->mapPixelToCoords(pointer);
  return pixelsToSpaces(Vector(grid.x, grid.y));
}

int WindowInputSource::keyFromSFML(int sfml_code) {
  for (int key = 0; key < static_cast<int>(SFML_KEY_OF.size()); key++)
    if (SFML_KEY_OF[key] == sfml_code)
      return key;
  return sfml_code + UNLISTED_KEY_OFFSET;
}

EventKeyboard toEventKeyboard(const sf::Event::KeyEvent &key_event) {
  const int key = WindowInputSource::keyFromSFML(key_event.code);
  EventKeyboard keyboard;
  keyboard.setKey(static_cast<Key>(key));
  LogManager::getInstance().writeLog(
      15, "InputManager::toEventKeyboard(): Keyboard event '%c' (%d)", key, key_event.code);
  return keyboard;
}

} // namespace zn
