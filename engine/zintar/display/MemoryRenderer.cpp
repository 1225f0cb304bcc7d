/*
 * Opening only logs that frames stay in memory; close and present do nothing, and open and present
 * return 0.
 */
#include <zintar/display/MemoryRenderer.h>

#include <zintar/core/LogManager.h>

namespace zn {

int MemoryRenderer::open(const DisplayFrame &, std::string &) {
  LogManager::getInstance().writeLog(
      1, "DisplayManager::startUp(): drawing into memory only; no window.");
  return 0;
}

void MemoryRenderer::close() {}

int MemoryRenderer::present(const DisplayFrame &) {
  return 0;
}

} // namespace zn
