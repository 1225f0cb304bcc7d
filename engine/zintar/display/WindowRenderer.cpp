#include <zintar/display/WindowRenderer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/SystemFont.h>

namespace zn {

namespace {

const std::size_t QUAD = GlyphBatch::QUAD;

// Fewest leading vertices worth keeping a picture of: below this, drawing them again
// costs less than copying the window.
const std::size_t MIN_CACHED_VERTICES = 200 * QUAD;

// Frames in a row that must share a longer beginning before the kept picture is replaced.
constexpr int FRAMES_BEFORE_LONGER_PICTURE = 3;

// The one polygon every shape is drawn with. Its settings carry over from one draw to
// the next; in particular the square's 45-degree turn is never undone.
sf::CircleShape &polygon() {
  static sf::CircleShape shared(0.0f, 30);
  return shared;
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

WindowRenderer::WindowRenderer() = default;

WindowRenderer::~WindowRenderer() {
  close();
}

int WindowRenderer::open(const DisplayFrame &blank, std::string &error) {
  LogManager &log = LogManager::getInstance();
  const Config &config = Config::getInstance();
  horizontal_pixels = config.getWindowHorizontalPixels();
  vertical_pixels = config.getWindowVerticalPixels();
  const CellColor background = blank.getBackground();
  background_color = sf::Color(background.r, background.g, background.b, 255);
  // A grid or window without area leaves no cell to draw in.
  if (horizontal_pixels <= 0 || vertical_pixels <= 0 || blank.getColumns() <= 0 ||
      blank.getRows() <= 0) {
    log.writeLog("DisplayManager::startUp(): Error! Window of %dx%d pixels and %dx%d "
                 "characters has no cells.",
                 horizontal_pixels, vertical_pixels, blank.getColumns(), blank.getRows());
    error = "the window has no cells";
    return -1;
  }
  if (!platform::beginWindowStartUp(error)) {
    log.writeLog("DisplayManager::startUp(): Error! Unable to open the display '%s'.",
                 platform::displayName().c_str());
    return -1;
  }
  // The font comes before the window, so that a missing font opens no window.
  if (loadFont(config.getFontFile(), error) != 0) {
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
    error = "unable to create the window";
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
  rectangle.setSize(sf::Vector2f(charWidth(), charHeight()));
  rectangle.setFillColor(background_color);
  const float smaller_side = std::min(charWidth(), charHeight());
  character_size = static_cast<unsigned int>(config.getFontScale() * smaller_side);
  frame_cache = config.getFrameCache();
  batch.reset(font, character_size, blank.getCharset(), background_color, blank.getColumns(),
              blank.getRows());
  prepareBatch();
  window_scaling = config.getWindowScaling();
  fitted_size = sf::Vector2u(0, 0);
  fitToWindow();
  return 0;
}

// Makes the window, or makes it again, in full screen or at the grid's size, with the
// settings that belong to the window rather than to the grid.
bool WindowRenderer::createWindow(bool full_screen) {
  const Config &config = Config::getInstance();
  sf::VideoMode mode(static_cast<unsigned int>(horizontal_pixels),
                     static_cast<unsigned int>(vertical_pixels), 32);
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

// The configured font, else the system's monospaced bold font as fontconfig finds it
// (with a warning naming it). A file that is not there is reported here, before the
// font library would complain about it on the terminal.
int WindowRenderer::loadFont(const std::string &font_file, std::string &error) {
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
  error = "unable to load the font from '" + font_file + "'";
  return -1;
}

void WindowRenderer::prepareBatch() {
  batch.setSkipUnchanged(frame_cache);
  // Until the first present the window holds whatever it was made with.
  frame_started_clear = false;
  clear_pending = false;
  first_segment = true;
  taken_items = 0;
  previous_segment.clear();
  cached_prefix.clear();
  cache_valid = false;
  cache_hits = 0;
  p_cache_picture = std::make_unique<sf::Texture>();
  if (!p_cache_picture->create(static_cast<unsigned int>(horizontal_pixels),
                               static_cast<unsigned int>(vertical_pixels)))
    p_cache_picture.reset();
}

void WindowRenderer::close() {
  if (p_window != nullptr)
    p_window->close();
  p_window.reset();
  p_cache_picture.reset();
  batch.clear();
  batch.endRun();
  previous_segment.clear();
  cached_prefix.clear();
  cache_valid = false;
  screenshot_path.clear();
}

int WindowRenderer::toggleFullscreen() {
  if (p_window == nullptr)
    return -1;
  flushBatch();
  if (!createWindow(!fullscreen))
    return -1;
  LogManager::getInstance().writeLog(1, "DisplayManager::toggleFullscreen(): %s.",
                                     fullscreen ? "full screen" : "window");
  // A new window: nothing in it is known, the kept picture is of the old one.
  clear_pending = true;
  batch.markAllCovered();
  frame_started_clear = false;
  first_segment = true;
  fitted_size = sf::Vector2u(0, 0);
  fitToWindow();
  return 0;
}

bool WindowRenderer::isFullscreen() const {
  return p_window != nullptr && fullscreen;
}

bool WindowRenderer::isFullscreenToggle(int key, bool alt, bool control, bool shift) const {
  return toggle_key.key != UNDEFINED_KEY && key == toggle_key.key && alt == toggle_key.alt &&
         control == toggle_key.control && shift == toggle_key.shift;
}

void WindowRenderer::setKeyRepeat(bool enabled) {
  key_repeat = enabled;
  if (p_window != nullptr)
    p_window->setKeyRepeatEnabled(enabled);
}

void WindowRenderer::fitToWindow() {
  if (p_window == nullptr || p_window->getSize() == fitted_size)
    return;
  fitted_size = p_window->getSize();
  if (fitted_size.x == 0 || fitted_size.y == 0)
    return;
  const float grid_width = static_cast<float>(horizontal_pixels);
  const float grid_height = static_cast<float>(vertical_pixels);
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
  window_scaled = fitted_size.x != static_cast<unsigned int>(horizontal_pixels) ||
                  fitted_size.y != static_cast<unsigned int>(vertical_pixels);
  batch.setScaled(window_scaled);
  dropKeptPicture();
  LogManager::getInstance().writeLog(1,
                                     "DisplayManager::fitToWindow(): window of %ux%u pixels shows "
                                     "the grid at %.0fx%.0f+%.0f+%.0f.",
                                     fitted_size.x, fitted_size.y, static_cast<double>(width),
                                     static_cast<double>(height), static_cast<double>(left),
                                     static_cast<double>(top));
}

// The kept picture is of the window as it was: start afresh.
void WindowRenderer::dropKeptPicture() {
  cache_valid = false;
  previous_segment.clear();
  cached_prefix.clear();
  longer_frames = 0;
}

bool WindowRenderer::windowPixelToCells(int x, int y, Vector &cells) const {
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

bool WindowRenderer::isWindowScaled() const {
  return p_window != nullptr && window_scaled;
}

int WindowRenderer::present(const DisplayFrame &frame) {
  if (p_window == nullptr)
    return -1;
  takeItems(frame);
  flushBatch();
  takeScreenshot();
  hashWindowPixels();
  p_window->display();
  fitToWindow();
  // The clear waits for the next frame's first batch: a frame that starts from the kept
  // picture covers every pixel and needs none.
  clear_pending = true;
  // A new frame: nothing drawn over anything yet, and its first batch is next.
  batch.startFrame();
  frame_started_clear = true;
  first_segment = true;
  taken_items = 0;
  return 0;
}

void WindowRenderer::flush(const DisplayFrame &frame) {
  takeItems(frame);
  flushAll();
}

// Draws the batch and notes that the window may now be drawn into directly, anywhere.
void WindowRenderer::flushAll() {
  flushBatch();
  batch.markAllCovered();
}

void WindowRenderer::takeItems(const DisplayFrame &frame) {
  const std::vector<FrameItem> &items = frame.getItems();
  if (p_window == nullptr || taken_items > items.size()) {
    taken_items = items.size();
    return;
  }
  for (; taken_items < items.size(); taken_items++) {
    const FrameItem &item = items[taken_items];
    if (item.kind == FrameItem::Kind::GLYPH)
      takeGlyph(item.glyph);
    else
      drawShape(item.shape);
  }
}

void WindowRenderer::takeGlyph(const GlyphDraw &glyph) {
  const Vector pixel = spacesToPixels(glyph.position);
  if (!batch.appendBackground(pixel)) {
    flushAll();
    const sf::FloatRect area = batch.backgroundRect(pixel);
    rectangle.setPosition(area.left, area.top);
    p_window->draw(rectangle);
  }
  batch.appendGlyph(pixel, static_cast<unsigned char>(glyph.ch),
                    sf::Color(glyph.color.r, glyph.color.g, glyph.color.b, 255));
}

// Characters drawn before the shape lie beneath it.
void WindowRenderer::drawShape(const ShapeDraw &shape) {
  flushAll();
  sf::CircleShape &figure = polygon();
  figure.setFillColor(sf::Color(shape.color.r, shape.color.g, shape.color.b, shape.opacity));
  figure.setPointCount(shape.points);
  if (shape.turned)
    figure.setRotation(45.0f);
  figure.setRadius(shape.radius);
  figure.setPosition(shape.left, shape.top);
  p_window->draw(figure);
}

void WindowRenderer::flushBatch() {
  batch.endRun();
  if (p_window == nullptr) {
    batch.clear();
    return;
  }
  if (first_segment) {
    first_segment = false;
    drawFirstSegment();
  } else {
    drawBatch(0, batch.vertices().size());
  }
  batch.clear();
}

void WindowRenderer::clearIfPending() {
  if (!clear_pending)
    return;
  clear_pending = false;
  p_window->clear(background_color);
}

void WindowRenderer::drawBatch(std::size_t first_vertex, std::size_t end_vertex) {
  if (end_vertex <= first_vertex)
    return;
  sf::RenderStates states(&font.getTexture(character_size));
  p_window->draw(batch.vertices().data() + first_vertex, end_vertex - first_vertex, sf::Triangles,
                 states);
}

// The frame's first batch starts on a cleared window. When it begins with the vertices
// whose picture is kept, the picture stands in for them; otherwise it is drawn in full,
// and when it shares a long enough beginning with the previous frame's first batch, a
// picture of that beginning is kept for the next frames.
void WindowRenderer::drawFirstSegment() {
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
  drawBatch(drawn, batch.vertices().size());
  previous_segment.swap(batch.vertices());
}

bool WindowRenderer::cachedPictureFits() const {
  const std::vector<sf::Vertex> &vertices = batch.vertices();
  return cache_valid && vertices.size() >= cached_prefix.size() &&
         std::memcmp(vertices.data(), cached_prefix.data(),
                     cached_prefix.size() * sizeof(sf::Vertex)) == 0;
}

// Copying the picture into the window fills every pixel once; drawing the beginning
// again fills its quads. A picture pays only when those cover more than the window.
bool WindowRenderer::worthAPicture(std::size_t prefix_vertices) const {
  const std::vector<sf::Vertex> &vertices = batch.vertices();
  const double window_area =
      static_cast<double>(horizontal_pixels) * static_cast<double>(vertical_pixels);
  double fill = 0.0;
  for (std::size_t quad = 0; quad + QUAD <= prefix_vertices && fill <= window_area; quad += QUAD) {
    const sf::Vector2f &top_left = vertices[quad].position;
    const sf::Vector2f &bottom_right = vertices[quad + 5].position;
    fill += static_cast<double>(bottom_right.x - top_left.x) *
            static_cast<double>(bottom_right.y - top_left.y);
  }
  return fill > window_area;
}

// Whole quads at the start of this batch that equal the previous frame's.
std::size_t WindowRenderer::commonPrefixVertices() const {
  const std::vector<sf::Vertex> &vertices = batch.vertices();
  const std::size_t most = std::min(vertices.size(), previous_segment.size());
  std::size_t shared = 0;
  while (shared + QUAD <= most &&
         std::memcmp(vertices.data() + shared, previous_segment.data() + shared,
                     QUAD * sizeof(sf::Vertex)) == 0)
    shared += QUAD;
  return shared;
}

void WindowRenderer::keepPicture(std::size_t prefix_vertices) {
  const std::vector<sf::Vertex> &vertices = batch.vertices();
  p_cache_picture->update(*p_window);
  cached_prefix.assign(vertices.begin(),
                       vertices.begin() + static_cast<std::ptrdiff_t>(prefix_vertices));
  cache_valid = true;
}

bool WindowRenderer::hasWindow() const {
  return p_window != nullptr;
}

int WindowRenderer::saveScreenshot(const std::string &path) {
  if (!knownPictureExtension(path)) {
    LogManager::getInstance().writeLog(
        "DisplayManager::saveScreenshot(): Warning! '%s' does not end in .png, .bmp, .tga or .jpg.",
        path.c_str());
    return -1;
  }
  screenshot_path = path;
  return 0;
}

// Called with the frame complete in the back buffer, before it is shown and cleared.
void WindowRenderer::takeScreenshot() {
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
bool WindowRenderer::readWindow(sf::Image &image) const {
  sf::Texture texture;
  if (!texture.create(p_window->getSize().x, p_window->getSize().y))
    return false;
  texture.update(*p_window);
  image = texture.copyToImage();
  return true;
}

void WindowRenderer::setPixelFingerprint(bool fingerprint) {
  fingerprint_pixels = fingerprint;
}

std::string WindowRenderer::getPixelFingerprint() const {
  return pixels_hash;
}

// A fingerprint of the window's pixels as they are about to be shown.
void WindowRenderer::hashWindowPixels() {
  if (!fingerprint_pixels)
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
  pixels_hash = hash.hex();
}

void WindowRenderer::setJoinBackgrounds(bool join) {
  batch.setJoin(join);
}

void WindowRenderer::setFrameCache(bool use_cache) {
  frame_cache = use_cache;
  batch.setSkipUnchanged(use_cache);
  cache_valid = false;
}

long long WindowRenderer::getFrameCacheHits() const {
  return cache_hits;
}

std::size_t WindowRenderer::getPendingQuads(const DisplayFrame &frame) {
  takeItems(frame);
  return batch.pendingQuads();
}

unsigned int WindowRenderer::getCharacterSize() const {
  return character_size;
}

sf::RenderWindow *WindowRenderer::getWindow() const {
  return p_window.get();
}
const sf::Font &WindowRenderer::getFont() const {
  return font;
}
sf::Color WindowRenderer::getBackgroundColor() const {
  return background_color;
}

sf::Color colorToSFML(Color color) {
  if (color == CUSTOM) {
    LogManager::getInstance().writeLog(5, "colorToSFML(): Color is CUSTOM.");
    return sf::Color::White;
  }
  if (color < BLACK || color > WHITE) {
    LogManager::getInstance().writeLog(5, "colorToSFML(): Color %d not supported.",
                                       static_cast<int>(color));
    return sf::Color::White;
  }
  unsigned char r = 255, g = 255, b = 255;
  colorToRGB(color, r, g, b);
  return sf::Color(r, g, b, 255);
}

} // namespace zn
