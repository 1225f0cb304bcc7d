/*
 * Default bodies for Renderer's optional operations, so a subclass overrides only what it uses.
 * These defaults do nothing, report no window or terminal, and return -1, false, 0 or an empty
 * string.
 */
#include <zintar/display/Renderer.h>

namespace zn {

Renderer::~Renderer() = default;

// Leaves the configured pixel sizes untouched.
void Renderer::sizeGrid(int, int, int &, int &) {}

void Renderer::flush(const DisplayFrame &) {}

bool Renderer::hasWindow() const {
  return false;
}
TerminalScreen *Renderer::getTerminalScreen() const {
  return nullptr;
}

int Renderer::saveScreenshot(const std::string &) {
  return -1;
}
void Renderer::setPixelFingerprint(bool) {}
std::string Renderer::getPixelFingerprint() const {
  // Empty rather than "none": a renderer without pixels has no fingerprint at all.
  return "";
}

void Renderer::fitToWindow() {}
bool Renderer::windowPixelToCells(int, int, Vector &) const {
  return false;
}
bool Renderer::isWindowScaled() const {
  return false;
}
int Renderer::toggleFullscreen() {
  return -1;
}
bool Renderer::isFullscreen() const {
  return false;
}
// No chord matches, so no key press toggles full screen here.
bool Renderer::isFullscreenToggle(int, bool, bool, bool) const {
  return false;
}
void Renderer::setKeyRepeat(bool) {}

void Renderer::setJoinBackgrounds(bool) {}
void Renderer::setFrameCache(bool) {}
long long Renderer::getFrameCacheHits() const {
  return 0;
}
std::size_t Renderer::getPendingQuads(const DisplayFrame &) {
  return 0;
}
unsigned int Renderer::getCharacterSize() const {
  return 0;
}

} // namespace zn
