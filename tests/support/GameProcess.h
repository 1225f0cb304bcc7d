#pragma once

#include "support/PrivateXvfb.h"
#include "support/XInput.h"

#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

namespace zn_test {

// How the game is started.
struct GameOptions {
  // The DISPLAY the game gets; empty leaves it unset.
  std::string display;
  // Whether the run folder holds the font.
  bool with_font = true;
  // Settings written before the run folder's own (the first item of a key wins).
  std::string config_before;
  // Environment variables set after the launcher's own; an empty value unsets one.
  std::map<std::string, std::string> environment;
};

// The game binary running from a fresh copy of the run folder (with a link to its tile
// sheets) beside links to the asset folders. Its log, its standard error and its sound (OpenAL's
// wave-file driver) are kept in that temporary folder. Input reaches its window through XTest.
class GameProcess {
public:
  // Starts the game on the private X server with the usual settings.
  explicit GameProcess(const PrivateXvfb &display);
  explicit GameProcess(const GameOptions &options);
  ~GameProcess(); // kills the game if it is still running
  GameProcess(const GameProcess &) = delete;
  GameProcess &operator=(const GameProcess &) = delete;

  // Whether the folder was made and the game started.
  bool launched() const { return pid > 0; }
  // Whether the game has ended (its status is then kept).
  bool exited();
  // Waits for the end; false when the game still runs after the time.
  bool waitForExit(double seconds);
  // The status from waitpid once the game has ended.
  int exitStatus() const { return status; }

  std::string log() const;
  bool logHas(const std::string &text) const;
  // What the game wrote to its standard error.
  std::string errors() const;
  const std::string &dir() const { return directory; }
  const std::string &logPath() const { return log_path; }
  const std::string &wavePath() const { return wave_path; }

  // Finds the game's window by its title, focuses it and puts the pointer in its middle,
  // so that keys go to it; false when it cannot be found.
  bool focusWindow();
  // Keys by X keysym name ("p", "space"); false before focusWindow or on failure.
  bool keyDown(const std::string &key);
  bool keyUp(const std::string &key);
  // Holds the key down for the time, then lets it go.
  bool press(const std::string &key, int hold_ms);
  // Resizes the focused window (see XInput::resizeWindow); false before focusWindow.
  bool resizeWindow(int width, int height);
  // Saves the focused window as a PPM file; false on failure.
  bool screenshot(const std::string &path) const;

private:
  bool prepareFolder(const GameOptions &options);
  void start(const GameOptions &options);

  std::string display_name;
  std::string directory;
  std::string log_path;
  std::string errors_path;
  std::string wave_path;
  std::unique_ptr<XInput> p_input;
  pid_t pid = -1;
  int status = 0;
  bool has_exited = false;
};

} // namespace zn_test
