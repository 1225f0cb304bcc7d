#include <zintar/display/TerminalRenderer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/TerminalScreen.h>
#include <zintar/display/TerminalSession.h>

namespace zn {

TerminalRenderer::TerminalRenderer() = default;

TerminalRenderer::~TerminalRenderer() {
  close();
}

int TerminalRenderer::open(const DisplayFrame &blank, std::string &error) {
  LogManager &log = LogManager::getInstance();
  if (blank.getColumns() <= 0 || blank.getRows() <= 0) {
    error = "the window has no cells";
    return -1;
  }
  if (TerminalSession::begin(STDIN_FILENO, STDOUT_FILENO, log.getLogDescriptor()) != 0) {
    log.writeLog("DisplayManager::startUp(): Error! The terminal is already in use.");
    error = "the terminal is already in use";
    return -1;
  }
  const ColorDepth depth = TerminalScreen::depthFor(std::getenv("TERM"), std::getenv("COLORTERM"));
  p_screen = std::make_unique<TerminalScreen>(blank.getColumns(), blank.getRows(), depth,
                                              blank.getCharset());
  log.writeLog(1, "DisplayManager::startUp(): drawing into the terminal (%s colours).",
               depth == ColorDepth::TRUE_COLOR   ? "24-bit"
               : depth == ColorDepth::COLORS_256 ? "256"
                                                 : "8");
  return 0;
}

void TerminalRenderer::close() {
  if (p_screen == nullptr)
    return;
  p_screen.reset();
  TerminalSession::end();
}

int TerminalRenderer::present(const DisplayFrame &frame) {
  if (p_screen == nullptr)
    return -1;
  for (const FrameItem &item : frame.getItems())
    if (item.kind == FrameItem::Kind::SHAPE)
      putShape(item.shape);
  // A resize (or the terminal taken back after a suspend) is seen here, on the next frame.
  if (TerminalSession::takeRedrawRequest()) {
    int columns = 0, rows = 0;
    TerminalSession::getSize(columns, rows);
    p_screen->setTerminalSize(columns, rows);
  }
  const std::string &bytes = p_screen->render(frame.getCells());
  if (!bytes.empty())
    TerminalSession::write(bytes);
  return 0;
}

TerminalScreen *TerminalRenderer::getTerminalScreen() const {
  return p_screen.get();
}

// Fills the cells whose centre lies in the shape's disc with a block; the cell at the
// centre always gets one, so the smallest shape still shows.
void TerminalRenderer::putShape(const ShapeDraw &shape) {
  const float width = charWidth(), height = charHeight();
  if (!(width > 0.0f) || !(height > 0.0f))
    return;
  const Vector centre = shape.centre;
  const float radius = shape.extent;
  // The cell of a pixel: the one whose centre (column * width, row * height) is nearest.
  const int centre_column = static_cast<int>(std::floor(centre.getX() / width + 0.5f));
  const int centre_row = static_cast<int>(std::floor(centre.getY() / height + 0.5f));
  p_screen->putBlock(centre_column, centre_row, shape.color, shape.opacity);
  const float grid_limit = 1000.0f; // no grid is wider or taller
  const int reach_x = static_cast<int>(std::min(radius / width, grid_limit)) + 1;
  const int reach_y = static_cast<int>(std::min(radius / height, grid_limit)) + 1;
  for (int row = centre_row - reach_y; row <= centre_row + reach_y; row++)
    for (int column = centre_column - reach_x; column <= centre_column + reach_x; column++) {
      const float dx = static_cast<float>(column) * width - centre.getX();
      const float dy = static_cast<float>(row) * height - centre.getY();
      if (dx * dx + dy * dy <= radius * radius)
        p_screen->putBlock(column, row, shape.color, shape.opacity);
    }
}

} // namespace zn
