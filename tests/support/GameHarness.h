#pragma once

#include <zintar/core/Vector.h>
#include <zintar/display/EventKeyboard.h>

#include <string>
#include <vector>

namespace zn {
class Object;
}

namespace zn_test {

// Starts the engine headless (or in a window) with a 100 x 30 world, its log and
// configuration in a fresh temporary directory, and drives it frame by frame from a
// test: keyboard events go through the input manager, then a step event through the
// game manager, then the world's update (movement, collisions, deletions), as the game
// loop does.
class GameHarness {
public:
  // Where frames go: nowhere (headless), or a real window on the X display.
  enum class Screen { HEADLESS, WINDOW };

  // extra_config is appended to the configuration ("key:value," items; where a key is
  // given twice the first counts, so it cannot undo headless). With with_assets the
  // working directory becomes <temp>/run beside links to the game's torvsprites/ and
  // torvsounds/, so the game's relative asset paths resolve; without it, it becomes an
  // empty <temp>/run, where no asset can be found. A window uses the tests' font.
  explicit GameHarness(bool with_assets = false, const std::string &extra_config = "",
                       Screen screen = Screen::HEADLESS);
  // Shuts the engine down when stopAtEnd() was called.
  ~GameHarness();
  GameHarness(const GameHarness &) = delete;
  GameHarness &operator=(const GameHarness &) = delete;

  // Makes the destructor shut the engine down, deleting every object still in the world
  // (so that a sanitizer run sees nothing left over). Objects that own data the test
  // keeps on its stack must be gone before then.
  void stopAtEnd() { stop_at_end = true; }

  // Whether the game manager started.
  bool started() const { return is_started; }

  // Shuts the engine down (deleting every object) and starts it again with the same
  // configuration, as when the program is run anew; the log is rewritten and step
  // numbers start from 0 again. Whether it started.
  bool restart();

  // Delivers one keyboard event to the objects interested in "zn-keyboard".
  void key(zn::Key key, zn::KeyboardAction action);
  // One frame after the input: the step event, then the world's update.
  void step();
  // A key event followed by the rest of the frame.
  void frame(zn::Key key, zn::KeyboardAction action);
  // n frames without input.
  void steps(int n);

  // Every object in the world, active ones first, then inactive ones.
  std::vector<zn::Object *> allObjects() const;
  // Every object in the world (active and inactive) with this type.
  std::vector<zn::Object *> objects(const std::string &type) const;
  // The single object of this type, or null when there is none or more than one.
  zn::Object *only(const std::string &type) const;

  std::string dir() const { return temp_dir; }
  std::string logPath() const { return log_path; }
  std::string log() const;
  // Number of lines of the log that contain the text.
  int countLog(const std::string &text) const;

private:
  void startEngine();

  std::string temp_dir;
  std::string log_path;
  bool is_started = false;
  bool stop_at_end = false;
  int step_count = 0;
};

} // namespace zn_test
