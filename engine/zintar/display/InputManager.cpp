#include <zintar/display/InputManager.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <array>

#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventMouse.h>

namespace zn {

namespace {

// Keys SFML names but the engine's table does not list get this offset added.
constexpr int UNLISTED_KEY_OFFSET = 97;

struct KeyBinding {
  Key key;
  sf::Keyboard::Key sfml_key;
};

// Every key of the table, in the order the held keys are polled. F11 and F12
// are listed separately: they are translated but never polled.
constexpr std::array<KeyBinding, 71> POLLED_KEYS = {{
    {UP_ARROW, sf::Keyboard::Up},
    {DOWN_ARROW, sf::Keyboard::Down},
    {LEFT_ARROW, sf::Keyboard::Left},
    {RIGHT_ARROW, sf::Keyboard::Right},
    {SPACE, sf::Keyboard::Space},
    {RETURN, sf::Keyboard::Enter},
    {TAB, sf::Keyboard::Tab},
    {ESCAPE, sf::Keyboard::Escape},
    {PAUSE, sf::Keyboard::Pause},
    {MINUS, sf::Keyboard::Subtract},
    {PLUS, sf::Keyboard::Add},
    {TILDE, sf::Keyboard::Tilde},
    {PERIOD, sf::Keyboard::Period},
    {COMMA, sf::Keyboard::Comma},
    {SLASH, sf::Keyboard::Slash},
    {EQUAL, sf::Keyboard::Equal},
    {BACKSLASH, sf::Keyboard::Backslash},
    {MULTIPLY, sf::Keyboard::Multiply},
    {QUOTE, sf::Keyboard::Quote},
    {SEMICOLON, sf::Keyboard::Semicolon},
    {LEFT_CONTROL, sf::Keyboard::LControl},
    {RIGHT_CONTROL, sf::Keyboard::RControl},
    {LEFT_SHIFT, sf::Keyboard::LShift},
    {RIGHT_SHIFT, sf::Keyboard::RShift},
    {F1, sf::Keyboard::F1},
    {F2, sf::Keyboard::F2},
    {F3, sf::Keyboard::F3},
    {F4, sf::Keyboard::F4},
    {F5, sf::Keyboard::F5},
    {F6, sf::Keyboard::F6},
    {F7, sf::Keyboard::F7},
    {F8, sf::Keyboard::F8},
    {F9, sf::Keyboard::F9},
    {F10, sf::Keyboard::F10},
    {A, sf::Keyboard::A},
    {B, sf::Keyboard::B},
    {C, sf::Keyboard::C},
    {D, sf::Keyboard::D},
    {E, sf::Keyboard::E},
    {F, sf::Keyboard::F},
    {G, sf::Keyboard::G},
    {H, sf::Keyboard::H},
    {I, sf::Keyboard::I},
    {J, sf::Keyboard::J},
    {K, sf::Keyboard::K},
    {L, sf::Keyboard::L},
    {M, sf::Keyboard::M},
    {N, sf::Keyboard::N},
    {O, sf::Keyboard::O},
    {P, sf::Keyboard::P},
    {Q, sf::Keyboard::Q},
    {R, sf::Keyboard::R},
    {S, sf::Keyboard::S},
    {T, sf::Keyboard::T},
    {U, sf::Keyboard::U},
    {V, sf::Keyboard::V},
    {W, sf::Keyboard::W},
    {X, sf::Keyboard::X},
    {Y, sf::Keyboard::Y},
    {Z, sf::Keyboard::Z},
    {NUM1, sf::Keyboard::Num1},
    {NUM2, sf::Keyboard::Num2},
    {NUM3, sf::Keyboard::Num3},
    {NUM4, sf::Keyboard::Num4},
    {NUM5, sf::Keyboard::Num5},
    {NUM6, sf::Keyboard::Num6},
    {NUM7, sf::Keyboard::Num7},
    {NUM8, sf::Keyboard::Num8},
    {NUM9, sf::Keyboard::Num9},
    {NUM0, sf::Keyboard::Num0},
    {BACKSPACE, sf::Keyboard::Backspace},
}};

constexpr std::array<KeyBinding, 2> UNPOLLED_KEYS = {{
    {F11, sf::Keyboard::F11},
    {F12, sf::Keyboard::F12},
}};

// The held buttons, in the order they are reported.
constexpr std::array<std::pair<MouseButton, sf::Mouse::Button>, 3> POLLED_BUTTONS = {{
    {LEFT, sf::Mouse::Left},
    {RIGHT, sf::Mouse::Right},
    {MIDDLE, sf::Mouse::Middle},
}};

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

Vector pixelsToCells(int x, int y) {
  return pixelsToSpaces(Vector(static_cast<float>(x), static_cast<float>(y)));
}

} // namespace

InputManager::InputManager() {
  setType("InputManager");
}

InputManager &InputManager::getInstance() {
  static InputManager instance;
  return instance;
}

bool InputManager::isValid(std::string event_name) const {
  return event_name == KEYBOARD_EVENT || event_name == MOUSE_EVENT;
}

int InputManager::startUp() {
  LogManager &log = LogManager::getInstance();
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
    if (p_window != nullptr) {
      p_window->setKeyRepeatEnabled(false);
      log.writeLog(2, "InputManager::startUp(): Keyboard repeated disabled.");
    } else {
      log.writeLog("InputManager::startUp(): Warning - DisplayManager unexpectedly returned null "
                   "window! Cannot disable keyboard repeat.");
    }
  }
  Manager::startUp();
  log.writeLog(5, "InputManager::startUp(): successfully started.");
  return 0;
}

void InputManager::shutDown() {
  LogManager &log = LogManager::getInstance();
  sf::RenderWindow *p_window = DisplayManager::getInstance().getWindow();
  if (p_window != nullptr) {
    p_window->setKeyRepeatEnabled(true);
    log.writeLog(2, "InputManager::shutDown(): Keyboard repeat enabled.");
  }
  Manager::shutDown();
  log.writeLog(5, "InputManager::shutDown(): successfully stopped.");
}

int InputManager::keyFromSFML(int sfml_code) {
  for (const KeyBinding &binding : POLLED_KEYS)
    if (binding.sfml_key == sfml_code)
      return binding.key;
  for (const KeyBinding &binding : UNPOLLED_KEYS)
    if (binding.sfml_key == sfml_code)
      return binding.key;
  return sfml_code + UNLISTED_KEY_OFFSET;
}

EventKeyboard InputManager::toEventKeyboard(const sf::Event::KeyEvent &key_event) const {
  const int key = keyFromSFML(key_event.code);
  EventKeyboard keyboard;
  keyboard.setKey(static_cast<Key>(key));
  LogManager::getInstance().writeLog(15,
                                     "InputManager::toEventKeyboard(): Keyboard event '%c' (%d)",
                                     key, static_cast<int>(key_event.code));
  return keyboard;
}

void InputManager::getInput() {
  if (Config::getInstance().getHeadless())
    return;
  LogManager &log = LogManager::getInstance();
  if (!isStarted()) {
    log.writeLog("%s not started!", getType().c_str());
    return;
  }
  sf::RenderWindow *p_window = DisplayManager::getInstance().getWindow();
  if (p_window == nullptr) {
    log.writeLog("InputManager::getInput(): DisplayManager unexpectedly returned null window!");
    return;
  }
  sf::Event event;
  while (p_window->pollEvent(event)) {
    // A closed window ends the game; what is still queued waits for later.
    if (!handleWindowEvent(event))
      return;
  }
  deliverHeldButtons(*p_window);
  deliverHeldKeys();
}

bool InputManager::handleWindowEvent(const sf::Event &event) {
  switch (event.type) {
  case sf::Event::Closed:
    LogManager::getInstance().writeLog(
        1, "InputManager::getInput(): Window close event. Setting game over.");
    GameManager::getInstance().setGameOver(true);
    return false;
  case sf::Event::KeyPressed:
  case sf::Event::KeyReleased: {
    EventKeyboard keyboard = toEventKeyboard(event.key);
    keyboard.setKeyboardAction(event.type == sf::Event::KeyPressed ? KEY_PRESSED : KEY_RELEASED);
    onEvent(&keyboard);
    break;
  }
  case sf::Event::MouseMoved: {
    EventMouse mouse;
    mouse.setMouseAction(MOVED);
    mouse.setMouseButton(UNDEFINED_MOUSE_BUTTON);
    mouse.setMousePosition(pixelsToCells(event.mouseMove.x, event.mouseMove.y));
    onEvent(&mouse);
    break;
  }
  case sf::Event::MouseButtonPressed: {
    // The click names the button of the event itself, so a click released
    // before this frame still reports its button.
    EventMouse mouse;
    mouse.setMouseAction(CLICKED);
    mouse.setMouseButton(buttonFromSFML(event.mouseButton.button));
    mouse.setMousePosition(pixelsToCells(event.mouseButton.x, event.mouseButton.y));
    onEvent(&mouse);
    break;
  }
  default:
    break;
  }
  return true;
}

void InputManager::deliverHeldButtons(const sf::Window &window) {
  const sf::Vector2i pointer = sf::Mouse::getPosition(window);
  EventMouse mouse;
  mouse.setMouseAction(PRESSED);
  mouse.setMousePosition(pixelsToCells(pointer.x, pointer.y));
  for (const auto &button : POLLED_BUTTONS) {
    if (sf::Mouse::isButtonPressed(button.second)) {
      mouse.setMouseButton(button.first);
      onEvent(&mouse);
    }
  }
}

void InputManager::deliverHeldKeys() {
  for (const KeyBinding &binding : POLLED_KEYS) {
    if (sf::Keyboard::isKeyPressed(binding.sfml_key)) {
      EventKeyboard keyboard;
      keyboard.setKey(binding.key);
      keyboard.setKeyboardAction(KEY_DOWN);
      onEvent(&keyboard);
    }
  }
}

} // namespace zn
