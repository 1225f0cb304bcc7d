#pragma once

#include "support/Wait.h"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace zn_test {

// A private Xvfb server, so that the game's window and the key presses meet no other test.
class Game2Display {
public:
  // screen is Xvfb's size and depth of screen 0, "WIDTHxHEIGHTxDEPTH".
  explicit Game2Display(const std::string &screen = "1600x1200x24");
  ~Game2Display();
  Game2Display(const Game2Display &) = delete;
  Game2Display &operator=(const Game2Display &) = delete;

  // The display name (":N"); empty when the server did not start.
  const std::string &name() const { return display_name; }
  // Runs a shell command against this display; its exit status.
  int shell(const std::string &command) const;

private:
  std::string display_name;
  pid_t pid = -1;
  int display_fd = -1;
};

// The game binary running from a fresh copy of the run folder beside links to the asset
// folders, its log and its sound (OpenAL's wave-file driver) in that temporary folder.
class Game2Process {
public:
  explicit Game2Process(const Game2Display &display);
  ~Game2Process(); // kills the game if it is still running

  bool launched() const { return pid > 0; }
  bool exited();
  int exitStatus() const { return status; }
  std::string log() const;
  bool logHas(const std::string &text) const;
  const std::string &dir() const { return directory; }
  const std::string &wavePath() const { return wave_path; }

  // Focuses the game's window (keys go to it); false when it cannot be found.
  bool focusWindow();
  void keyDown(const std::string &key) const;
  void keyUp(const std::string &key) const;
  // Saves the window as a PPM file; false on failure.
  bool screenshot(const std::string &path) const;

private:
  const Game2Display &display;
  std::string directory;
  std::string log_path;
  std::string wave_path;
  std::string window;
  pid_t pid = -1;
  int status = 0;
  bool has_exited = false;
};

// An RGB picture read from a binary PPM file.
struct Game2Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  bool read(const std::string &path);
  // Number of pixels in the rectangle of cells whose colour is the named engine colour.
  int countNamed(const std::string &color, int col0, int row0, int col1, int row1, int cell_w,
                 int cell_h) const;
  // The same for pixels lit at all (red + green + blue above 150).
  int countLit(int col0, int row0, int col1, int row1, int cell_w, int cell_h) const;
  // The cells (column, row) holding at least min_pixels pixels of the named colour.
  std::vector<std::pair<int, int>> cellsOf(const std::string &color, int cell_w, int cell_h,
                                           int min_pixels) const;
};

// The loudest sample of a wave file as a fraction of full scale; -1 when unreadable.
double game2WavePeak(const std::string &path);

} // namespace zn_test
