#include <zintar/display/DisplayManager.h>

#include <zintar/core/Platform.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/KeyDecoder.h>
#include <zintar/display/SystemFont.h>
#include <zintar/display/TerminalScreen.h>
#include <zintar/display/TerminalSession.h>

namespace zn {

namespace {

// Pixel coordinates of the opaque white square every SFML font page reserves at its
// top-left corner; cell backgrounds sample it so they share the glyphs' texture.
const float WHITE_TEXEL = 1.0f;

const std::size_t NONE = static_cast<std::size_t>(-1);
const std::size_t QUAD = 6; // vertices per quad: two triangles

// Tolerance when comparing edges computed from the same cell arithmetic.
const float EDGE_EPSILON = 0.01f;

// Whether any pixel row has its centre strictly between top and bottom, i.e. whether
// anything drawn only there could show. Errs towards yes.
bool bandHoldsPixelRow(float top, float bottom) {
  const float slack = 0.001f;
  float first_centre = std::floor(top - slack - 0.5f) + 1.5f;
  return first_centre < bottom + slack;
}

// Triangles per frame for a full 100 x 30 grid: background and glyph, 6 vertices each.
const std::size_t INITIAL_BATCH_VERTICES = 100 * 30 * 12;

// Fewest leading vertices worth keeping a picture of: below this, drawing them again
// costs less than copying the window.
const std::size_t MIN_CACHED_VERTICES = 200 * QUAD;

// Coverage of the window is kept in areas of a quarter cell by a quarter cell: fine
// enough that a background's overlap of its neighbours is not mistaken for its
// neighbours' glyphs.
constexpr int COVERAGE_SPLIT = 4;

// Frames in a row that must share a longer beginning before the kept picture is replaced.
constexpr int FRAMES_BEFORE_LONGER_PICTURE = 3;

void logNotStarted() {
  LogManager::getInstance().writeLog("%s not started!", "DisplayManager");
}

// 64-bit FNV-1a: the fingerprints of the frame log.
struct Fingerprint {
  std::uint64_t value = 14695981039346656037ULL;
  void add(unsigned char byte) {
    value ^= byte;
    value *= 1099511628211ULL;
  }
};

// Every byte of the cells: equal grids, equal fingerprints.
std::uint64_t gridHash(const std::vector<Cell> &grid) {
  Fingerprint hash;
  for (const Cell &cell : grid) {
    hash.add(static_cast<unsigned char>(cell.ch));
    for (const CellColor &color : {cell.color, cell.background}) {
      hash.add(color.r);
      hash.add(color.g);
      hash.add(color.b);
    }
  }
  return hash.value;
}

bool knownPictureExtension(const std::string &path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos)
    return false;
  std::string extension = path.substr(dot + 1);
  for (char &c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "png" || extension == "bmp" || extension == "tga" || extension == "jpg" ||
         extension == "jpeg";
}

} // namespace

DisplayManager::DisplayManager()
    : window_horizontal_pixels(0), window_vertical_pixels(0), window_horizontal_chars(0),
      window_vertical_chars(0), window_background_color(sf::Color::Black), character_size(0),
      background_texel(false), join_backgrounds(true), run_vertex(NONE), run_top(0), run_bottom(0),
      run_right(0), run_changes_nothing(false), last_glyph_vertex(NONE), window_backend(false),
      drawing(false), p_frame_log(nullptr), frame_log_text(false), frame_log_pixels(false),
      coverage_stamp(1), all_covered(true), frame_started_clear(false), frame_cache(true),
      first_segment(true), clear_pending(false), cache_valid(false), longer_frames(0),
      cache_hits(0), charset(Charset::LATIN1), window_scaling(WINDOW_SCALING_FIT),
      window_scaled(false), fullscreen(false), key_repeat(true) {
  glyph_cached.fill(false);
  setType("DisplayManager");
}

DisplayManager::~DisplayManager() {
  releaseWindow();
}

DisplayManager &DisplayManager::getInstance() {
  static DisplayManager instance;
  return instance;
}

int DisplayManager::startUp() {
  LogManager &log = LogManager::getInstance();
  if (isStarted()) {
    log.writeLog("DisplayManager::startUp(): Already started.");
    return 0;
  }
  start_up_error.clear();
  const Config &config = Config::getInstance();
  window_horizontal_pixels = config.getWindowHorizontalPixels();
  window_vertical_pixels = config.getWindowVerticalPixels();
  window_horizontal_chars = config.getWindowHorizontalChars();
  window_vertical_chars = config.getWindowVerticalChars();

  drawing = !config.getHeadless();
  window_backend = drawing && config.getDisplayBackend() == DISPLAY_BACKEND_WINDOW;
  window_background_color = colorToSFML(static_cast<Color>(config.getWindowBackgroundColor()));
  charset = Charset::LATIN1;
  charsetFromName(config.getCharset(), charset);
  if (!drawing) {
    log.writeLog(1, "DisplayManager::startUp(): not doing graphics since in headless mode.");
  } else if (config.getDisplayBackend() == DISPLAY_BACKEND_TERMINAL) {
    if (openTerminal() != 0)
      return -1;
  } else if (!window_backend) {
    log.writeLog(1, "DisplayManager::startUp(): drawing into memory only; no window.");
  } else if (openWindow() != 0) {
    return -1;
  }
  resetGrids();
  openFrameLog();
  frame_cache = config.getFrameCache();
  Manager::startUp();
  log.writeLog(5, "DisplayManager::startUp(): successfully started.");
  return 0;
}

int DisplayManager::openWindow() {
  LogManager &log = LogManager::getInstance();
  const Config &config = Config::getInstance();
  // A grid or window without area leaves no cell to draw in.
  if (window_horizontal_pixels <= 0 || window_vertical_pixels <= 0 ||
      window_horizontal_chars <= 0 || window_vertical_chars <= 0) {
    log.writeLog("DisplayManager::startUp(): Error! Window of %dx%d pixels and %dx%d "
                 "characters has no cells.",
                 window_horizontal_pixels, window_vertical_pixels, window_horizontal_chars,
                 window_vertical_chars);
    start_up_error = "the window has no cells";
    return -1;
  }

  if (!platform::beginWindowStartUp(start_up_error)) {
    log.writeLog("DisplayManager::startUp(): Error! Unable to open the display '%s'.",
                 platform::displayName().c_str());
    return -1;
  }

  // The font comes before the window, so that a missing font opens no window.
  if (loadFont(config.getFontFile()) != 0) {
    platform::endWindowStartUp();
    return -1;
  }

  sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
  log.writeLog(5, "DisplayManager::startUp(): window resolution (%d, %d) pixels.",
               static_cast<int>(desktop.width), static_cast<int>(desktop.height));

  key_repeat = true;
  const bool created = createWindow((config.getWindowStyle() & WINDOW_STYLE_FULLSCREEN) != 0);
  platform::endWindowStartUp();
  if (!created) {
    log.writeLog("DisplayManager::startUp(): Unable to allocate window!");
    start_up_error = "unable to create the window";
    p_window.reset();
    return -1;
  }
  const std::string toggle = config.getFullscreenToggleKey();
  if (!parseKeyChord(toggle, toggle_key)) {
    log.writeLog("DisplayManager::startUp(): Warning! fullscreen_toggle_key:%s is not a key "
                 "(e.g. alt+enter, ctrl+shift+f, f11 or none); no key toggles full screen.",
                 toggle.c_str());
    toggle_key = KeyChord();
  }

  p_rectangle = std::make_unique<sf::RectangleShape>(sf::Vector2f(charWidth(), charHeight()));
  p_text = std::make_unique<sf::Text>();
  float smaller_side = std::min(charWidth(), charHeight());
  character_size = static_cast<unsigned int>(config.getFontScale() * smaller_side);
  p_text->setFont(font);
  p_text->setStyle(sf::Text::Bold);
  p_text->setCharacterSize(character_size);

  p_rectangle->setFillColor(window_background_color);

  prepareBatch();
  window_scaling = config.getWindowScaling();
  fitted_size = sf::Vector2u(0, 0);
  fitToWindow();
  return 0;
}

// Makes the window, or makes it again, in full screen or at the grid's size, with the
// settings that belong to the window rather than to the grid.
bool DisplayManager::createWindow(bool full_screen) {
  const Config &config = Config::getInstance();
  sf::VideoMode mode(static_cast<unsigned int>(window_horizontal_pixels),
                     static_cast<unsigned int>(window_vertical_pixels), 32);
  unsigned int style = config.getWindowStyle();
  if (full_screen) {
    mode = sf::VideoMode::getDesktopMode();
    style = WINDOW_STYLE_FULLSCREEN;
  } else if ((style & WINDOW_STYLE_FULLSCREEN) != 0) {
    style = WINDOW_STYLE_RESIZABLE; // leaving a full screen it started in
  }
  if (p_window == nullptr)
    p_window = std::make_unique<sf::RenderWindow>();
  p_window->create(mode, config.getWindowTitle(), style);
  if (!p_window->isOpen())
    return false;
  fullscreen = full_screen;
  p_window->setMouseCursorVisible(config.getShowMouse());
  p_window->setVerticalSyncEnabled(true);
  p_window->setKeyRepeatEnabled(key_repeat);
  return true;
}

int DisplayManager::toggleFullscreen() {
  if (p_window == nullptr)
    return -1;
  flushBatch();
  if (!createWindow(!fullscreen))
    return -1;
  LogManager::getInstance().writeLog(1, "DisplayManager::toggleFullscreen(): %s.",
                                     fullscreen ? "full screen" : "window");
  // A new window: nothing in it is known, the kept picture is of the old one.
  clear_pending = true;
  all_covered = true;
  frame_started_clear = false;
  first_segment = true;
  fitted_size = sf::Vector2u(0, 0);
  fitToWindow();
  return 0;
}

bool DisplayManager::isFullscreen() const {
  return p_window != nullptr && fullscreen;
}

bool DisplayManager::isFullscreenToggle(int key, bool alt, bool control, bool shift) const {
  return toggle_key.key != UNDEFINED_KEY && key == toggle_key.key && alt == toggle_key.alt &&
         control == toggle_key.control && shift == toggle_key.shift;
}

void DisplayManager::setKeyRepeat(bool enabled) {
  key_repeat = enabled;
  if (p_window != nullptr)
    p_window->setKeyRepeatEnabled(enabled);
}

bool parseKeyChord(const std::string &text, KeyChord &chord) {
  std::string lower = text;
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  KeyChord parsed;
  if (lower == "none") {
    chord = parsed;
    return true;
  }
  std::size_t start = 0;
  for (std::size_t plus = lower.find('+'); plus != std::string::npos;
       start = plus + 1, plus = lower.find('+', start)) {
    const std::string modifier = lower.substr(start, plus - start);
    bool *p_flag = modifier == "alt"                             ? &parsed.alt
                   : modifier == "ctrl" || modifier == "control" ? &parsed.control
                   : modifier == "shift"                         ? &parsed.shift
                                                                 : nullptr;
    if (p_flag == nullptr || *p_flag)
      return false;
    *p_flag = true;
  }
  parsed.key = KeyDecoder::keyFromName(lower.substr(start));
  if (parsed.key == UNDEFINED_KEY)
    return false;
  chord = parsed;
  return true;
}

void DisplayManager::fitToWindow() {
  if (p_window == nullptr || p_window->getSize() == fitted_size)
    return;
  fitted_size = p_window->getSize();
  if (fitted_size.x == 0 || fitted_size.y == 0)
    return;
  const float grid_width = static_cast<float>(window_horizontal_pixels);
  const float grid_height = static_cast<float>(window_vertical_pixels);
  const float window_width = static_cast<float>(fitted_size.x);
  const float window_height = static_cast<float>(fitted_size.y);
  float width = window_width, height = window_height;
  if (window_scaling != WINDOW_SCALING_STRETCH) {
    float scale = std::min(window_width / grid_width, window_height / grid_height);
    if (window_scaling == WINDOW_SCALING_INTEGER && scale >= 1.0f)
      scale = std::floor(scale);
    width = std::min(window_width, std::round(grid_width * scale));
    height = std::min(window_height, std::round(grid_height * scale));
  }
  // Whole pixels of border, so that the grid's edges fall on pixel edges.
  const float left = std::floor((window_width - width) / 2.0f);
  const float top = std::floor((window_height - height) / 2.0f);
  sf::View view(sf::FloatRect(0.0f, 0.0f, grid_width, grid_height));
  view.setViewport(sf::FloatRect(left / window_width, top / window_height, width / window_width,
                                 height / window_height));
  p_window->setView(view);
  window_scaled = fitted_size.x != static_cast<unsigned int>(window_horizontal_pixels) ||
                  fitted_size.y != static_cast<unsigned int>(window_vertical_pixels);
  // The kept picture is of the window as it was: start afresh.
  cache_valid = false;
  previous_segment.clear();
  cached_prefix.clear();
  longer_frames = 0;
  LogManager::getInstance().writeLog(1,
                                     "DisplayManager::fitToWindow(): window of %ux%u pixels shows "
                                     "the grid at %.0fx%.0f+%.0f+%.0f.",
                                     fitted_size.x, fitted_size.y, static_cast<double>(width),
                                     static_cast<double>(height), static_cast<double>(left),
                                     static_cast<double>(top));
}

bool DisplayManager::windowPixelToCells(int x, int y, Vector &cells) const {
  if (p_window == nullptr)
    return false;
  const sf::Vector2u size = p_window->getSize();
  const sf::IntRect shown = p_window->getViewport(p_window->getView());
  if (size.x == 0 || size.y == 0 || !shown.contains(x, y))
    return false;
  const sf::Vector2f grid = p_window->mapPixelToCoords(sf::Vector2i(x, y));
  cells = pixelsToSpaces(Vector(grid.x, grid.y));
  return true;
}

bool DisplayManager::isWindowScaled() const {
  return p_window != nullptr && window_scaled;
}

// The configured font, else the system's monospaced bold font as fontconfig finds it
// (with a warning naming it). A file that is not there is reported here, before the
// font library would complain about it on the terminal.
int DisplayManager::loadFont(const std::string &font_file) {
  LogManager &log = LogManager::getInstance();
  if (std::ifstream(font_file) && font.loadFromFile(font_file))
    return 0;
  const std::string fallback = findSystemMonospaceFont();
  if (!fallback.empty() && std::ifstream(fallback) && font.loadFromFile(fallback)) {
    log.writeLog("DisplayManager::startUp(): Warning! Unable to load font from file '%s'; "
                 "using the system font '%s'.",
                 font_file.c_str(), fallback.c_str());
    return 0;
  }
  log.writeLog("DisplayManager::startUp(): Unable to load font from file '%s'.", font_file.c_str());
  start_up_error = "unable to load the font from '" + font_file + "'";
  return -1;
}

void DisplayManager::prepareBatch() {
  batch.clear();
  endRun();
  batch.reserve(INITIAL_BATCH_VERTICES);
  coverage.assign(static_cast<std::size_t>(window_horizontal_chars * COVERAGE_SPLIT) *
                      static_cast<std::size_t>(window_vertical_chars * COVERAGE_SPLIT),
                  0);
  coverage_stamp = 1;
  // Until the first swap the window holds whatever it was made with, not the clear colour.
  all_covered = true;
  frame_started_clear = false;
  clear_pending = false;
  first_segment = true;
  previous_segment.clear();
  cached_prefix.clear();
  cache_valid = false;
  cache_hits = 0;
  p_cache_picture = std::make_unique<sf::Texture>();
  if (!p_cache_picture->create(static_cast<unsigned int>(window_horizontal_pixels),
                               static_cast<unsigned int>(window_vertical_pixels)))
    p_cache_picture.reset();
  glyph_cached.fill(false);
  // Every font page starts with an opaque white square at its corner; make sure this
  // one does before backgrounds rely on it.
  sf::Image page = font.getTexture(character_size).copyToImage();
  background_texel = page.getSize().x > 1 && page.getSize().y > 1 &&
                     page.getPixel(1, 1) == sf::Color::White &&
                     page.getPixel(0, 0) == sf::Color::White;
  if (!background_texel)
    LogManager::getInstance().writeLog(
        "DisplayManager::startUp(): Warning! Font page has no white texel; drawing cell "
        "backgrounds separately.");
}

void DisplayManager::releaseWindow() {
  if (p_window != nullptr)
    p_window->close();
  p_window.reset();
  p_text.reset();
  p_rectangle.reset();
  p_cache_picture.reset();
  batch.clear();
  previous_segment.clear();
  cached_prefix.clear();
  cache_valid = false;
  endRun();
}

std::string DisplayManager::getStartUpError() const {
  return start_up_error;
}

void DisplayManager::shutDown() {
  releaseWindow();
  closeTerminal();
  if (p_frame_log != nullptr)
    std::fclose(p_frame_log);
  p_frame_log = nullptr;
  screenshot_path.clear();
  drawing_grid.clear();
  presented_grid.clear();
  drawing = false;
  window_backend = false;
  Manager::shutDown();
  LogManager::getInstance().writeLog(1, "DisplayManager::shutDown(): successfully stopped.");
}

int DisplayManager::drawCh(Vector world_pos, char ch, Color color) {
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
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
  const Vector view = worldToView(world_pos);
  putInGrid(view, ch, CellColor{r, g, b});
  if (p_window == nullptr)
    return 0;
  const Vector pixel = spacesToPixels(view);
  appendBackground(pixel);
  appendGlyph(pixel, static_cast<unsigned char>(ch), sf::Color(r, g, b, 255));
  return 0;
}

int DisplayManager::drawString(Vector world_pos, std::string str, Justification just, Color color) {
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  if (!drawing)
    return -1;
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

int DisplayManager::swapBuffers() {
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  if (!drawing)
    return -1;
  if (p_window != nullptr) {
    flushBatch();
    takeScreenshot();
    hashWindowPixels();
    p_window->display();
    fitToWindow();
    // The clear waits for the next frame's first batch: a frame that starts from the kept
    // picture covers every pixel and needs none.
    clear_pending = true;
    // A new frame: nothing drawn over anything yet, and its first batch is next.
    if (++coverage_stamp == 0) {
      std::fill(coverage.begin(), coverage.end(), 0);
      coverage_stamp = 1;
    }
    all_covered = false;
    frame_started_clear = true;
    first_segment = true;
  }
  presentGrid();
  presentInTerminal();
  return 0;
}

// The terminal backend: the session takes the terminal (standard input and output,
// standard error to the log) and the screen draws the grid there.
int DisplayManager::openTerminal() {
  LogManager &log = LogManager::getInstance();
  if (window_horizontal_chars <= 0 || window_vertical_chars <= 0) {
    start_up_error = "the window has no cells";
    return -1;
  }
  if (TerminalSession::begin(STDIN_FILENO, STDOUT_FILENO, log.getLogDescriptor()) != 0) {
    log.writeLog("DisplayManager::startUp(): Error! The terminal is already in use.");
    start_up_error = "the terminal is already in use";
    return -1;
  }
  const ColorDepth depth = TerminalScreen::depthFor(std::getenv("TERM"), std::getenv("COLORTERM"));
  p_terminal = std::make_unique<TerminalScreen>(window_horizontal_chars, window_vertical_chars,
                                                depth, charset);
  log.writeLog(1, "DisplayManager::startUp(): drawing into the terminal (%s colours).",
               depth == ColorDepth::TRUE_COLOR   ? "24-bit"
               : depth == ColorDepth::COLORS_256 ? "256"
                                                 : "8");
  return 0;
}

void DisplayManager::closeTerminal() {
  if (p_terminal == nullptr)
    return;
  p_terminal.reset();
  TerminalSession::end();
}

void DisplayManager::presentInTerminal() {
  if (p_terminal == nullptr)
    return;
  // A resize (or the terminal taken back after a suspend) is seen here, on the next frame.
  if (TerminalSession::takeRedrawRequest()) {
    int columns = 0, rows = 0;
    TerminalSession::getSize(columns, rows);
    p_terminal->setTerminalSize(columns, rows);
  }
  const std::string &bytes = p_terminal->render(presented_grid);
  if (!bytes.empty())
    TerminalSession::write(bytes);
}

TerminalScreen *DisplayManager::getTerminalScreen() const {
  return p_terminal.get();
}

Cell DisplayManager::blankCell() const {
  Cell blank;
  blank.background =
      CellColor{window_background_color.r, window_background_color.g, window_background_color.b};
  blank.color = blank.background;
  return blank;
}

void DisplayManager::resetGrids() {
  const std::size_t cells = static_cast<std::size_t>(std::max(window_horizontal_chars, 0)) *
                            static_cast<std::size_t>(std::max(window_vertical_chars, 0));
  drawing_grid.assign(cells, blankCell());
  presented_grid.assign(cells, blankCell());
}

void DisplayManager::putInGrid(Vector view_pos, char ch, CellColor color) {
  // The cell whose centre is nearest; NaN fails both comparisons and is clipped too.
  const float column = std::floor(view_pos.getX() + 0.5f);
  const float row = std::floor(view_pos.getY() + 0.5f);
  if (!(column >= 0.0f && column < static_cast<float>(window_horizontal_chars)) ||
      !(row >= 0.0f && row < static_cast<float>(window_vertical_chars)))
    return;
  const std::size_t at =
      static_cast<std::size_t>(row) * static_cast<std::size_t>(window_horizontal_chars) +
      static_cast<std::size_t>(column);
  Cell &cell = drawing_grid[at];
  cell.ch = ch;
  cell.color = color;
}

void DisplayManager::presentGrid() {
  std::swap(drawing_grid, presented_grid);
  std::fill(drawing_grid.begin(), drawing_grid.end(), blankCell());
  writeFrameLog();
}

std::string DisplayManager::captureText() const {
  std::string text;
  text.reserve(presented_grid.size() + static_cast<std::size_t>(window_vertical_chars));
  for (int y = 0; y < window_vertical_chars; y++) {
    if (y > 0)
      text += '\n';
    for (int x = 0; x < window_horizontal_chars; x++) {
      const std::size_t at = static_cast<std::size_t>(y * window_horizontal_chars + x);
      appendCellText(text, at < presented_grid.size() ? presented_grid[at].ch : ' ', charset);
    }
  }
  return text;
}

Cell DisplayManager::getCell(int x, int y) const {
  if (x < 0 || y < 0 || x >= window_horizontal_chars || y >= window_vertical_chars ||
      presented_grid.empty()) {
    LogManager::getInstance().writeLog(
        "DisplayManager::getCell(): Warning! Cell (%d, %d) is outside the %dx%d grid.", x, y,
        window_horizontal_chars, window_vertical_chars);
    return blankCell();
  }
  return presented_grid[static_cast<std::size_t>(y * window_horizontal_chars + x)];
}

int DisplayManager::saveScreenshot(std::string path) {
  LogManager &log = LogManager::getInstance();
  if (p_window == nullptr) {
    log.writeLog("DisplayManager::saveScreenshot(): Warning! No window to take a picture of.");
    return -1;
  }
  if (!knownPictureExtension(path)) {
    log.writeLog("DisplayManager::saveScreenshot(): Warning! '%s' does not end in .png, .bmp, "
                 ".tga or .jpg.",
                 path.c_str());
    return -1;
  }
  screenshot_path = path;
  return 0;
}

// Called with the frame complete in the back buffer, before it is shown and cleared.
void DisplayManager::takeScreenshot() {
  if (screenshot_path.empty())
    return;
  const std::string path = screenshot_path;
  screenshot_path.clear();
  sf::Image picture;
  if (!readWindow(picture)) {
    LogManager::getInstance().writeLog(
        "DisplayManager::saveScreenshot(): Error! No texture for the picture '%s'.", path.c_str());
    return;
  }
  if (!picture.saveToFile(path))
    LogManager::getInstance().writeLog(
        "DisplayManager::saveScreenshot(): Error! Unable to write the picture '%s'.", path.c_str());
}

// The window's back buffer as an image; false when no texture could be made for it.
bool DisplayManager::readWindow(sf::Image &image) const {
  sf::Texture texture;
  if (!texture.create(p_window->getSize().x, p_window->getSize().y))
    return false;
  texture.update(*p_window);
  image = texture.copyToImage();
  return true;
}

// For the frame log: a fingerprint of the window's pixels as they are about to be shown.
void DisplayManager::hashWindowPixels() {
  if (p_frame_log == nullptr || !frame_log_pixels)
    return;
  sf::Image image;
  if (!readWindow(image)) {
    pixels_hash = "none";
    return;
  }
  Fingerprint hash;
  const std::uint8_t *p_pixel = image.getPixelsPtr();
  const std::size_t bytes = static_cast<std::size_t>(image.getSize().x) * image.getSize().y * 4;
  for (std::size_t i = 0; i < bytes; i++)
    hash.add(p_pixel[i]);
  char text[20];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash.value));
  pixels_hash = text;
}

void DisplayManager::openFrameLog() {
  const Config &config = Config::getInstance();
  const std::string path = config.getFrameLog();
  frame_log_text = config.getFrameLogText();
  frame_log_pixels = config.getFrameLogPixels();
  if (path.empty() || !drawing)
    return;
  p_frame_log = std::fopen(path.c_str(), "w");
  if (p_frame_log == nullptr)
    LogManager::getInstance().writeLog(
        "DisplayManager::startUp(): Warning! Unable to write the frame log '%s'.", path.c_str());
}

// One line per presented frame: its number and the grid's fingerprint, then the grid's
// text when asked for.
void DisplayManager::writeFrameLog() {
  if (p_frame_log == nullptr)
    return;
  std::fprintf(p_frame_log, "frame %lld %016llx", GameManager::getInstance().getFrameNumber(),
               static_cast<unsigned long long>(gridHash(presented_grid)));
  if (frame_log_pixels && p_window != nullptr)
    std::fprintf(p_frame_log, " %s", pixels_hash.c_str());
  std::fputc('\n', p_frame_log);
  if (frame_log_text) {
    const std::string text = captureText();
    std::fprintf(p_frame_log, "%s\n", text.c_str());
  }
  std::fflush(p_frame_log);
}

bool DisplayManager::hasWindow() const {
  return p_window != nullptr;
}

bool DisplayManager::isDrawing() const {
  return isStarted() && drawing;
}

void DisplayManager::setJoinBackgrounds(bool join) {
  flush();
  join_backgrounds = join;
}

void DisplayManager::setFrameCache(bool use_cache) {
  frame_cache = use_cache;
  cache_valid = false;
}

long long DisplayManager::getFrameCacheHits() const {
  return cache_hits;
}

std::size_t DisplayManager::getPendingQuads() const {
  return batch.size() / QUAD;
}

// Ends the open run of joined backgrounds. A run that paints only the clear colour over
// the clear colour is collapsed to nothing: it keeps its place, so every join and clip
// made against it stays as it was, but fills no pixel.
void DisplayManager::endRun() {
  if (run_vertex != NONE && run_changes_nothing && run_vertex + QUAD <= batch.size()) {
    const float left = batch[run_vertex].position.x;
    for (std::size_t corner : {1, 4, 5})
      batch[run_vertex + corner].position.x = left;
  }
  run_vertex = NONE;
  last_glyph_vertex = NONE;
}

void DisplayManager::flush() {
  flushBatch();
  // The caller may now draw into the window directly, anywhere.
  all_covered = true;
}

void DisplayManager::flushBatch() {
  endRun();
  if (p_window == nullptr) {
    batch.clear();
    return;
  }
  if (first_segment) {
    first_segment = false;
    drawFirstSegment();
  } else {
    drawBatch(0, batch.size());
  }
  batch.clear();
}

void DisplayManager::clearIfPending() {
  if (!clear_pending)
    return;
  clear_pending = false;
  p_window->clear(window_background_color);
}

void DisplayManager::drawBatch(std::size_t first_vertex, std::size_t end_vertex) {
  if (end_vertex <= first_vertex)
    return;
  sf::RenderStates states(&font.getTexture(character_size));
  p_window->draw(batch.data() + first_vertex, end_vertex - first_vertex, sf::Triangles, states);
}

// The frame's first batch starts on a cleared window. When it begins with the vertices
// whose picture is kept, the picture stands in for them; otherwise it is drawn in full,
// and when it shares a long enough beginning with the previous frame's first batch, a
// picture of that beginning is kept for the next frames.
void DisplayManager::drawFirstSegment() {
  // A picture of the window is the grid's only while the window is at the grid's size.
  const bool usable =
      frame_cache && p_cache_picture != nullptr && frame_started_clear && !window_scaled;
  std::size_t drawn = 0;
  if (usable && cachedPictureFits()) {
    clear_pending = false;
    sf::Sprite picture(*p_cache_picture);
    p_window->draw(picture, sf::RenderStates(sf::BlendNone));
    drawn = cached_prefix.size();
    cache_hits++;
  } else {
    clearIfPending();
  }
  // Keep a picture of the beginning this frame shares with the last: at once when the
  // kept one did not fit, and in place of one that fits only when a longer beginning
  // has been shared for a few frames (frames that take turns between two pictures
  // would otherwise have a new one taken every frame).
  const std::size_t shared = usable ? commonPrefixVertices() : 0;
  const bool longer = shared >= MIN_CACHED_VERTICES && shared >= drawn + MIN_CACHED_VERTICES &&
                      worthAPicture(shared);
  longer_frames = longer ? longer_frames + 1 : 0;
  if (longer && (drawn == 0 || longer_frames >= FRAMES_BEFORE_LONGER_PICTURE)) {
    drawBatch(drawn, shared);
    keepPicture(shared);
    drawn = shared;
    longer_frames = 0;
  }
  drawBatch(drawn, batch.size());
  previous_segment.swap(batch);
}

bool DisplayManager::cachedPictureFits() const {
  return cache_valid && batch.size() >= cached_prefix.size() &&
         std::memcmp(batch.data(), cached_prefix.data(),
                     cached_prefix.size() * sizeof(sf::Vertex)) == 0;
}

// Copying the picture into the window fills every pixel once; drawing the beginning
// again fills its quads. A picture pays only when those cover more than the window.
bool DisplayManager::worthAPicture(std::size_t prefix_vertices) const {
  const double window_area =
      static_cast<double>(window_horizontal_pixels) * static_cast<double>(window_vertical_pixels);
  double fill = 0.0;
  for (std::size_t quad = 0; quad + QUAD <= prefix_vertices && fill <= window_area; quad += QUAD) {
    const sf::Vector2f &top_left = batch[quad].position;
    const sf::Vector2f &bottom_right = batch[quad + 5].position;
    fill += static_cast<double>(bottom_right.x - top_left.x) *
            static_cast<double>(bottom_right.y - top_left.y);
  }
  return fill > window_area;
}

// Whole quads at the start of this batch that equal the previous frame's.
std::size_t DisplayManager::commonPrefixVertices() const {
  const std::size_t most = std::min(batch.size(), previous_segment.size());
  std::size_t shared = 0;
  while (shared + QUAD <= most &&
         std::memcmp(batch.data() + shared, previous_segment.data() + shared,
                     QUAD * sizeof(sf::Vertex)) == 0)
    shared += QUAD;
  return shared;
}

void DisplayManager::keepPicture(std::size_t prefix_vertices) {
  p_cache_picture->update(*p_window);
  cached_prefix.assign(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(prefix_vertices));
  cache_valid = true;
}

void DisplayManager::appendQuad(float left, float top, float right, float bottom, float u1,
                                float v1, float u2, float v2, sf::Color color) {
  batch.emplace_back(sf::Vector2f(left, top), color, sf::Vector2f(u1, v1));
  batch.emplace_back(sf::Vector2f(right, top), color, sf::Vector2f(u2, v1));
  batch.emplace_back(sf::Vector2f(left, bottom), color, sf::Vector2f(u1, v2));
  batch.emplace_back(sf::Vector2f(left, bottom), color, sf::Vector2f(u1, v2));
  batch.emplace_back(sf::Vector2f(right, top), color, sf::Vector2f(u2, v1));
  batch.emplace_back(sf::Vector2f(right, bottom), color, sf::Vector2f(u2, v2));
}

void DisplayManager::appendBackground(const Vector &pixel) {
  float width = charWidth();
  float height = charHeight();
  // The background sits a tenth of a cell left and a fifth down from the glyph origin,
  // so that it covers the glyph's body.
  float left = pixel.getX() - width / 10;
  float top = pixel.getY() + height / 5;
  if (!background_texel) {
    flush();
    p_rectangle->setPosition(left, top);
    p_window->draw(*p_rectangle);
    return;
  }
  const bool changes_nothing = backgroundChangesNothing(left, top, left + width, top + height);
  if (joinBackground(left, top, left + width, top + height)) {
    run_changes_nothing = run_changes_nothing && changes_nothing;
    return;
  }
  endRun();
  run_changes_nothing = changes_nothing;
  run_vertex = batch.size();
  run_top = top;
  run_bottom = top + height;
  run_right = left + width;
  last_glyph_vertex = NONE;
  appendQuad(left, top, left + width, top + height, WHITE_TEXEL, WHITE_TEXEL, WHITE_TEXEL,
             WHITE_TEXEL, window_background_color);
}

// A background that continues the open run to the right is drawn by widening the run's
// quad instead of adding one. Widening moves this background before the glyph drawn
// since the run's last background, so that glyph is clipped where this background
// would have covered it; the picture stays the same. When the glyph reaches above or
// below the run's band where this background would show, nothing is joined.
bool DisplayManager::joinBackground(float left, float top, float right, float bottom) {
  // Clipping reasons about the grid's own pixel rows; in a scaled window they are not the
  // window's, so nothing is joined there and the picture stays exact.
  if (!join_backgrounds || run_vertex == NONE || window_scaled)
    return false;
  if (std::fabs(top - run_top) > EDGE_EPSILON || std::fabs(bottom - run_bottom) > EDGE_EPSILON ||
      std::fabs(left - run_right) > EDGE_EPSILON)
    return false;
  if (last_glyph_vertex != NONE && !clipLastGlyph(left, right))
    return false;
  // Vertices 1, 4 and 5 of a quad are on its right edge.
  for (std::size_t corner : {1, 4, 5})
    batch[run_vertex + corner].position.x = right;
  run_right = right;
  last_glyph_vertex = NONE;
  return true;
}

// Cuts the last glyph quad off at clip_x, as a background from clip_x to cover_right
// would cover it. False (glyph untouched) when the part to cut reaches outside that
// background.
bool DisplayManager::clipLastGlyph(float clip_x, float cover_right) {
  sf::Vertex *quad = &batch[last_glyph_vertex];
  float glyph_left = quad[0].position.x, glyph_right = quad[1].position.x;
  float glyph_top = quad[0].position.y, glyph_bottom = quad[2].position.y;
  if (glyph_right <= clip_x)
    return true;
  if (glyph_right > cover_right + EDGE_EPSILON)
    return false;
  // The quad carries one transparent texel of padding on each side: with linear
  // filtering only pixel rows whose centres lie more than half a pixel inside it get ink.
  float ink_top = glyph_top + 0.5f, ink_bottom = glyph_bottom - 0.5f;
  if ((ink_top < run_top && bandHoldsPixelRow(ink_top, run_top)) ||
      (ink_bottom > run_bottom && bandHoldsPixelRow(run_bottom, ink_bottom)))
    return false;
  if (clip_x <= glyph_left) {
    batch.resize(last_glyph_vertex); // wholly covered
    return true;
  }
  float u1 = quad[0].texCoords.x, u2 = quad[1].texCoords.x;
  float new_u2 = u1 + (u2 - u1) * (clip_x - glyph_left) / (glyph_right - glyph_left);
  for (std::size_t corner : {1, 4, 5}) {
    quad[corner].position.x = clip_x;
    quad[corner].texCoords.x = new_u2;
  }
  return true;
}

bool DisplayManager::coverageRange(float left, float top, float right, float bottom,
                                   int &first_column, int &last_column, int &first_row,
                                   int &last_row) const {
  const float width = charWidth() / COVERAGE_SPLIT, height = charHeight() / COVERAGE_SPLIT;
  // Outward to whole areas: a pixel the area touches at all counts.
  const float columns = static_cast<float>(window_horizontal_chars * COVERAGE_SPLIT);
  const float rows = static_cast<float>(window_vertical_chars * COVERAGE_SPLIT);
  const float column_from = std::max(0.0f, std::floor(left / width));
  const float column_to = std::min(columns - 1.0f, std::ceil(right / width) - 1.0f);
  const float row_from = std::max(0.0f, std::floor(top / height));
  const float row_to = std::min(rows - 1.0f, std::ceil(bottom / height) - 1.0f);
  // NaN fails these comparisons too: such an area is drawn nowhere.
  if (!(column_from <= column_to) || !(row_from <= row_to))
    return false;
  first_column = static_cast<int>(column_from);
  last_column = static_cast<int>(column_to);
  first_row = static_cast<int>(row_from);
  last_row = static_cast<int>(row_to);
  return true;
}

bool DisplayManager::backgroundChangesNothing(float left, float top, float right,
                                              float bottom) const {
  if (all_covered || !frame_cache)
    return false;
  int first_column = 0, last_column = 0, first_row = 0, last_row = 0;
  if (!coverageRange(left, top, right, bottom, first_column, last_column, first_row, last_row))
    return true; // wholly outside the window
  for (int row = first_row; row <= last_row; row++)
    for (int column = first_column; column <= last_column; column++)
      if (coverage[static_cast<std::size_t>(row * window_horizontal_chars * COVERAGE_SPLIT +
                                            column)] == coverage_stamp)
        return false;
  return true;
}

void DisplayManager::markDrawn(float left, float top, float right, float bottom) {
  if (all_covered)
    return;
  int first_column = 0, last_column = 0, first_row = 0, last_row = 0;
  if (!coverageRange(left, top, right, bottom, first_column, last_column, first_row, last_row))
    return;
  for (int row = first_row; row <= last_row; row++)
    for (int column = first_column; column <= last_column; column++)
      coverage[static_cast<std::size_t>(row * window_horizontal_chars * COVERAGE_SPLIT + column)] =
          coverage_stamp;
}

const sf::Glyph &DisplayManager::glyphFor(unsigned char ch) {
  if (!glyph_cached[ch]) {
    glyph_cache[ch] =
        font.getGlyph(cellCodePoint(static_cast<char>(ch), charset), character_size, true);
    glyph_cached[ch] = true;
  }
  return glyph_cache[ch];
}

void DisplayManager::appendGlyph(const Vector &pixel, unsigned char ch, sf::Color color) {
  last_glyph_vertex = NONE;
  if (ch == ' ' || ch == 0 || (charset == Charset::LATIN1 && (ch == '\t' || ch == '\n')))
    return;
  const sf::Glyph &glyph = glyphFor(ch);
  if (glyph.textureRect.width == 0 || glyph.textureRect.height == 0)
    return;
  // Laid out as a one-character sf::Text: the baseline is one character size below the
  // origin, and the quad is padded by one pixel on each side as SFML does.
  const float padding = 1.0f;
  float origin_x = pixel.getX();
  float baseline = pixel.getY() + static_cast<float>(character_size);
  float left = origin_x + glyph.bounds.left - padding;
  float top = baseline + glyph.bounds.top - padding;
  float right = origin_x + glyph.bounds.left + glyph.bounds.width + padding;
  float bottom = baseline + glyph.bounds.top + glyph.bounds.height + padding;
  float u1 = static_cast<float>(glyph.textureRect.left) - padding;
  float v1 = static_cast<float>(glyph.textureRect.top) - padding;
  float u2 = static_cast<float>(glyph.textureRect.left + glyph.textureRect.width) + padding;
  float v2 = static_cast<float>(glyph.textureRect.top + glyph.textureRect.height) + padding;
  if (run_vertex != NONE)
    last_glyph_vertex = batch.size();
  markDrawn(left, top, right, bottom);
  appendQuad(left, top, right, bottom, u1, v1, u2, v2, color);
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
sf::RenderWindow *DisplayManager::getWindow() const {
  return p_window.get();
}
const sf::Font &DisplayManager::getFont() const {
  return font;
}
Charset DisplayManager::getCharset() const {
  return charset;
}
unsigned int DisplayManager::getCharacterSize() const {
  return character_size;
}
sf::Color DisplayManager::getBackgroundColor() const {
  return window_background_color;
}

float charWidth() {
  const DisplayManager &display = DisplayManager::getInstance();
  return static_cast<float>(display.getHorizontalPixels()) /
         static_cast<float>(display.getHorizontalChars());
}

float charHeight() {
  const DisplayManager &display = DisplayManager::getInstance();
  return static_cast<float>(display.getVerticalPixels()) /
         static_cast<float>(display.getVerticalChars());
}

Vector spacesToPixels(Vector spaces) {
  Vector pixels(spaces.getX() * charWidth(), spaces.getY() * charHeight());
  LogManager::getInstance().writeLog(30,
                                     "spacesToPixels(int): spaces (%.2f,%.2f) = pixels (%.2f,%.2f)",
                                     spaces.getX(), spaces.getY(), pixels.getX(), pixels.getY());
  return pixels;
}

Vector pixelsToSpaces(Vector pixels) {
  Vector spaces(pixels.getX() / charWidth(), pixels.getY() / charHeight());
  LogManager::getInstance().writeLog(30,
                                     "pixelsToSpaces(): pixels (%.2f,%.2f) = spaces (%.2f,%.2f)",
                                     pixels.getX(), pixels.getY(), spaces.getX(), spaces.getY());
  return spaces;
}

} // namespace zn
