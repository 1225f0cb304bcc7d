#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <zintar/core/LineCollector.h>
#include <zintar/core/Manager.h>

namespace zn {

/// The one log file; every part of the engine writes its one-line messages here.
class LogManager : public Manager {
public:
  /// The one log manager.
  static LogManager &getInstance();
  ~LogManager() override;

  /// Opens the log file ("ZINTAR_LOG", else the configured name); 0 or -1.
  int startUp() override;
  void shutDown() override;

  /// Writes one line when level <= the log level. Returns the length of the
  /// message, 0 when suppressed by the level, -1 when a write failed.
  int writeLog(int level, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

  /// Writes one line, always. Same results.
  int writeLog(const char *fmt, ...) __attribute__((format(printf, 2, 3)));

  /// Writes one line, always, to the log file. While no log file is open the line is
  /// held and written by the next start-up that opens one; a start-up that fails (or
  /// the end of the process) writes the held lines to standard error instead, so none
  /// is lost. Returns the length of the message.
  int writeLogWhenOpen(const char *fmt, ...) __attribute__((format(printf, 2, 3)));

  /// The name of the log file in use, or the one the last start-up tried to open;
  /// "" before any start-up.
  std::string getLogfileName() const;

  /// The descriptor of the open log file (for sending another stream there too); -1
  /// while none is open.
  int getLogDescriptor() const;

  /// Writes SFML's collected lines and pushes everything written to the file now,
  /// before a call that may end the process.
  void flush();

  ///@{
  /// Flush the file after every line.
  void setFlush(bool do_flush = true);
  bool getFlush() const;
  ///@}

  /// Writes to the log, one line each, what SFML reported on its error stream since the
  /// last call. SFML's own threads write to that stream too: their lines wait in a
  /// collector until the game loop's thread calls this (the loop does every frame, and
  /// every other line written first writes these). While the log is not started they go
  /// straight to standard error.
  void writeCollectedLines();

  ///@{
  /// Lines of a level above this are not written (0 by default).
  void setLogLevel(int new_log_level);
  int getLogLevel() const;
  ///@}
  /// Whether each line starts with the time of day (on by default).
  void setLogTimeString(bool on);
  /// Whether each line starts with the game's step count (on by default).
  void setLogStepCount(bool on);

private:
  LogManager();
  int writeLine(const char *fmt, va_list args);
  // Writes SFML's waiting lines first, then the line: both forms of writeLog end here.
  int writeAfterCollectedLines(const char *fmt, va_list args);
  /// Writes the held lines to the current target (file or standard error) and forgets them.
  void writeHeldLines();
  /// Writes one line, always, without first writing the collected lines.
  int writeLineNow(const char *fmt, ...) __attribute__((format(printf, 2, 3)));

  bool do_flush;
  int log_level;
  bool log_time_string;
  bool log_step_count;
  std::FILE *log_file;
  std::string logfile_name;
  std::vector<std::string> held_lines;
};

/// The local time of day as "HH:MM:SS" in one static buffer ("(time error)" if
/// the time cannot be read). The next call overwrites it.
const char *getTimeString();

/// The collector behind SFML's error stream for the whole run. It is never destroyed:
/// SFML may still write to that stream while other objects are destroyed at exit.
LineCollector &sfmlErrorLines();

} // namespace zn
