#include <zintar/core/LogManager.h>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include <zintar/BuildOptions.h>

#if ZN_WITH_SFML
#include <SFML/System/Err.hpp>
#endif

#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>

namespace zn {

namespace {

// Whether the file is this process's standard output or error (for example "/dev/stderr",
// or the file a shell sends both to). Such a file holds what the caller wrote before.
bool isStandardStream(const std::string &filename) {
  struct stat named;
  if (::stat(filename.c_str(), &named) != 0)
    return false;
  for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat open_stream;
    if (::fstat(fd, &open_stream) == 0 && open_stream.st_dev == named.st_dev &&
        open_stream.st_ino == named.st_ino)
      return true;
  }
  return false;
}

} // namespace

LogManager::LogManager()
    : do_flush(false), log_level(0), log_time_string(true), log_step_count(true),
      log_file(nullptr) {
  setType("LogManager");
  // From here on SFML's reports go through the collector (to standard error until the
  // log is started).
  sfmlErrorLines().setOutput(stderr);
#if ZN_WITH_SFML
  sf::err().rdbuf(&sfmlErrorLines());
#endif
}

LogManager::~LogManager() {
  writeHeldLines();
  if (log_file != nullptr) {
    std::fclose(log_file);
    log_file = nullptr;
  }
}

LogManager &LogManager::getInstance() {
  // Every line reads the step count: make sure the game manager is created
  // first, so it is destroyed after the log and a line written at exit finds it.
  GameManager::getInstance();
  static LogManager instance;
  return instance;
}

int LogManager::startUp() {
  if (isStarted()) {
    writeLog("LogManager::startup(): Warning! LogManager already started.");
    return -1;
  }
  const char *p_env = std::getenv("ZINTAR_LOG");
  const std::string filename = (p_env != nullptr && *p_env != '\0')
                                   ? std::string(p_env)
                                   : Config::getInstance().getLogfile();
  logfile_name = filename;
  // A log file is rewritten at each start, but never the standard output or error a tool
  // or a test logs to: emptying it would lose everything written there before.
  log_file = std::fopen(filename.c_str(), isStandardStream(filename) ? "a" : "w");
  if (log_file == nullptr) {
    // No log is coming: what was held for it goes to standard error now. The failure
    // itself is the -1; the game manager reports it with the name above.
    writeHeldLines();
    return -1;
  }
  Manager::startUp();
  sfmlErrorLines().setOutput(nullptr);
  writeHeldLines();
  writeLog(5, "LogManager::startUp(): successfully started.");
  return 0;
}

void LogManager::shutDown() {
  Manager::shutDown();
  writeLog(5, "LogManager::shutDown(): successfully stopped.");
  writeCollectedLines();
  sfmlErrorLines().setOutput(stderr);
  if (log_file != nullptr) {
    std::fclose(log_file);
    log_file = nullptr;
  }
}

int LogManager::writeLine(const char *fmt, va_list args) {
  std::FILE *p_out = log_file != nullptr ? log_file : stderr;
  bool failed = false;
  if (log_time_string && std::fprintf(p_out, "%s ", getTimeString()) < 0)
    failed = true;
  if (log_step_count && std::fprintf(p_out, "%4d ", GameManager::getInstance().getStepCount()) < 0)
    failed = true;
  const int length = fmt != nullptr ? std::vfprintf(p_out, fmt, args) : 0;
  if (length < 0)
    failed = true;
  if (std::fputs("\n", p_out) == EOF)
    failed = true;
  if (do_flush)
    std::fflush(p_out);
  return failed ? -1 : length;
}

int LogManager::writeAfterCollectedLines(const char *fmt, va_list args) {
  if (sfmlErrorLines().hasLines())
    writeCollectedLines();
  return writeLine(fmt, args);
}

int LogManager::writeLog(int level, const char *fmt, ...) {
  if (level > log_level)
    return 0;
  va_list args;
  va_start(args, fmt);
  const int result = writeAfterCollectedLines(fmt, args);
  va_end(args);
  return result;
}

int LogManager::writeLog(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int result = writeAfterCollectedLines(fmt, args);
  va_end(args);
  return result;
}

int LogManager::writeLogWhenOpen(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  if (log_file != nullptr) {
    const int result = writeLine(fmt, args);
    va_end(args);
    return result;
  }
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  if (length < 0) {
    va_end(args);
    return -1;
  }
  std::string line(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(&line[0], line.size(), fmt, args);
  va_end(args);
  line.resize(static_cast<std::size_t>(length));
  held_lines.push_back(line);
  return length;
}

void LogManager::writeHeldLines() {
  std::vector<std::string> lines;
  lines.swap(held_lines);
  for (const std::string &line : lines)
    writeLog("%s", line.c_str());
}

int LogManager::getLogDescriptor() const {
  return log_file != nullptr ? fileno(log_file) : -1;
}

std::string LogManager::getLogfileName() const {
  return logfile_name;
}

int LogManager::writeLineNow(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const int result = writeLine(fmt, args);
  va_end(args);
  return result;
}

void LogManager::writeCollectedLines() {
  for (const std::string &line : sfmlErrorLines().takeLines())
    writeLineNow("SFML: %s", line.c_str());
}

void LogManager::flush() {
  writeCollectedLines();
  std::fflush(log_file != nullptr ? log_file : stderr);
}

void LogManager::setFlush(bool new_do_flush) {
  do_flush = new_do_flush;
}

bool LogManager::getFlush() const {
  return do_flush;
}

void LogManager::setLogLevel(int new_log_level) {
  log_level = new_log_level;
}

int LogManager::getLogLevel() const {
  return log_level;
}

void LogManager::setLogTimeString(bool on) {
  log_time_string = on;
}

void LogManager::setLogStepCount(bool on) {
  log_step_count = on;
}

LineCollector &sfmlErrorLines() {
  static LineCollector *const p_collector = new LineCollector();
  return *p_collector;
}

const char *getTimeString() {
  static char time_str[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
    std::snprintf(time_str, sizeof(time_str), "(time error)");
    return time_str;
  }
  std::snprintf(time_str, sizeof(time_str), "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                local.tm_sec);
  return time_str;
}

} // namespace zn
