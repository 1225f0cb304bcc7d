/*
 * Builds a scratch run folder, with the terminal backend prepended to the run folder's settings, a
 * copy of the font, a sound configuration writing a wave file, and links to the asset folders,
 * then starts a detached tmux session on a socket named after the process id and a counter. Each
 * later tmux call goes through tmux(), which targets that private server and pane 0. startGame
 * types a script into the pane's shell; capture, key sending, resizing and the pid lookup act on
 * the same pane. The destructor kills the server only when the session started.
 */
#include "support/TmuxGame.h"

#include "support/ProcessTools.h"
#include "support/TestPaths.h"
#include "support/Wait.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zn_test {

namespace {

// True only when the source could be read and the whole copy written.
bool copyFile(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return static_cast<bool>(in) && static_cast<bool>(out);
}

// Numbers the sessions of this process, so that two games in one test program get different
// sockets.
int session_count = 0;

} // namespace

// Each single quote becomes '\'' (close, escaped quote, reopen): it's turns into 'it'\''s'.
std::string shellQuote(const std::string &text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

TmuxGame::TmuxGame(int columns, int rows, const std::string &config_before) {
  directory = makeTempDir();
  socket = "zn-test-" + std::to_string(getpid()) + "-" + std::to_string(session_count++);
  const std::string run = directory + "/run";
  // Any setup step that fails returns with running still false and no tmux server started.
  if (mkdir(run.c_str(), 0755) != 0 ||
      !writeFile(run + "/zn-config.txt", "display_backend:terminal," + config_before +
                                             readFile(sourceDir() + "/run/zn-config.txt")) ||
      !copyFile(runDir() + "/zn-font.ttf", run + "/zn-font.ttf") ||
      !writeFile(directory + "/alsoft.conf",
                 "[general]\ndrivers=wave\n[wave]\nfile=" + directory + "/sound.wav\n"))
    return;
  for (const char *assets : {"torvsprites", "torvsounds"})
    if (symlink((sourceDir() + "/" + assets).c_str(), (directory + "/" + assets).c_str()) != 0)
      return;
  int status = -1;
  // The environment gives the game a log path, a sound configuration in the scratch folder, 256
  // colours, and a fixed prompt; -c makes the run folder the shell's working directory.
  tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
           " -e TERM=xterm-256color -e COLORTERM= -e PS1='$ ' -e ZINTAR_LOG=" +
           shellQuote(directory + "/torv.log") +
           " -e ALSOFT_CONF=" + shellQuote(directory + "/alsoft.conf") + " -c " + shellQuote(run) +
           " 'bash --norc --noprofile -i'",
       &status);
  // The session counts as running only when new-session exited with 0.
  running = status == 0;
}

TmuxGame::~TmuxGame() {
  if (running)
    tmux("kill-server");
}

std::string TmuxGame::tmux(const std::string &arguments, int *p_status) const {
  // No user configuration, and no nesting check against a tmux the tests may run in.
  const std::string command =
      "env -u TMUX tmux -f /dev/null -L " + socket + " " + arguments + " 2>/dev/null";
  return runCommand(command, p_status);
}

void TmuxGame::startGame() {
  // One script, so that a suspend stops it with the game and fg goes on with both.
  writeFile(directory + "/run/play.sh", "stty -g > stty.before\nenv -u DISPLAY " + binaryDir() +
                                            "/torv\necho $? > status\nstty -g > stty.after\n");
  // -l sends the text literally; Enter is a separate key name so it is not typed as letters.
  sendKeys("-l 'sh play.sh'");
  sendKeys("Enter");
}

bool TmuxGame::sendKeys(const std::string &arguments) {
  int status = -1;
  tmux("send-keys -t 0 " + arguments, &status);
  return status == 0;
}

std::string TmuxGame::capture(bool with_colours) {
  return tmux(std::string("capture-pane -p -t 0") + (with_colours ? " -e" : ""));
}

bool TmuxGame::waitForScreen(const std::string &text, double seconds) {
  // Captures the screen every 50 ms until the text appears or the time runs out.
  return waitSeconds([&] { return capture().find(text) != std::string::npos; }, seconds);
}

std::string TmuxGame::runFile(const std::string &name) const {
  return readFile(directory + "/run/" + name);
}

bool TmuxGame::logHas(const std::string &text) const {
  return log().find(text) != std::string::npos;
}

std::string TmuxGame::log() const {
  return readFile(directory + "/torv.log");
}

bool TmuxGame::resize(int columns, int rows) {
  int status = -1;
  tmux("resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows), &status);
  return status == 0;
}

std::string TmuxGame::gamePid() {
  std::string shell_pid = tmux("display-message -p -t 0 '#{pane_pid}'");
  // tmux ends its output with a newline, which would break the pgrep command built below.
  while (!shell_pid.empty() && (shell_pid.back() == '\n' || shell_pid.back() == '\r'))
    shell_pid.pop_back();
  // The shell leads the pane's session; the game runs in it.
  std::string pid = runCommand("pgrep -s " + shell_pid + " -x torv");
  while (!pid.empty() && pid.back() == '\n')
    pid.pop_back();
  return pid;
}

} // namespace zn_test
