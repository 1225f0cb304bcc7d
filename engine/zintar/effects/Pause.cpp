#include <zintar/effects/Pause.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>

namespace zn {

namespace {
// How long each round of the waiting loop sleeps before looking at the window again.
constexpr long PAUSE_POLL_MICROSECONDS = 30;
} // namespace

Pause::Pause(int new_pause_key) : pause_key(new_pause_key) {
  setType("Pause");
  setSolidness(SPECTRAL);
  registerInterest(KEYBOARD_EVENT);
  LogManager::getInstance().writeLog(
      "Pause::Pause(): Pause enabled.  Press any other key to resume.");
}

int Pause::getPauseKey() const {
  return pause_key;
}

int Pause::eventHandler(const Event *p_e) {
  LogManager &log = LogManager::getInstance();
  log.writeLog(10, "Pause::eventHandler(): Got event");
  if (p_e->getType() != KEYBOARD_EVENT)
    return 0;
  const EventKeyboard *p_keyboard = dynamic_cast<const EventKeyboard *>(p_e);
  if (p_keyboard == nullptr || p_keyboard->getKey() != pause_key)
    return 1;
  log.writeLog(1, "Pause::eventHandler(): Game paused.");
  if (DisplayManager::getInstance().getWindow() == nullptr) {
    log.writeLog("Pause::eventHandler(): DisplayManager unexpectedly returned null window!  "
                 "Cannot pause.");
    return 0;
  }
  waitForKeyPress();
  log.writeLog(1, "Pause::eventHandler(): Game resumed.");
  return 1;
}

void Pause::waitForKeyPress() {
  sf::RenderWindow *p_window = DisplayManager::getInstance().getWindow();
  bool key_pressed = false;
  // A window that is no longer open never delivers a key; do not wait for one.
  while (!key_pressed && p_window->isOpen()) {
    sf::Event event;
    while (p_window->pollEvent(event)) {
      if (event.type == sf::Event::KeyPressed) {
        LogManager::getInstance().writeLog(10, "Pause::eventHandler(): Keypress (%d)",
                                           static_cast<int>(event.key.code));
        key_pressed = true;
      }
    }
    platform::sleepMicroseconds(PAUSE_POLL_MICROSECONDS);
  }
}

} // namespace zn
