/*
 * Launches the game binary as a child process in a fresh temporary folder and lets a test watch
 * and drive it. The constructor builds the folder first: it writes a config made of
 * options.config_before followed by the source run folder's config, copies the font when asked,
 * writes an OpenAL config that sends sound to a wave file, and links the asset folders. It forks
 * only when all of that worked. The child changes into run/, sets its environment, sends its
 * output to files and execs the game. Key, resize and screenshot calls need the XInput that
 * focusWindow creates, and the destructor kills and reaps a game that is still running.
 */
#include "support/GameProcess.h"

#include "support/TestPaths.h"
#include "support/Wait.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zn_test {

namespace {

// The title the run folder's settings give the game's window.
const char *const GAME_WINDOW_TITLE = "Torv";

// Copies the whole file in one stream insertion; false when the source could not be opened or the
// output stream failed.
bool copyFile(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return static_cast<bool>(in) && static_cast<bool>(out);
}

// Only the display is set, so the font copy, the empty extra config and the empty extra
// environment come from the GameOptions defaults.
GameOptions onDisplay(const PrivateXvfb &display) {
  GameOptions options;
  options.display = display.name();
  return options;
}

// Points a standard stream of this (child) process at a new file.
bool redirect(int stream, const std::string &path) {
  // The new file is truncated; after dup2 the temporary descriptor is closed, so the standard
  // stream is the only handle left on it.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return fd >= 0 && dup2(fd, stream) >= 0 && close(fd) == 0;
}

} // namespace

GameProcess::GameProcess(const PrivateXvfb &display) : GameProcess(onDisplay(display)) {}

GameProcess::GameProcess(const GameOptions &options) : display_name(options.display) {
  directory = makeTempDir();
  log_path = directory + "/torv.log";
  errors_path = directory + "/torv.err";
  wave_path = directory + "/sound.wav";
  // When preparation fails nothing is forked and pid stays -1, so launched() reports false.
  if (prepareFolder(options))
    start(options);
}

GameProcess::~GameProcess() {
  // The exited() check keeps a child that was already reaped from being signalled again; waitpid
  // after SIGKILL reaps the killed game.
  if (pid > 0 && !exited()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

bool GameProcess::prepareFolder(const GameOptions &options) {
  const std::string run = directory + "/run";
  // The extra settings go before the run folder's own because the first item of a key wins.
  if (mkdir(run.c_str(), 0755) != 0 ||
      !writeFile(run + "/zn-config.txt",
                 options.config_before + readFile(sourceDir() + "/run/zn-config.txt")) ||
      (options.with_font && !copyFile(runDir() + "/zn-font.ttf", run + "/zn-font.ttf")) ||
      !writeFile(directory + "/alsoft.conf",
                 "[general]\ndrivers=wave\n[wave]\nfile=" + wave_path + "\n"))
    return false;
  // The asset folders land beside run/, while run/tilesets lands inside the new run folder.
  for (const char *assets : {"torvsprites", "torvsounds", "run/tilesets"})
    if (symlink((sourceDir() + "/" + assets).c_str(), (directory + "/" + assets).c_str()) != 0)
      return false;
  return true;
}

void GameProcess::start(const GameOptions &options) {
  const std::string binary = binaryDir() + "/torv";
  // The parent returns with the child's pid, or with -1 when fork fails; only the child goes on.
  pid = fork();
  if (pid != 0)
    return;
  // The child's exit codes 126, 125 and 127 separate a failed chdir, a failed redirect and a
  // failed exec in exitStatus().
  if (chdir((directory + "/run").c_str()) != 0)
    _exit(126);
  if (display_name.empty())
    unsetenv("DISPLAY");
  else
    setenv("DISPLAY", display_name.c_str(), 1);
  setenv("ZINTAR_LOG", log_path.c_str(), 1);
  setenv("ALSOFT_CONF", (directory + "/alsoft.conf").c_str(), 1);
  // Clears any inherited ZINTAR_CONFIG; options.environment is applied after this, so a test can
  // still set it.
  unsetenv("ZINTAR_CONFIG");
  for (const auto &variable : options.environment) {
    if (variable.second.empty())
      unsetenv(variable.first.c_str());
    else
      setenv(variable.first.c_str(), variable.second.c_str(), 1);
  }
  if (!redirect(STDERR_FILENO, errors_path) || !redirect(STDOUT_FILENO, directory + "/torv.out"))
    _exit(125);
  // The game gets no arguments beyond its own path as argv[0].
  execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
  _exit(127);
}

bool GameProcess::exited() {
  // WNOHANG makes this a poll; the status is stored on the first successful reap because a reaped
  // child cannot be waited for again.
  if (!has_exited && pid > 0 && waitpid(pid, &status, WNOHANG) == pid)
    has_exited = true;
  return has_exited;
}

bool GameProcess::waitForExit(double seconds) {
  return waitSeconds([&] { return exited(); }, seconds);
}

std::string GameProcess::log() const {
  return readFile(log_path);
}

bool GameProcess::logHas(const std::string &text) const {
  return log().find(text) != std::string::npos;
}

std::string GameProcess::errors() const {
  return readFile(errors_path);
}

bool GameProcess::focusWindow() {
  // The XInput is made on the first focus and reused by later calls.
  if (p_input == nullptr)
    p_input = std::make_unique<XInput>(display_name);
  // Torv's window is 1200 x 900 pixels; the pointer rests in its middle.
  return p_input->isOpen() && p_input->focusNamed(GAME_WINDOW_TITLE) &&
         p_input->movePointer(600, 450);
}

bool GameProcess::keyDown(const std::string &key) {
  return p_input != nullptr && p_input->keyDown(key);
}

bool GameProcess::keyUp(const std::string &key) {
  return p_input != nullptr && p_input->keyUp(key);
}

bool GameProcess::press(const std::string &key, int hold_ms) {
  const bool down = keyDown(key);
  std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
  // keyUp is sent even when keyDown failed, so a key is not left held; the result is true only
  // when both were sent.
  return keyUp(key) && down;
}

bool GameProcess::resizeWindow(int width, int height) {
  return p_input != nullptr && p_input->resizeWindow(width, height);
}

bool GameProcess::screenshot(const std::string &path) const {
  if (p_input == nullptr || p_input->windowId() == 0)
    return false;
  // Runs ImageMagick's import through the shell against the focused window's id; any nonzero exit,
  // including a missing tool, gives false.
  const std::string command = "DISPLAY=" + display_name + " import -window " +
                              std::to_string(p_input->windowId()) + " -depth 8 " + path +
                              " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

} // namespace zn_test
