#pragma once

#include <string>

namespace zn_test {

// The real game in a real terminal: a detached tmux session (a private tmux server of
// its own) running an interactive bash in a copy of the run folder, with the terminal backend set.
// The test types into it with send-keys and reads the screen with capture-pane.
class TmuxGame {
public:
  // Starts the session, columns x rows, with TERM=xterm-256color; `config_before` is put
  // before the run folder's settings (the first item of a key wins).
  TmuxGame(int columns, int rows, const std::string &config_before = "");
  ~TmuxGame(); // ends the tmux server and all in it
  TmuxGame(const TmuxGame &) = delete;
  TmuxGame &operator=(const TmuxGame &) = delete;

  // Whether the session runs.
  bool started() const { return running; }

  // Runs the game from the shell ("sh play.sh"): the terminal's settings go to
  // "stty.before" and, after the game, to "stty.after"; its exit status to "status".
  void startGame();

  // tmux send-keys with these arguments (key names such as "Tab", "C-c", or -l text).
  bool sendKeys(const std::string &arguments);
  // The visible screen as text; with colours the escape sequences too.
  std::string capture(bool with_colours = false);
  // Waits until the screen holds the text; false at the time limit.
  bool waitForScreen(const std::string &text, double seconds);
  // A file of the run folder, "" when missing.
  std::string runFile(const std::string &name) const;
  // Whether the log holds the text.
  bool logHas(const std::string &text) const;
  std::string log() const;
  // Resizes the session's window.
  bool resize(int columns, int rows);
  // The pid of the game ("" while it is not running).
  std::string gamePid();

  const std::string &dir() const { return directory; }

private:
  // Runs tmux on the private server with the arguments; its output.
  std::string tmux(const std::string &arguments, int *p_status = nullptr) const;

  std::string directory;
  std::string socket;
  bool running = false;
};

// Text that is safe inside single quotes of a shell command.
std::string shellQuote(const std::string &text);

} // namespace zn_test
