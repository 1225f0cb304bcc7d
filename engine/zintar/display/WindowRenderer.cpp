#include <zintar/display/WindowRenderer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/display/DisplayManager.h>

namespace zn {

namespace {

// A frame whose changed tiles are more than this share of the window (one in ...) is
// drawn in full and, when it is worth a picture, kept as the new reference.
const std::size_t REFERENCE_SHARE = 3;

// Most frames between two pictures taken of references that served no frame.
const int MAX_REFERENCE_INTERVAL = 64;

// What drawing again costs, in pixels filled, against copying the picture into the window
// (one fill of the window): a changed tile is cleared and its items drawn over it.
const double CHANGED_TILE_FILLS = 2.0;

double boxArea(const PixelBox &box) {
  return static_cast<double>(box.right - box.left) * static_cast<double>(box.bottom - box.top);
}

// The one polygon every shape is drawn with. Its settings carry over from one draw to
// the next; in particular the square's 45-degree turn is never undone, so every shape
// after the first square is turned, in later frames too.
sf::CircleShape &polygon() {
  static sf::CircleShape shared(0.0f, 30);
  return shared;
}
bool &polygonTurned() {
  static bool turned = false;
  return turned;
}
// Whether the shape is drawn turned: it is a square, or a square came before it.
bool turnsShape(const ShapeDraw &shape) {
  if (shape.turned)
    polygonTurned() = true;
  return polygonTurned();
}

// The pixels a shape can paint: its circle's square, turned about its top-left corner
// when the polygon is turned, with a pixel to spare.
PixelBox shapeBox(const ShapeDraw &shape, bool turned) {
  const float side = 2.0f * shape.radius;
  PixelBox box{shape.left, shape.top, shape.left + side, shape.top + side};
  if (turned) {
    // Turned by 45 degrees: (x, y) goes to (x - y, x + y) / sqrt(2).
    const float half_diagonal = side * std::sqrt(0.5f);
    box = PixelBox{shape.left - half_diagonal, shape.top, shape.left + half_diagonal,
                   shape.top + 2.0f * half_diagonal};
  }
  const float spare = 1.0f;
  return PixelBox{box.left - spare, box.top - spare, box.right + spare, box.bottom + spare};
}

void addBytes(Fingerprint &hash, const void *p_data, std::size_t size) {
  const unsigned char *p_byte = static_cast<const unsigned char *>(p_data);
  for (std::size_t i = 0; i < size; i++)
    hash.add(p_byte[i]);
}

// What a character paints: its exact position, byte, colour and background.
std::uint64_t glyphFingerprint(const Vector &pixel, const GlyphDraw &glyph, sf::Color background) {
  Fingerprint hash;
  const float position[2] = {pixel.getX(), pixel.getY()};
  const unsigned char look[7] = {static_cast<unsigned char>(glyph.ch),
                                 glyph.color.r,
                                 glyph.color.g,
                                 glyph.color.b,
                                 background.r,
                                 background.g,
                                 background.b};
  addBytes(hash, position, sizeof(position));
  addBytes(hash, look, sizeof(look));
  return hash.value;
}

// What a shape paints: its figure, colour and turn.
std::uint64_t shapeFingerprint(const ShapeDraw &shape, bool turned) {
  Fingerprint hash;
  hash.add(0xff); // never a glyph's
  const float figure[3] = {shape.left, shape.top, shape.radius};
  const unsigned char look[5] = {shape.color.r, shape.color.g, shape.color.b, shape.opacity,
                                 static_cast<unsigned char>(turned ? 1 : 0)};
  addBytes(hash, figure, sizeof(figure));
  addBytes(hash, &shape.points, sizeof(shape.points));
  addBytes(hash, look, sizeof(look));
  return hash.value;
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
  if (tileset.isLoaded()) {
    horizontal_pixels = blank.getColumns() * static_cast<int>(tileset.getTileSize().x);
    vertical_pixels = blank.getRows() * static_cast<int>(tileset.getTileSize().y);
  }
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
  useTilesetTexture();
  // The font comes before the window, so that a missing font opens no window. A tile
  // sheet draws every character; no font is needed then.
  if (!tileset.isLoaded() && loadFont(config.getFontFile(), error) != 0) {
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
  toggle_key = fullscreenToggleChord();
  rectangle.setSize(sf::Vector2f(charWidth(), charHeight()));
  rectangle.setFillColor(background_color);
  const float smaller_side = std::min(charWidth(), charHeight());
  character_size = static_cast<unsigned int>(config.getFontScale() * smaller_side);
  frame_cache = config.getFrameCache();
  glyphs_in_cells = config.getGlyphsInCells();
  batch.setTileset(tileset.isLoaded() ? &tileset : nullptr);
  batch.reset(font, character_size, blank.getCharset(), background_color, blank.getColumns(),
              blank.getRows());
  batch.setClipToCell(glyphs_in_cells);
  prepareBatch();
  makeKeptPicture();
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

void WindowRenderer::prepareBatch() {
  batch.setSkipUnchanged(frame_cache);
  // Until the first present the window holds whatever it was made with.
  frame_started_clear = false;
  clear_pending = false;
  drawn_directly = false;
  taken_items = 0;
  cache_hits = 0;
}

// The kept picture, in the grid's pixels, cut into tiles of a cell. Without one every
// frame is drawn in full.
void WindowRenderer::makeKeptPicture() {
  p_kept = std::make_unique<sf::Texture>();
  if (!p_kept->create(static_cast<unsigned int>(horizontal_pixels),
                      static_cast<unsigned int>(vertical_pixels))) {
    LogManager::getInstance().writeLog(
        "DisplayManager::startUp(): Warning! No kept picture of the grid; every frame is "
        "drawn in full.");
    p_kept.reset();
    return;
  }
  // A tile for each cell's background, which lies a tenth of a cell left and a fifth
  // down from the cell.
  const sf::FloatRect cell = batch.backgroundRect(Vector(0, 0));
  damage.reset(horizontal_pixels, vertical_pixels, cell.width, cell.height, cell.left, cell.top);
}

void WindowRenderer::close() {
  if (p_window != nullptr)
    LogManager::getInstance().writeLog(
        1, "DisplayManager::shutDown(): %lld frames drawn from the kept picture.", cache_hits);
  if (p_window != nullptr)
    p_window->close();
  p_window.reset();
  p_kept.reset();
  p_readback.reset();
  batch.clear();
  batch.endRun();
  damage.invalidate();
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
  // A new window: nothing in it is known; the next frame is drawn into it in full.
  clear_pending = true;
  batch.markAllCovered();
  frame_started_clear = false;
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
  LogManager::getInstance().writeLog(1,
                                     "DisplayManager::fitToWindow(): window of %ux%u pixels shows "
                                     "the grid at %.0fx%.0f+%.0f+%.0f.",
                                     fitted_size.x, fitted_size.y, static_cast<double>(width),
                                     static_cast<double>(height), static_cast<double>(left),
                                     static_cast<double>(top));
}

// The kept picture no longer holds the reference frame: the next frame takes one anew.
void WindowRenderer::dropKeptPicture() {
  damage.invalidate();
  frames_since_reference = 0;
  reference_interval = 1;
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
  if (canUseKeptPicture()) {
    // Anything taken to count quads is drawn again below.
    batch.clear();
    batch.endRun();
    taken_items = 0;
    drawChangedTiles(frame);
  } else {
    takeItems(frame);
    flushBatch();
    dropKeptPicture();
  }
  takeScreenshot();
  hashWindowPixels();
  p_window->display();
  fitToWindow();
  // The clear waits for the next frame's first batch: a frame copied from the kept
  // picture covers every pixel and needs none.
  clear_pending = true;
  // A new frame: nothing drawn over anything yet.
  batch.startFrame();
  frame_started_clear = true;
  drawn_directly = false;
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

// With glyphs_in_cells, a character is shown only when no later one went into its cell
// (characters outside the grid are all shown): a cell is its own glyph on its own
// background, and nothing of a character drawn over leaves a trace beside it. Of a frame
// taken before it is complete (flush), only what was drawn so far counts.
void WindowRenderer::markShownItems(const DisplayFrame &frame) {
  const std::vector<FrameItem> &items = frame.getItems();
  item_shown.assign(items.size(), 1);
  if (!glyphs_in_cells)
    return;
  last_in_cell.assign(
      static_cast<std::size_t>(frame.getColumns()) * static_cast<std::size_t>(frame.getRows()), -1);
  for (std::size_t i = 0; i < items.size(); i++) {
    if (items[i].kind != FrameItem::Kind::GLYPH)
      continue;
    const long cell = frame.cellIndex(items[i].glyph.position);
    if (cell < 0)
      continue;
    long &last = last_in_cell[static_cast<std::size_t>(cell)];
    if (last >= 0)
      item_shown[static_cast<std::size_t>(last)] = 0;
    last = static_cast<long>(i);
  }
}

// The background each character is drawn on: its own when it paints one, else the one
// painted last into its cell this frame (the cell keeps it), else the clear colour.
void WindowRenderer::findBackgrounds(const DisplayFrame &frame) {
  const std::vector<FrameItem> &items = frame.getItems();
  item_background.assign(items.size(), background_color);
  const std::size_t cells =
      static_cast<std::size_t>(frame.getColumns()) * static_cast<std::size_t>(frame.getRows());
  cell_background.assign(cells, background_color);
  for (std::size_t i = 0; i < items.size(); i++) {
    if (items[i].kind != FrameItem::Kind::GLYPH)
      continue;
    const GlyphDraw &glyph = items[i].glyph;
    const long cell = frame.cellIndex(glyph.position);
    if (glyph.has_background) {
      item_background[i] =
          sf::Color(glyph.background.r, glyph.background.g, glyph.background.b, 255);
      if (cell >= 0)
        cell_background[static_cast<std::size_t>(cell)] = item_background[i];
    } else if (cell >= 0) {
      item_background[i] = cell_background[static_cast<std::size_t>(cell)];
    }
  }
}

sf::Color WindowRenderer::backgroundOf(std::size_t item) const {
  return item < item_background.size() ? item_background[item] : background_color;
}

bool WindowRenderer::isShown(std::size_t item) const {
  return item >= item_shown.size() || item_shown[item] != 0;
}

void WindowRenderer::takeItems(const DisplayFrame &frame) {
  const std::vector<FrameItem> &items = frame.getItems();
  if (p_window == nullptr || taken_items > items.size()) {
    taken_items = items.size();
    return;
  }
  markShownItems(frame);
  findBackgrounds(frame);
  for (; taken_items < items.size(); taken_items++) {
    const FrameItem &item = items[taken_items];
    if (!isShown(taken_items))
      continue;
    if (item.kind == FrameItem::Kind::GLYPH)
      takeGlyph(item.glyph, backgroundOf(taken_items));
    else
      drawShape(item.shape, turnsShape(item.shape));
  }
}

void WindowRenderer::takeGlyph(const GlyphDraw &glyph, sf::Color background) {
  const Vector pixel = spacesToPixels(glyph.position);
  if (!batch.appendBackground(pixel, background)) {
    flushAll();
    const sf::FloatRect area = batch.backgroundRect(pixel);
    rectangle.setPosition(area.left, area.top);
    rectangle.setFillColor(background);
    p_window->draw(rectangle);
  }
  batch.appendGlyph(pixel, static_cast<unsigned char>(glyph.ch),
                    sf::Color(glyph.color.r, glyph.color.g, glyph.color.b, 255));
}

// Characters drawn before the shape lie beneath it.
void WindowRenderer::drawShape(const ShapeDraw &shape, bool turned) {
  flushAll();
  sf::CircleShape &figure = polygon();
  figure.setFillColor(sf::Color(shape.color.r, shape.color.g, shape.color.b, shape.opacity));
  figure.setPointCount(shape.points);
  figure.setRotation(turned ? 45.0f : 0.0f);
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
  clearIfPending();
  drawn_directly = true;
  drawBatch(0, batch.vertices().size());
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
  sf::RenderStates states(batch.texture());
  p_window->draw(batch.vertices().data() + first_vertex, end_vertex - first_vertex, sf::Triangles,
                 states);
}

// The kept picture is the grid's only while the window shows the grid at its own size,
// and a frame can be drawn from it only when none of the frame went to the window yet.
bool WindowRenderer::canUseKeptPicture() const {
  return frame_cache && p_kept != nullptr && frame_started_clear && !window_scaled &&
         !drawn_directly && batch.batchesBackgrounds();
}

// Every item's pixels and fingerprint, in order, so that the tiles whose items differ
// from the reference frame's are known.
void WindowRenderer::findChangedTiles(const DisplayFrame &frame) {
  const std::vector<FrameItem> &items = frame.getItems();
  item_turned.assign(items.size(), 0);
  full_fill = 0.0;
  markShownItems(frame);
  findBackgrounds(frame);
  damage.beginFrame();
  for (std::size_t i = 0; i < items.size(); i++) {
    const FrameItem &item = items[i];
    if (!isShown(i)) {
      damage.addItem(PixelBox{}, 0); // paints nothing
    } else if (item.kind == FrameItem::Kind::GLYPH) {
      const Vector pixel = spacesToPixels(item.glyph.position);
      const unsigned char ch = static_cast<unsigned char>(item.glyph.ch);
      const PixelBox box = batch.itemBox(pixel, ch);
      const sf::Color background = backgroundOf(i);
      damage.addItem(box, glyphFingerprint(pixel, item.glyph, background));
      // A blank's background mostly paints the clear colour over the clear colour and is
      // collapsed; a character fills its glyph and its background.
      if (batch.showsGlyph(ch))
        full_fill += 2.0 * boxArea(box);
      else if (background != background_color)
        full_fill += boxArea(box);
    } else {
      const bool turned = turnsShape(item.shape);
      item_turned[i] = turned ? 1 : 0;
      const PixelBox box = shapeBox(item.shape, turned);
      damage.addItem(box, shapeFingerprint(item.shape, turned));
      full_fill += boxArea(box);
    }
  }
  damage.endFrame();
}

// Whether copying the picture and drawing the changed tiles fills fewer pixels than
// drawing the frame in full. A sparse frame (few characters on the clear colour) is
// cheaper to draw than to copy.
bool WindowRenderer::keptPicturePays() const {
  const double window_area =
      static_cast<double>(horizontal_pixels) * static_cast<double>(vertical_pixels);
  const double tile_area = window_area / static_cast<double>(damage.getTiles());
  const double kept_fill =
      window_area + CHANGED_TILE_FILLS * tile_area * static_cast<double>(damage.getChangedTiles());
  return kept_fill < full_fill;
}

// Draws the frame from the kept picture of a reference frame: the picture is copied into
// the window, and the tiles that differ from the reference are cleared and every item
// that reaches them drawn again in order.
// Everything is drawn in the window itself, so the pixels come out exactly as drawing
// the whole frame there would make them. A frame far from the reference (a new room, a
// new screen) is drawn in full and becomes the reference: the window is copied into the
// picture.
void WindowRenderer::drawChangedTiles(const DisplayFrame &frame) {
  findChangedTiles(frame);
  const bool far_from_reference =
      !damage.hasReference() || damage.getChangedTiles() * REFERENCE_SHARE > damage.getTiles();
  if (far_from_reference || !keptPicturePays()) {
    // Drawn in full; the picture of the reference stays right for later frames. A frame
    // far from it that fills more than the window becomes the reference.
    takeItems(frame);
    flushBatch();
    const double window_area =
        static_cast<double>(horizontal_pixels) * static_cast<double>(vertical_pixels);
    // A reference that served no frame is taken again only after twice as many frames
    // as the last time (frames that keep changing everywhere would copy every frame).
    frames_since_reference++;
    if (far_from_reference && full_fill > window_area &&
        frames_since_reference >= reference_interval) {
      p_kept->update(*p_window);
      damage.keepAsReference();
      frames_since_reference = 0;
      reference_interval = std::min(MAX_REFERENCE_INTERVAL, 2 * reference_interval);
    }
    return;
  }
  frames_since_reference = 0;
  reference_interval = 1;
  cache_hits++;
  clear_pending = false;
  sf::Sprite picture(*p_kept);
  p_window->draw(picture, sf::RenderStates(sf::BlendNone));
  if (damage.getRects().empty())
    return;
  // The changed tiles are cleared and every item that reaches them drawn again, whole:
  // the tiles they reach beyond are among the changed ones.
  changed_area.clear();
  for (const DamageRect &area : damage.getRects()) {
    const float left = area.left, top = area.top;
    const float right = left + area.width, bottom = top + area.height;
    for (const sf::Vector2f &corner :
         {sf::Vector2f(left, top), sf::Vector2f(right, top), sf::Vector2f(left, bottom),
          sf::Vector2f(left, bottom), sf::Vector2f(right, top), sf::Vector2f(right, bottom)})
      changed_area.emplace_back(corner, background_color);
  }
  p_window->draw(changed_area.data(), changed_area.size(), sf::Triangles,
                 sf::RenderStates(sf::BlendNone));
  batch.startFrame();
  damage.itemsInChangedTiles(changed_items);
  const std::vector<FrameItem> &items = frame.getItems();
  for (std::size_t index : changed_items) {
    const FrameItem &item = items[index];
    if (item.kind == FrameItem::Kind::GLYPH)
      takeGlyph(item.glyph, backgroundOf(index));
    else
      drawShape(item.shape, item_turned[index] != 0);
  }
  flushBatch();
}

bool WindowRenderer::hasWindow() const {
  return p_window != nullptr;
}

void WindowRenderer::setJoinBackgrounds(bool join) {
  batch.setJoin(join);
}

void WindowRenderer::setFrameCache(bool use_cache) {
  frame_cache = use_cache;
  batch.setSkipUnchanged(use_cache);
  dropKeptPicture();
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
const Tileset &WindowRenderer::getTileset() const {
  return tileset;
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
