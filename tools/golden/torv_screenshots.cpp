// Takes the README's pictures of Torv as a player sees them: the game runs with the run
// folder's settings in a window on a private X server, with real key presses (XTest), and
// in a tmux terminal. Writes into the folder given (docs/images):
//   torv-start.png         the start screen at the default window size
//   torv-paused.png        paused in the first room (Right Shift), the knight walked left
//   torv-small-window.png  the same room after the window was made 640 x 400 pixels
//   torv-terminal.txt      the terminal backend in a 100 x 36 terminal, paused (Tab)
// Usage: torv_screenshots <folder>

#include "support/GameProcess.h"
#include "support/TestPaths.h"
#include "support/TmuxGame.h"
#include "support/Wait.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The focused window as a PNG; false when either step fails.
bool savePng(const zn_test::GameProcess &game, const std::string &png) {
  const std::string ppm = game.dir() + "/shot.ppm";
  if (!game.screenshot(ppm))
    return false;
  const bool converted = std::system(("convert " + ppm + " " + png).c_str()) == 0;
  unlink(ppm.c_str());
  if (converted)
    std::printf("wrote %s\n", png.c_str());
  return converted;
}

bool windowPictures(const std::string &folder) {
  zn_test::PrivateXvfb display("1280x1024x24");
  if (display.name().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return false;
  }
  zn_test::GameProcess game(display);
  if (!game.launched() ||
      !zn_test::waitSeconds([&] { return game.logHas("Pause enabled") || game.exited(); }, 30) ||
      game.exited() || !game.focusWindow()) {
    std::fprintf(stderr, "the game did not reach its start screen:\n%s\n", game.log().c_str());
    return false;
  }
  sleepMs(800);
  bool ok = savePng(game, folder + "/torv-start.png");
  // Play; the knight walks left towards the wall, clear of the pause panel in the middle.
  ok = ok && game.press("p", 300);
  ok = ok && game.keyDown("a");
  sleepMs(1600);
  ok = ok && game.keyUp("a");
  sleepMs(300);
  ok = ok && game.press("Shift_R", 150);
  sleepMs(800);
  ok = ok && savePng(game, folder + "/torv-paused.png");
  ok = ok && game.press("x", 150);
  sleepMs(300);
  ok = ok && game.resizeWindow(640, 400);
  sleepMs(1200);
  ok = ok && savePng(game, folder + "/torv-small-window.png");
  game.press("q", 150);
  game.waitForExit(15);
  return ok;
}

bool terminalText(const std::string &folder) {
  zn_test::TmuxGame game(100, 36);
  if (!game.started())
    return false;
  game.startGame();
  if (!game.waitForScreen("P  to play", 30))
    return false;
  game.sendKeys("p");
  if (!game.waitForScreen("Lives", 10))
    return false;
  // A terminal sends no key releases: a key counts as held while it repeats.
  for (int elapsed = 0; elapsed < 1600; elapsed += 30) {
    game.sendKeys("a");
    sleepMs(30);
  }
  sleepMs(500);
  game.sendKeys("Tab");
  if (!game.waitForScreen("PAUSED", 10))
    return false;
  const std::string path = folder + "/torv-terminal.txt";
  const bool written = zn_test::writeFile(path, game.capture());
  if (written)
    std::printf("wrote %s\n", path.c_str());
  game.sendKeys("x");
  sleepMs(300);
  game.sendKeys("q");
  return written;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const bool window = windowPictures(folder);
  const bool terminal = terminalText(folder);
  return window && terminal ? 0 : 1;
}
