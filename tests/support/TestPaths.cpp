/*
 * Gives the directories fixed at build time, fresh temporary directories, whole-file reads and
 * writes, and a check for a usable X display.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zn_test {

std::string sourceDir() {
  return ZN_SOURCE_DIR;
}
std::string binaryDir() {
  return ZN_BINARY_DIR;
}
std::string runDir() {
  return ZN_TEST_RUN_DIR;
}

std::string makeTempDir() {
  const char *base = std::getenv("TMPDIR");
  // TMPDIR when it is set and non-empty, otherwise /tmp.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zn-test-XXXXXX";
  std::string buffer = pattern;
  // mkdtemp replaces the XXXXXX inside the buffer in place, which is why a writable copy of the
  // pattern is passed; "" on failure.
  if (mkdtemp(buffer.data()) == nullptr)
    return "";
  return buffer;
}

std::string writeEmptyFontconfig() {
  const std::string path = makeTempDir() + "/fonts.conf";
  writeFile(path, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  return path;
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool writeFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // The stream state after writing, so failing to open also gives false.
  return static_cast<bool>(out);
}

bool haveDisplay() {
  const char *display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

} // namespace zn_test
