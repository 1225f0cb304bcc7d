// A program that draws in the memory backend and reads the picture back, built against an
// engine installed without SFML: it needs no window, no X display and no SFML library.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <zintar/Zintar.h>

int main() {
  static_assert(ZN_WITH_SFML == 0, "this check builds against an engine without SFML");
  setenv("ZINTAR_LOG", "memory-draw.log", 0);
  zn::GameManager &game = zn::GameManager::getInstance();
  if (game.startUp() != 0) {
    std::fprintf(stderr, "memory-draw: the engine did not start\n");
    return 1;
  }
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  const std::string message = "Drawn without SFML";
  display.drawString(zn::Vector(2, 1), message, zn::LEFT_JUSTIFIED, zn::YELLOW);
  display.swapBuffers();
  const std::string text = display.captureText();
  game.shutDown();
  if (text.find(message) == std::string::npos) {
    std::fprintf(stderr, "memory-draw: the frame does not hold the string:\n%s\n", text.c_str());
    return 1;
  }
  std::printf("memory-draw: read back \"%s\" from the memory backend\n", message.c_str());
  return 0;
}
