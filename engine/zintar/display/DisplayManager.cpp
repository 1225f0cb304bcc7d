/*
 * Keeps two DisplayFrame buffers, the one being drawn and the last one presented, and hands them
 * to a single renderer picked at start-up from the display_backend setting. startUp reads the grid
 * size and charset from Config and builds both frames blank. Unless the game is headless, it then
 * opens the renderer, and after that the optional frame log; shutDown closes them in the same
 * order and resets the frames. Draw calls write into drawing_frame; swapBuffers presents it, swaps
 * it with presented_frame, clears the new drawing frame and appends to the frame log. captureText
 * and getCell read presented_frame.
 */
#include <zintar/display/DisplayManager.h>

#include <cstdint>

#include <zintar/BuildOptions.h>

#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/MemoryRenderer.h>
#include <zintar/display/TerminalRenderer.h>
#if ZN_WITH_SFML
#include <zintar/display/WindowRenderer.h>
#endif
#ifdef __EMSCRIPTEN__
#include <zintar/display/BrowserRenderer.h>
#endif

namespace zn {

namespace {

void logNotStarted() {
  LogManager::getInstance().writeLog("%s not started!", "DisplayManager");
}

// The window's background colour setting as RGB; white for a value that names no colour.
CellColor configuredBackground() {
  const Color color = static_cast<Color>(Config::getInstance().getWindowBackgroundColor());
  unsigned char r = 255, g = 255, b = 255;
  if (color != CUSTOM)
    colorToRGB(color, r, g, b);
  return CellColor{r, g, b};
}

} // namespace

// Private, so getInstance is the only way to get one; with no renderer or frame log yet, startUp
// must run before anything is drawn.
DisplayManager::DisplayManager()
    : p_window_renderer(nullptr), window_horizontal_pixels(0), window_vertical_pixels(0),
      window_horizontal_chars(0), window_vertical_chars(0), drawing(false), p_frame_log(nullptr),
      frame_log_text(false), frame_log_pixels(false) {
  setType("DisplayManager");
}

// Closes the renderer even when shutDown was never called; closeRenderer copes with there being
// none.
DisplayManager::~DisplayManager() {
  closeRenderer();
}

DisplayManager &DisplayManager::getInstance() {
  // A function-local static is built on the first call and destroyed at program exit.
  static DisplayManager instance;
  return instance;
}

int DisplayManager::startUp() {
  LogManager &log = LogManager::getInstance();
  // A second startUp succeeds without rereading the configuration or reopening the renderer.
  if (isStarted()) {
    log.writeLog("DisplayManager::startUp(): Already started.");
    return 0;
  }
  // Cleared first so that getStartUpError describes only this attempt.
  start_up_error.clear();
  const Config &config = Config::getInstance();
  window_horizontal_pixels = config.getWindowHorizontalPixels();
  window_vertical_pixels = config.getWindowVerticalPixels();
  window_horizontal_chars = config.getWindowHorizontalChars();
  window_vertical_chars = config.getWindowVerticalChars();
  Charset charset = Charset::LATIN1;
  // charset starts as LATIN1 and is passed by reference for charsetFromName to set from the
  // configured name.
  charsetFromName(config.getCharset(), charset);
  drawing_frame =
      DisplayFrame(window_horizontal_chars, window_vertical_chars, configuredBackground(), charset);
  // The presented frame starts as a copy of the blank frame, so read-back works before the first
  // swapBuffers.
  presented_frame = drawing_frame;

  drawing = !config.getHeadless();
  if (!drawing)
    log.writeLog(1, "DisplayManager::startUp(): not doing graphics since in headless mode.");
  else if (openRenderer() != 0)
    return -1;
  // Opened after the renderer because it passes the pixel-fingerprint flag on to that renderer.
  openFrameLog();
  Manager::startUp();
  log.writeLog(5, "DisplayManager::startUp(): successfully started.");
  return 0;
}

// The renderer the display_backend setting names, opened for the blank frame.
int DisplayManager::openRenderer() {
  // Any name other than the terminal and window ones falls through to the MemoryRenderer.
  const std::string backend = Config::getInstance().getDisplayBackend();
  if (backend == DISPLAY_BACKEND_TERMINAL) {
    p_renderer = std::make_unique<TerminalRenderer>();
  } else if (backend == DISPLAY_BACKEND_WINDOW) {
#if defined(__EMSCRIPTEN__)
    // In a web page the window is the page's canvas.
    p_renderer = std::make_unique<BrowserRenderer>();
#elif ZN_WITH_SFML
    auto p_window = std::make_unique<WindowRenderer>();
    // A non-owning pointer kept next to the owning p_renderer for window-only calls; closeRenderer
    // clears both together.
    p_window_renderer = p_window.get();
    p_renderer = std::move(p_window);
#else
    start_up_error = "this build of the engine has no window (built without SFML): "
                     "set display_backend to terminal or memory";
    LogManager::getInstance().writeLog("DisplayManager::startUp(): Error! %s.",
                                       start_up_error.c_str());
    return -1;
#endif
  } else {
    p_renderer = std::make_unique<MemoryRenderer>();
  }
  // The grid size is set before open, which receives the blank frame and start_up_error so it can
  // record a reason.
  p_renderer->sizeGrid(window_horizontal_chars, window_vertical_chars, window_horizontal_pixels,
                       window_vertical_pixels);
  if (p_renderer->open(drawing_frame, start_up_error) != 0) {
    // On failure the half-opened renderer is closed and released, leaving p_renderer null.
    closeRenderer();
    return -1;
  }
  return 0;
}

// Can run more than once; once p_renderer is null, later calls only reset pointers.
void DisplayManager::closeRenderer() {
  if (p_renderer != nullptr)
    p_renderer->close();
  p_renderer.reset();
  p_window_renderer = nullptr;
}

std::string DisplayManager::getStartUpError() const {
  return start_up_error;
}

void DisplayManager::shutDown() {
  closeRenderer();
  if (p_frame_log != nullptr)
    std::fclose(p_frame_log);
  p_frame_log = nullptr;
  // Both frames go back to default-constructed ones, so getCharset and getBackgroundColor then
  // report those defaults.
  drawing_frame = DisplayFrame();
  presented_frame = DisplayFrame();
  drawing = false;
  Manager::shutDown();
  LogManager::getInstance().writeLog(1, "DisplayManager::shutDown(): successfully stopped.");
}

int DisplayManager::drawCh(Vector world_pos, char ch, Color color) {
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  // In headless mode every draw call fails quietly, without logging.
  if (!drawing)
    return -1;
  // Undefined colours draw white rather than an indeterminate colour.
  unsigned char r = 255, g = 255, b = 255;
  colorToRGB(color, r, g, b);
  return drawCh(world_pos, ch, r, g, b);
}

int DisplayManager::drawCh(Vector world_pos, char ch, unsigned char r, unsigned char g,
                           unsigned char b) {
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  if (!drawing)
    return -1;
  // worldToView maps the world position to a view cell before it is stored in the frame.
  drawing_frame.drawCh(worldToView(world_pos), ch, CellColor{r, g, b});
  return 0;
}

int DisplayManager::drawCh(Vector world_pos, char ch, CellColor color, CellColor background) {
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  if (!drawing)
    return -1;
  drawing_frame.drawCh(worldToView(world_pos), ch, color, background);
  return 0;
}

int DisplayManager::drawString(Vector world_pos, const std::string &str, Justification just,
                               Color color) {
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  if (!drawing)
    return -1;
  // For "abc" (length 3) at x 10, centred starts at 9 because 3/2 is 1 in integer division;
  // right-justified starts at 7, so the last character lands at 9, one left of the position.
  Vector start = world_pos;
  int length = static_cast<int>(str.size());
  if (just == CENTER_JUSTIFIED)
    start.setX(start.getX() - length / 2);
  else if (just == RIGHT_JUSTIFIED)
    start.setX(start.getX() - length);
  for (int i = 0; i < length; i++)
    drawCh(Vector(start.getX() + i, start.getY()), str[i], color);
  return 0;
}

void DisplayManager::drawShape(const ShapeDraw &shape) {
  // Silently does nothing before start-up or in headless mode, unlike the drawCh calls, which log.
  if (isDrawing())
    drawing_frame.drawShape(shape);
}

int DisplayManager::swapBuffers() {
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  if (!drawing)
    return -1;
  // Presenting happens before the swap. Afterwards drawing_frame holds the previously presented
  // frame, which clear() blanks, and presented_frame holds what was just shown, which the frame
  // log and captureText read.
  p_renderer->present(drawing_frame);
  std::swap(drawing_frame, presented_frame);
  drawing_frame.clear();
  writeFrameLog();
  return 0;
}

void DisplayManager::flush() {
  // Works whenever a renderer exists, without checking isStarted.
  if (p_renderer != nullptr)
    p_renderer->flush(drawing_frame);
}

std::string DisplayManager::captureText() const {
  return presented_frame.captureText();
}

Cell DisplayManager::getCell(int x, int y) const {
  // Outside the grid it only warns; presented_frame.getCell still answers.
  if (!presented_frame.contains(x, y))
    LogManager::getInstance().writeLog(
        "DisplayManager::getCell(): Warning! Cell (%d, %d) is outside the %dx%d grid.", x, y,
        window_horizontal_chars, window_vertical_chars);
  return presented_frame.getCell(x, y);
}

const DisplayFrame &DisplayManager::getDrawingFrame() const {
  return drawing_frame;
}
const DisplayFrame &DisplayManager::getPresentedFrame() const {
  return presented_frame;
}

int DisplayManager::saveScreenshot(std::string path) {
  if (!hasWindow()) {
    LogManager::getInstance().writeLog(
        "DisplayManager::saveScreenshot(): Warning! No window to take a picture of.");
    return -1;
  }
  return p_renderer->saveScreenshot(path);
}

void DisplayManager::openFrameLog() {
  const Config &config = Config::getInstance();
  const std::string path = config.getFrameLog();
  frame_log_text = config.getFrameLogText();
  frame_log_pixels = config.getFrameLogPixels();
  // The text and pixel flags are read even when no log is opened.
  if (path.empty() || !drawing)
    return;
  p_frame_log = std::fopen(path.c_str(), "w");
  if (p_frame_log == nullptr)
    LogManager::getInstance().writeLog(
        "DisplayManager::startUp(): Warning! Unable to write the frame log '%s'.", path.c_str());
  else if (p_renderer != nullptr)
    p_renderer->setPixelFingerprint(frame_log_pixels);
}

// One line per presented frame: its number and the grid's fingerprint, the pixels'
// fingerprint when asked for and there are pixels, then the grid's text when asked for.
void DisplayManager::writeFrameLog() {
  if (p_frame_log == nullptr)
    return;
  // Each record begins "frame N " and then the grid fingerprint as 16 zero-padded hexadecimal
  // digits.
  std::fprintf(p_frame_log, "frame %lld %016llx", GameManager::getInstance().getFrameNumber(),
               static_cast<unsigned long long>(presented_frame.fingerprint()));
  const std::string pixels = p_renderer != nullptr ? p_renderer->getPixelFingerprint() : "";
  if (frame_log_pixels && !pixels.empty())
    std::fprintf(p_frame_log, " %s", pixels.c_str());
  std::fputc('\n', p_frame_log);
  // The grid text follows on its own lines, one per row.
  if (frame_log_text) {
    const std::string text = captureText();
    std::fprintf(p_frame_log, "%s\n", text.c_str());
  }
  // Flushed after every frame so the file holds each frame already written, even if the process
  // stops abruptly.
  std::fflush(p_frame_log);
}

bool DisplayManager::hasWindow() const {
  return p_renderer != nullptr && p_renderer->hasWindow();
}
bool DisplayManager::isDrawing() const {
  return isStarted() && drawing;
}
TerminalScreen *DisplayManager::getTerminalScreen() const {
  return p_renderer != nullptr ? p_renderer->getTerminalScreen() : nullptr;
}
Renderer *DisplayManager::getRenderer() const {
  return p_renderer.get();
}
WindowRenderer *DisplayManager::getWindowRenderer() const {
  return p_window_renderer;
}
sf::RenderWindow *DisplayManager::getWindow() const {
#if ZN_WITH_SFML
  // Goes through the window renderer, so the other backends answer null.
  return p_window_renderer != nullptr ? p_window_renderer->getWindow() : nullptr;
#else
  return nullptr;
#endif
}

// The window's own operations; without a window they do nothing and answer no.
void DisplayManager::setJoinBackgrounds(bool join) {
  if (p_renderer == nullptr)
    return;
  // Pending characters are handed to the renderer before the setting changes.
  p_renderer->flush(drawing_frame);
  p_renderer->setJoinBackgrounds(join);
}
void DisplayManager::setFrameCache(bool use_cache) {
  if (p_renderer != nullptr)
    p_renderer->setFrameCache(use_cache);
}
long long DisplayManager::getFrameCacheHits() const {
  return p_renderer != nullptr ? p_renderer->getFrameCacheHits() : 0;
}
std::size_t DisplayManager::getPendingQuads() const {
  // Counts against drawing_frame, the frame still being built.
  return p_renderer != nullptr ? p_renderer->getPendingQuads(drawing_frame) : 0;
}
void DisplayManager::fitToWindow() {
  if (p_renderer != nullptr)
    p_renderer->fitToWindow();
}
bool DisplayManager::windowPixelToCells(int x, int y, Vector &cells) const {
  return p_renderer != nullptr && p_renderer->windowPixelToCells(x, y, cells);
}
bool DisplayManager::isWindowScaled() const {
  return p_renderer != nullptr && p_renderer->isWindowScaled();
}
int DisplayManager::toggleFullscreen() {
  if (p_renderer == nullptr)
    return -1;
  // Pending characters are handed over before the window is made again.
  p_renderer->flush(drawing_frame);
  return p_renderer->toggleFullscreen();
}
bool DisplayManager::isFullscreen() const {
  return p_renderer != nullptr && p_renderer->isFullscreen();
}
bool DisplayManager::isFullscreenToggle(int key, bool alt, bool control, bool shift) const {
  return p_renderer != nullptr && p_renderer->isFullscreenToggle(key, alt, control, shift);
}
void DisplayManager::setKeyRepeat(bool enabled) {
  if (p_renderer != nullptr)
    p_renderer->setKeyRepeat(enabled);
}

int DisplayManager::getHorizontalChars() const {
  return window_horizontal_chars;
}
int DisplayManager::getVerticalChars() const {
  return window_vertical_chars;
}
int DisplayManager::getHorizontalPixels() const {
  return window_horizontal_pixels;
}
int DisplayManager::getVerticalPixels() const {
  return window_vertical_pixels;
}
Charset DisplayManager::getCharset() const {
  // Charset and background come from drawing_frame rather than rereading Config.
  return drawing_frame.getCharset();
}
unsigned int DisplayManager::getCharacterSize() const {
  return p_renderer != nullptr ? p_renderer->getCharacterSize() : 0;
}
CellColor DisplayManager::getBackgroundColor() const {
  return drawing_frame.getBackground();
}

float charWidth() {
  const DisplayManager &display = DisplayManager::getInstance();
  // With 800 pixels over 80 columns each cell is 10.0 pixels wide.
  return static_cast<float>(display.getHorizontalPixels()) /
         static_cast<float>(display.getHorizontalChars());
}

float charHeight() {
  const DisplayManager &display = DisplayManager::getInstance();
  return static_cast<float>(display.getVerticalPixels()) /
         static_cast<float>(display.getVerticalChars());
}

Vector spacesToPixels(Vector spaces) {
  // With 10 x 20 pixel cells, (3, 2) cells become (30, 40) pixels; the result is logged at level
  // 30.
  Vector pixels(spaces.getX() * charWidth(), spaces.getY() * charHeight());
  LogManager::getInstance().writeLog(30,
                                     "spacesToPixels(int): spaces (%.2f,%.2f) = pixels (%.2f,%.2f)",
                                     spaces.getX(), spaces.getY(), pixels.getX(), pixels.getY());
  return pixels;
}

Vector pixelsToSpaces(Vector pixels) {
  // With 10 x 20 pixel cells, (30, 40) pixels become (3, 2) cells, and (35, 40) becomes (3.5, 2).
  Vector spaces(pixels.getX() / charWidth(), pixels.getY() / charHeight());
  LogManager::getInstance().writeLog(30,
                                     "pixelsToSpaces(): pixels (%.2f,%.2f) = spaces (%.2f,%.2f)",
                                     spaces.getX(), spaces.getY(), pixels.getX(), pixels.getY());
  return spaces;
}

} // namespace zn
