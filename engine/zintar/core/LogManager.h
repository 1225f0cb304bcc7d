#pragma once

#include <cstdarg>
#include <cstdio>

#include <zintar/core/Manager.h>

namespace zn {

// The one log file; every part of the engine writes its one-line messages here.
class LogManager : public Manager {
public:
  static LogManager &getInstance();
  ~LogManager() override;

  // Opens the log file ("ZINTAR_LOG", else the configured name); 0 or -1.
  int startUp() override;
  void shutDown() override;

  // Writes one line when level <= the log level. Returns the length of the
  // message, 0 when suppressed by the level, -1 when a write failed.
  int writeLog(int level, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

  // Writes one line, always. Same results.
  int writeLog(const char *fmt, ...) __attribute__((format(printf, 2, 3)));

  // Flush the file after every line.
  void setFlush(bool do_flush = true);
  bool getFlush() const;

  void setLogLevel(int new_log_level);
  int getLogLevel() const;
  void setLogTimeString(bool on);
  void setLogStepCount(bool on);

private:
  LogManager();
  int writeLine(const char *fmt, va_list args);

  bool do_flush;
  int log_level;
  bool log_time_string;
  bool log_step_count;
  std::FILE *log_file;
};

// The local time of day as "HH:MM:SS" in one static buffer ("(time error)" if
// the time cannot be read). The next call overwrites it.
const char *getTimeString();

} // namespace zn
