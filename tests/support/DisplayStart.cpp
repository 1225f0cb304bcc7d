/*
 * Sends the log to a fresh temporary file, starts the log with flushing on, and loads config_text
 * when it is not empty. It then starts the display manager and returns its result. Tests call it
 * once for each test.
 */
#include "support/DisplayStart.h"

#include <cstdlib>

#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>

namespace zn_test {

int startDisplay(const std::string &config_text, std::string *log_path) {
  std::string log_file = makeTempDir() + "/test.log";
  setenv("ZINTAR_LOG", log_file.c_str(), 1);
  if (log_path != nullptr)
    *log_path = log_file;
  zn::LogManager::getInstance().startUp();
  zn::LogManager::getInstance().setFlush(true);
  // An empty text loads nothing, so the configuration keeps whatever it already held.
  if (!config_text.empty())
    zn::Config::getInstance().loadConfig(config_text);
  return zn::DisplayManager::getInstance().startUp();
}

} // namespace zn_test
