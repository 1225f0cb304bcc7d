#pragma once

#include <string>

namespace zn_test {

// The repository root, the build directory and the directory the tests run in
// (it holds "zn-font.ttf").
std::string sourceDir();
std::string binaryDir();
std::string runDir();

// A fresh, empty directory under the system's temporary directory, unique to this
// process and call; tests put their logs, configurations and sprite files there.
std::string makeTempDir();

// Whole contents of a text file, or "" when it cannot be read.
std::string readFile(const std::string &path);

// Writes text to a file, replacing it; false when it cannot be written.
bool writeFile(const std::string &path, const std::string &text);

// A fontconfig configuration that knows no fonts, in a fresh directory: its path, to be
// named by FONTCONFIG_FILE so that no system font stands in for a missing one.
std::string writeEmptyFontconfig();

// True when an X display is reachable (tests that need a window skip without one).
bool haveDisplay();

} // namespace zn_test
