#include <zintar/effects/Pause.h>

#include <string>
#include <vector>

#include <zintar/core/Config.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/InputManager.h>
#include <zintar/world/WorldManager.h>

namespace zn {

namespace {

const char *const PAUSED_LINES[] = {"PAUSED", "press any key to resume"};

// Draws the last presented frame again, cell by cell, so that the overlay lies over it.
void redrawPresentedFrame(DisplayManager &display) {
  const Cell blank;
  for (int y = 0; y < display.getVerticalChars(); y++)
    for (int x = 0; x < display.getHorizontalChars(); x++) {
      const Cell cell = display.getCell(x, y);
      if (cell.ch == blank.ch)
        continue;
      const Vector at = viewToWorld(Vector(static_cast<float>(x), static_cast<float>(y)));
      display.drawCh(at, cell.ch, cell.color.r, cell.color.g, cell.color.b);
    }
}

// "PAUSED" and how to go on, in a framed panel of blanks in the middle of the view.
void drawPausedPanel(DisplayManager &display) {
  const bool lines = Config::getInstance().getViewFrameStyle() == VIEW_FRAME_LINES &&
                     display.getCharset() == Charset::CP437;
  const char corner_tl = lines ? '\xda' : '+', corner_tr = lines ? '\xbf' : '+';
  const char corner_bl = lines ? '\xc0' : '+', corner_br = lines ? '\xd9' : '+';
  const char across = lines ? '\xc4' : '-', down = lines ? '\xb3' : '|';
  const std::size_t inner = std::string(PAUSED_LINES[1]).size() + 4;
  const Box view = WorldManager::getInstance().getView();
  const float centre_x = static_cast<float>(static_cast<int>(view.getHorizontal() * 0.5f));
  const float top = static_cast<float>(static_cast<int>(view.getVertical() * 0.5f) - 2);
  const std::string edge(inner, across);
  const std::string blank(inner, ' ');
  auto row = [&](int index, const std::string &text, Color color) {
    display.drawString(viewToWorld(Vector(centre_x, top + static_cast<float>(index))), text,
                       CENTER_JUSTIFIED, color);
  };
  row(0, corner_tl + edge + corner_tr, WHITE);
  row(1, down + blank + down, WHITE);
  row(2, down + blank + down, WHITE);
  row(3, corner_bl + edge + corner_br, WHITE);
  row(1, PAUSED_LINES[0], YELLOW);
  row(2, PAUSED_LINES[1], WHITE);
}

// With pause_overlay, presents the frozen frame with the panel over it, in whatever
// backend draws (window, terminal, memory), so the frame log holds it too.
void showPausedFrame() {
  DisplayManager &display = DisplayManager::getInstance();
  if (!Config::getInstance().getPauseOverlay() || !display.isDrawing() ||
      !InputManager::getInstance().canWaitForKeyPress())
    return;
  redrawPresentedFrame(display);
  drawPausedPanel(display);
  display.swapBuffers();
}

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
  // The input manager takes everything until a key press; none of it is delivered.
  showPausedFrame();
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
