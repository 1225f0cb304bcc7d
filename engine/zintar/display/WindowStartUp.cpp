// The window renderer's start-up before the window opens: the tile sheet of the tileset
// setting, which decides the grid's size in pixels, or the font.
#include <zintar/display/WindowRenderer.h>

#include <fstream>
#include <string>

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/SystemFont.h>

namespace zn {

namespace {

// The most pixels a tile sheet may make the grid on a side, as window_*_pixels allow.
const long MAX_GRID_PIXELS = 8192;

// The one line that says the tileset setting's sheet is not used, why, and what is.
void logTilesetRefused(const std::string &reason) {
  const Config &config = Config::getInstance();
  LogManager::getInstance().writeLog("DisplayManager::startUp(): Warning! Tileset '%s' not used: "
                                     "%s; drawing with the font '%s'.",
                                     config.getTileset().c_str(), reason.c_str(),
                                     config.getFontFile().c_str());
}

} // namespace

void WindowRenderer::sizeGrid(int columns, int rows, int &grid_horizontal_pixels,
                              int &grid_vertical_pixels) {
  const Config &config = Config::getInstance();
  const std::string sheet = config.getTileset();
  if (sheet.empty())
    return;
  LogManager &log = LogManager::getInstance();
  std::string reason;
  if (tileset.load(sheet, config.getTilesetLayout(), reason) == 0) {
    const sf::Vector2u tile = tileset.getTileSize();
    const long width = static_cast<long>(columns) * tile.x;
    const long height = static_cast<long>(rows) * tile.y;
    if (width <= MAX_GRID_PIXELS && height <= MAX_GRID_PIXELS) {
      if (width != grid_horizontal_pixels || height != grid_vertical_pixels)
        log.writeLog("DisplayManager::startUp(): %dx%d cells of the tileset's %ux%u-pixel tiles "
                     "make the grid %ldx%ld pixels (not window_horizontal_pixels x "
                     "window_vertical_pixels %dx%d).",
                     columns, rows, tile.x, tile.y, width, height, grid_horizontal_pixels,
                     grid_vertical_pixels);
      grid_horizontal_pixels = static_cast<int>(width);
      grid_vertical_pixels = static_cast<int>(height);
      return;
    }
    reason = "its tiles make the grid " + std::to_string(width) + "x" + std::to_string(height) +
             " pixels, more than " + std::to_string(MAX_GRID_PIXELS) + " on a side";
    tileset = Tileset();
  }
  logTilesetRefused(reason);
}

// The loaded sheet's texture, once the display is known to answer; without one the font
// draws the grid at the tiles' cell size.
void WindowRenderer::useTilesetTexture() {
  std::string reason;
  if (!tileset.isLoaded() || tileset.makeTexture(reason) == 0)
    return;
  logTilesetRefused(reason);
  tileset = Tileset();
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

} // namespace zn
