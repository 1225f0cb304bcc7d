/*
 * Draws frames on the page's canvas by packing each character or shape into a flat float array and
 * handing it to the page in a single call. open() sizes the cells from the window's pixels and
 * must succeed before present() or any other call does anything. After that, present() either
 * redraws the frame's items in order or, when only cells matter, sends just the cells that changed
 * since the last grid, which it remembers in shown_cells and shown_shapes. close() forgets that
 * grid, so the next present() clears the canvas and redraws everything.
 */
#include <zintar/display/BrowserRenderer.h>

#include <algorithm>

#include <emscripten.h>

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/display/DisplayManager.h>

// The page's side, in web/zintar-library.js.
extern "C" {
int zn_canvas_open(int width, int height, double cell_width, double cell_height, int red, int green,
                   int blue, int scaling, int font_pixels, const char *title);
void zn_canvas_draw(const float *commands, int count, int clear_first);
void zn_canvas_fit();
int zn_canvas_scaled();
int zn_canvas_fullscreen(int on);
int zn_canvas_is_fullscreen();

/// For the page and its tests: the last presented frame as text (captureText()), valid
/// until the next call.
EMSCRIPTEN_KEEPALIVE const char *zn_capture_text() {
  // The string is static so the returned pointer still points at live text after the call returns.
  static std::string text;
  text = zn::DisplayManager::getInstance().captureText();
  return text.c_str();
}
}

namespace zn {

namespace {

// Each draw command is this many numbers: a kind and its values (see addCell, addItem).
constexpr std::size_t COMMAND_SIZE = 12;
constexpr float KIND_CHARACTER = 0.0f;
constexpr float KIND_SHAPE = 1.0f;

// Turns the window_scaling setting into the page's code; any setting other than the two named ones
// gives 0.
int scalingCode(const std::string &scaling) {
  if (scaling == WINDOW_SCALING_INTEGER)
    return 1;
  if (scaling == WINDOW_SCALING_STRETCH)
    return 2;
  return 0;
}

// Each byte of the colour goes in as its own float, so every colour takes three slots of a
// command.
void appendColor(std::vector<float> &commands, CellColor color) {
  commands.push_back(color.r);
  commands.push_back(color.g);
  commands.push_back(color.b);
}

} // namespace

int BrowserRenderer::open(const DisplayFrame &blank, std::string &error) {
  const Config &config = Config::getInstance();
  LogManager &log = LogManager::getInstance();
  columns = blank.getColumns();
  rows = blank.getRows();
  const int width = config.getWindowHorizontalPixels();
  const int height = config.getWindowVerticalPixels();
  // A 640-pixel window with 80 columns gives 8-pixel cells; a grid with no columns or rows falls
  // back to 1 so nothing is divided by zero.
  cell_width = columns > 0 ? static_cast<float>(width) / static_cast<float>(columns) : 1.0f;
  cell_height = rows > 0 ? static_cast<float>(height) / static_cast<float>(rows) : 1.0f;
  // The font scale is applied to the smaller side of the cell and then truncated; for example,
  // scale 1.0 on 8x16 cells gives 8 pixels.
  character_size =
      static_cast<unsigned int>(config.getFontScale() * std::min(cell_width, cell_height));
  charset = blank.getCharset();
  glyphs_in_cells = config.getGlyphsInCells();
  const CellColor background = blank.getBackground();
  if (zn_canvas_open(width, height, cell_width, cell_height, background.r, background.g,
                     background.b, scalingCode(config.getWindowScaling()),
                     static_cast<int>(character_size), config.getWindowTitle().c_str()) != 0) {
    error = "the page has no canvas to draw on";
    log.writeLog("DisplayManager::startUp(): Error! %s.", error.c_str());
    return -1;
  }
  toggle_key = fullscreenToggleChord();
  opened = true;
  // Emptying the remembered grid makes the first present() clear the canvas and draw every cell.
  shown_cells.clear();
  shown_shapes = false;
  log.writeLog(1, "DisplayManager::startUp(): drawing on the page's canvas, %dx%d pixels.", width,
               height);
  return 0;
}

void BrowserRenderer::close() {
  opened = false;
  shown_cells.clear();
}

// Cells are drawn alone when each character belongs to its cell and no shape covers
// them; otherwise the frame's items are drawn in order.
bool BrowserRenderer::drawsCells(const DisplayFrame &frame) const {
  // With the setting off, every frame goes through the items path, even when it has no shapes.
  if (!glyphs_in_cells)
    return false;
  const std::vector<FrameItem> &items = frame.getItems();
  return std::none_of(items.begin(), items.end(),
                      [](const FrameItem &item) { return item.kind == FrameItem::Kind::SHAPE; });
}

int BrowserRenderer::present(const DisplayFrame &frame) {
  if (!opened)
    return -1;
  commands.clear();
  const std::vector<Cell> &cells = frame.getCells();
  bool clear_first = true;
  if (drawsCells(frame)) {
    // Only what changed since the last frame, unless shapes were drawn over it.
    const bool same_grid = shown_cells.size() == cells.size() && !shown_shapes;
    // The canvas is cleared only when the grid size changed or the last frame drew shapes over it,
    // because then the old pixels can't be reused.
    clear_first = !same_grid;
    for (std::size_t i = 0; i < cells.size(); i++)
      if (!same_grid || cells[i] != shown_cells[i])
        addCell(cells[i], static_cast<int>(i));
    // This frame's cells become the base that the next frame is compared against.
    shown_cells = cells;
    shown_shapes = false;
  } else {
    for (const FrameItem &item : frame.getItems())
      addItem(item);
    // Both resets make the next cells-only frame clear the canvas and redraw in full.
    shown_cells.clear();
    shown_shapes = true;
  }
  // Every command appends exactly 12 floats (kind, three values, three colour bytes, a flag, three
  // more colour bytes, padding), so dividing the length gives the command count.
  zn_canvas_draw(commands.data(), static_cast<int>(commands.size() / COMMAND_SIZE),
                 clear_first ? 1 : 0);
  // A frame that left no time to sleep still lets the page show it and take input.
  platform::keepPageResponsive();
  return 0;
}

// A cell: its background over the whole cell and its character, at the cell's pixels.
void BrowserRenderer::addCell(const Cell &cell, int index) {
  commands.push_back(KIND_CHARACTER);
  // The cell index is row-major; with 80 columns, index 161 is column 1, row 2, so it is drawn at
  // (1·cell_width, 2·cell_height).
  commands.push_back(static_cast<float>(index % columns) * cell_width);
  commands.push_back(static_cast<float>(index / columns) * cell_height);
  commands.push_back(static_cast<float>(cellCodePoint(cell.ch, charset)));
  appendColor(commands, cell.color);
  // A grid cell always paints its background; the final 0 only pads the command to 12.
  commands.push_back(1.0f);
  appendColor(commands, cell.background);
  commands.push_back(0.0f);
}

void BrowserRenderer::addItem(const FrameItem &item) {
  if (item.kind == FrameItem::Kind::GLYPH) {
    const GlyphDraw &glyph = item.glyph;
    commands.push_back(KIND_CHARACTER);
    commands.push_back(glyph.position.getX() * cell_width);
    commands.push_back(glyph.position.getY() * cell_height);
    commands.push_back(static_cast<float>(cellCodePoint(glyph.ch, charset)));
    appendColor(commands, glyph.color);
    // A free glyph paints its background only when it carries one; its fractional position keeps
    // objects that sit between cells between them.
    commands.push_back(glyph.has_background ? 1.0f : 0.0f);
    appendColor(commands, glyph.background);
    commands.push_back(0.0f);
    return;
  }
  const ShapeDraw &shape = item.shape;
  commands.push_back(KIND_SHAPE);
  // Shape values are already in the grid's pixels, so they are passed through unscaled, unlike
  // glyph positions.
  commands.push_back(shape.left);
  commands.push_back(shape.top);
  commands.push_back(shape.radius);
  commands.push_back(static_cast<float>(shape.points));
  commands.push_back(shape.turned ? 1.0f : 0.0f);
  appendColor(commands, shape.color);
  commands.push_back(shape.opacity);
  // The two trailing zeros pad the shape command to 12 floats.
  commands.push_back(0.0f);
  commands.push_back(0.0f);
}

bool BrowserRenderer::hasWindow() const {
  return opened;
}

void BrowserRenderer::fitToWindow() {
  if (opened)
    zn_canvas_fit();
}

bool BrowserRenderer::windowPixelToCells(int x, int y, Vector &cells) const {
  // The grid's pixel extent is truncated; with 8-pixel cells and 80 columns, x = 640 falls
  // outside.
  if (!opened || x < 0 || y < 0 || x >= static_cast<int>(cell_width * columns) ||
      y >= static_cast<int>(cell_height * rows))
    return false;
  // The result keeps fractions: x = 20 with 8-pixel cells gives column 2.5.
  cells = Vector(static_cast<float>(x) / cell_width, static_cast<float>(y) / cell_height);
  return true;
}

bool BrowserRenderer::isWindowScaled() const {
  return opened && zn_canvas_scaled() != 0;
}

int BrowserRenderer::toggleFullscreen() {
  if (!opened)
    return -1;
  // The direction is read from the page's current state, so a full screen the user left by other
  // means is not toggled the wrong way.
  const bool entering = zn_canvas_is_fullscreen() == 0;
  const int result = zn_canvas_fullscreen(entering ? 1 : 0);
  LogManager::getInstance().writeLog(1, "DisplayManager::toggleFullscreen(): %s%s.",
                                     entering ? "full screen" : "back in the page",
                                     result == 0 ? "" : " refused by the browser");
  return result;
}

bool BrowserRenderer::isFullscreen() const {
  return opened && zn_canvas_is_fullscreen() != 0;
}

bool BrowserRenderer::isFullscreenToggle(int key, bool alt, bool control, bool shift) const {
  // An undefined chord never matches, and every modifier must match exactly, so an extra Shift
  // held with the key does not toggle.
  return toggle_key.key != UNDEFINED_KEY && key == toggle_key.key && alt == toggle_key.alt &&
         control == toggle_key.control && shift == toggle_key.shift;
}

unsigned int BrowserRenderer::getCharacterSize() const {
  return opened ? character_size : 0;
}

} // namespace zn
