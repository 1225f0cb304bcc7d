/*
 * Gives each fuzz harness a scratch directory of its own, sends the engine log where environment
 * variables say, turns input bytes into strings and ends the process with a message when a checked
 * property fails. The log settings are only environment variables and values, so startLog sets
 * them before it starts the log manager. writeWorkFile reports its own write failures through
 * require.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include <zintar/core/LogManager.h>

namespace zn_fuzz {

const std::string &workDir() {
  // The lambda runs once, on the first call, so every later call returns the same directory;
  // mkdtemp fills in the XXXXXX of the buffer in place, and with TMPDIR unset or empty the pattern
  // is "/tmp/zn-fuzz-XXXXXX".
  static const std::string dir = [] {
    const char *p_tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(p_tmp && *p_tmp ? p_tmp : "/tmp") + "/zn-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) {
      std::perror("zn-fuzz: mkdtemp");
      std::abort();
    }
    return pattern;
  }();
  return dir;
}

void useFuzzLog() {
  const char *p_log = std::getenv("ZN_FUZZ_LOG");
  // The last argument, 1, overwrites any ZINTAR_LOG already set.
  setenv("ZINTAR_LOG", p_log && *p_log ? p_log : "/dev/null", 1);
}

int fuzzLogLevel() {
  const char *p_level = std::getenv("ZN_FUZZ_LOG_LEVEL");
  // atoi gives 0 for text that is not a number.
  return p_level && *p_level ? std::atoi(p_level) : 30;
}

void startLog() {
  useFuzzLog();
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  if (log_manager.startUp() != 0) {
    std::fprintf(stderr, "zn-fuzz: cannot start the log manager\n");
    std::abort();
  }
  log_manager.setLogLevel(fuzzLogLevel());
}

std::string asText(const uint8_t *data, size_t size) {
  return std::string(reinterpret_cast<const char *>(data), size);
}

std::string writeWorkFile(const std::string &name, const std::string &bytes) {
  const std::string path = workDir() + "/" + name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  // The stream is checked after close, so a failure while flushing also ends the run.
  require(static_cast<bool>(file), "cannot write " + path);
  return path;
}

void require(bool condition, const char *what) {
  if (condition)
    return;
  std::fprintf(stderr, "zn-fuzz: property failed: %s\n", what);
  std::abort();
}

void require(bool condition, const std::string &what) {
  require(condition, what.c_str());
}

} // namespace zn_fuzz
