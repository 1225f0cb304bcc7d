/*
 * Runs the engine inside the test process against a temporary folder and steps it by hand. The
 * constructor writes a configuration file, points the engine's config, log and OpenAL settings at
 * files in that folder through environment variables, resets the configuration and starts the
 * engine. Tests then send key events and step events directly, and read back the scene graph's
 * objects and the log file.
 */
#include "support/GameHarness.h"

#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/InputManager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/SceneGraph.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zn_test {

namespace {

void linkAssetFolder(const std::string &temp_dir, const std::string &name) {
  const std::string target = sourceDir() + "/" + name;
  const std::string link_path = temp_dir + "/" + name;
  // Reported as a test failure, but construction goes on.
  if (symlink(target.c_str(), link_path.c_str()) != 0)
    ADD_FAILURE() << "cannot link " << link_path << " to " << target;
}

void collect(const zn::ObjectList &list, std::vector<zn::Object *> &found) {
  zn::ObjectListIterator it(&list);
  for (it.first(); !it.isDone(); it.next())
    found.push_back(it.currentObject());
}

} // namespace

GameHarness::GameHarness(bool with_assets, const std::string &extra_config, Screen screen) {
  temp_dir = makeTempDir();
  log_path = temp_dir + "/game.log";
  const std::string run_dir = temp_dir + "/run";
  mkdir(run_dir.c_str(), 0755);
  if (with_assets) {
    linkAssetFolder(temp_dir, "torvsprites");
    linkAssetFolder(temp_dir, "torvsounds");
  }
  // The working directory is the empty run folder beside the asset links.
  if (chdir(run_dir.c_str()) != 0)
    ADD_FAILURE() << "cannot enter " << run_dir;
  const std::string config_path = temp_dir + "/zn-config.txt";
  // Each setting is a "key:value," line. extra_config comes after the defaults, with no check that
  // it repeats none of them.
  const std::string screen_config =
      screen == Screen::HEADLESS ? "headless:true,\n" : "font_file:" + runDir() + "/zn-font.ttf,\n";
  writeFile(config_path, screen_config +
                             "window_horizontal_chars:100,\nwindow_vertical_chars:30,\n"
                             "frame_time:1,\n" +
                             extra_config + "\n");
  setenv("ZINTAR_CONFIG", config_path.c_str(), 1);
  setenv("ZINTAR_LOG", log_path.c_str(), 1);
  // Sounds play into a wave file: the machine running the tests may have no sound card.
  const std::string alsoft_path = temp_dir + "/alsoft.conf";
  writeFile(alsoft_path, "[general]\ndrivers=wave\n[wave]\nfile=" + temp_dir + "/sound.wav\n");
  setenv("ALSOFT_CONF", alsoft_path.c_str(), 1);
  // Settings a file leaves out keep what an earlier engine of this process read; a new
  // harness starts from the defaults.
  zn::Config::getInstance().reset();
  startEngine();
}

void GameHarness::startEngine() {
  // A nonzero result from startUp leaves is_started false.
  is_started = zn::GameManager::getInstance().startUp() == 0;
  // Every line reaches the file at once, so the test can read the log at any time.
  zn::LogManager::getInstance().setFlush(true);
}

bool GameHarness::restart() {
  zn::GameManager::getInstance().shutDown();
  // Step events count from 1 again after the restart.
  step_count = 0;
  startEngine();
  return is_started;
}

GameHarness::~GameHarness() {
  // With stop_at_end false, the engine is left running after the harness is gone.
  if (is_started && stop_at_end)
    zn::GameManager::getInstance().shutDown();
}

void GameHarness::key(zn::Key key, zn::KeyboardAction action) {
  zn::EventKeyboard event;
  event.setKey(key);
  event.setKeyboardAction(action);
  // The event goes straight to the input manager, not through an input source, so no window is
  // needed.
  zn::InputManager::getInstance().onEvent(&event);
}

void GameHarness::step() {
  zn::EventStep event(++step_count);
  // The step event is delivered before the world update of the same frame.
  zn::GameManager::getInstance().onEvent(&event);
  zn::WorldManager::getInstance().update();
}

void GameHarness::frame(zn::Key key_value, zn::KeyboardAction action) {
  key(key_value, action);
  step();
}

void GameHarness::steps(int n) {
  for (int i = 0; i < n; i++)
    step();
}

std::vector<zn::Object *> GameHarness::allObjects() const {
  std::vector<zn::Object *> found;
  zn::SceneGraph &scene_graph = zn::WorldManager::getInstance().getSceneGraph();
  // Active objects come first, then inactive ones.
  collect(scene_graph.activeObjects(), found);
  collect(scene_graph.inactiveObjects(), found);
  return found;
}

std::vector<zn::Object *> GameHarness::objects(const std::string &type) const {
  std::vector<zn::Object *> found;
  for (zn::Object *p_object : allObjects())
    if (p_object->getType() == type)
      found.push_back(p_object);
  return found;
}

zn::Object *GameHarness::only(const std::string &type) const {
  const std::vector<zn::Object *> found = objects(type);
  // Zero or several objects of that type both give nullptr.
  return found.size() == 1 ? found.front() : nullptr;
}

std::string GameHarness::log() const {
  return readFile(log_path);
}

int GameHarness::countLog(const std::string &text) const {
  std::istringstream lines(log());
  std::string line;
  int count = 0;
  // Counts lines containing the text, so a line with two occurrences counts once.
  while (std::getline(lines, line))
    if (line.find(text) != std::string::npos)
      count++;
  return count;
}

} // namespace zn_test
