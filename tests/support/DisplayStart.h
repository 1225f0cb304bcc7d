#pragma once

#include <string>

namespace zn_test {

// Starts the log manager (log file in a fresh temporary directory, returned through
// log_path when given), loads the configuration text and starts the display manager.
// Returns the display manager's start-up result.
int startDisplay(const std::string &config_text, std::string *log_path = nullptr);

} // namespace zn_test
