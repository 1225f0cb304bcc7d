#include <zintar/effects/Pause.h>

#include <vector>

#include <zintar/core/LogManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/InputManager.h>

namespace zn {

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
  // The input manager takes everything until a key press; none of it is delivered.
  std::vector<InputReport> presses;
  if (InputManager::getInstance().waitForKeyPress(&presses) != 0) {
    log.writeLog("Pause::eventHandler(): DisplayManager unexpectedly returned null window!  "
                 "Cannot pause.");
    return 0;
  }
  for (const InputReport &press : presses)
    log.writeLog(10, "Pause::eventHandler(): Keypress (%d)", press.source_code);
  log.writeLog(1, "Pause::eventHandler(): Game resumed.");
  return 1;
}

} // namespace zn
