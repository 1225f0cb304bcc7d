#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <zintar/core/Manager.h>
#include <zintar/core/Vector.h>
#include <zintar/display/Cell.h>
#include <zintar/display/Color.h>
#include <zintar/display/DisplayFrame.h>
#include <zintar/display/KeyChord.h>

namespace sf {
class RenderWindow;
}

namespace zn {

class Renderer;
class TerminalScreen;
class WindowRenderer;

/// Builds each frame as a DisplayFrame (the grid of cells and, in order, every character
/// and shape drawn) and hands it to one renderer, chosen by the display_backend setting:
/// a window, the terminal the game runs in, or memory only (no renderer in headless
/// mode). The last presented frame can be read back in every backend.
class DisplayManager : public Manager {
public:
  /// The one display manager.
  static DisplayManager &getInstance();
  ~DisplayManager() override;

  DisplayManager(const DisplayManager &) = delete;
  DisplayManager &operator=(const DisplayManager &) = delete;

  /// Opens the window and loads the font (unless headless or in the memory backend;
  /// a font file that cannot be loaded is replaced by the system's monospaced bold
  /// font, with a warning)
  /// and opens the frame log if one is set. 0 on success, -1 on failure.
  int startUp() override;
  /// Closes the window and releases what start-up made.
  void shutDown() override;

  /// Why the last start-up failed, as a short phrase for the user ("unable to open the
  /// display"); "" when it succeeded.
  std::string getStartUpError() const;

  /// Draws a character at a world position in an engine colour; 0 or -1.
  int drawCh(Vector world_pos, char ch, Color color);
  /// Draws a character at a world position in any RGB colour; 0 or -1.
  int drawCh(Vector world_pos, char ch, unsigned char r, unsigned char g, unsigned char b);
  /// As drawCh in a colour given as red, green and blue, and paints the cell's
  /// background in `background` (which stays until the frame is cleared).
  int drawCh(Vector world_pos, char ch, CellColor color, CellColor background);
  /// Draws a string on one row, justified about the position; 0 or -1.
  int drawString(Vector world_pos, const std::string &str, Justification just, Color color);

  /// Shows what was drawn this frame and clears the window and the grid for the next;
  /// 0 or -1. The window is cleared when the next frame's first characters are handed
  /// to it (see flush()), so anything drawn into it directly must call flush() first.
  int swapBuffers();

  /// The grid of the last presented frame as UTF-8 text: one line per row, rows
  /// joined by '\n', a blank where nothing was drawn, every byte as the character it
  /// shows in the charset setting (Latin-1 or code page 437). Blank rows before the first frame and
  /// in headless mode.
  std::string captureText() const;

  /// The cell (x, y) of the last presented frame, counted from the top-left cell
  /// (0, 0). Outside the grid: a blank cell and a warning in the log.
  Cell getCell(int x, int y) const;

  /// Writes a picture of the frame that the next swapBuffers presents to the file (the
  /// format follows its extension: .png, .bmp, .tga or .jpg). 0 when it will be taken;
  /// -1 without a window or for another extension. A failure to write is logged.
  int saveScreenshot(std::string path);

  /// The terminal the frames are drawn into (terminal backend), else null. Shapes put
  /// their blocks there.
  TerminalScreen *getTerminalScreen() const;

  /// Adds a shape to the frame being drawn (Shape::draw does this); drawn above the
  /// characters drawn before it, in a terminal as blocks over the cells it covers.
  void drawShape(const ShapeDraw &shape);

  /// Whether frames are shown in a window (false in headless mode and in the memory backend).
  bool hasWindow() const;
  /// Whether characters are drawn at all (false only in headless mode).
  bool isDrawing() const;

  /// Whether neighbouring cell backgrounds on a row are joined into one quad (on by
  /// default). The picture is the same either way; the switch is there for comparisons.
  void setJoinBackgrounds(bool join);

  /// Whether frames draw less (the frame_cache setting; on by default): a frame starts
  /// from a kept picture of a reference frame and only the cells that differ from it are
  /// drawn again, and cell backgrounds that would change no pixel are skipped. The
  /// picture is the same either way; off, every frame is drawn in full.
  void setFrameCache(bool use_cache);
  /// Frames so far that were drawn from the kept picture.
  long long getFrameCacheHits() const;

  /// Number of quads waiting in the batch (backgrounds and glyphs).
  std::size_t getPendingQuads() const;

  /// Hands the pending characters to the window, after the clear a swap left pending.
  /// Anything that draws into the window directly (shapes, screens) calls this first so
  /// that it lands above them and is not cleared away.
  void flush();

  /// Places the grid in the window at the window's current size as the window_scaling
  /// setting says: scaled to fit and centred with a border of the background colour
  /// ("fit"), by a whole multiple ("integer") or stretched over the window ("stretch").
  /// Called when the window's size changes; the display also checks before each frame.
  /// Frames are still drawn in the grid's own pixels.
  void fitToWindow();

  /// The position, in cells, of a pixel of the window, through the same placement as
  /// the picture. False for a pixel in the border around the grid (and no window).
  bool windowPixelToCells(int x, int y, Vector &cells) const;

  /// Whether the window's pixels are not the grid's own (its size differs from the
  /// grid's): then no frame is drawn from a kept picture.
  bool isWindowScaled() const;

  /// Switches between the window and full screen: the window is made again, keeping
  /// the grid, its placement (window_scaling), the title, the key repeat and the mouse
  /// cursor; the frame cache starts afresh. 0, or -1 without a window (the old window
  /// is then kept).
  int toggleFullscreen();
  /// Whether the window covers the whole screen.
  bool isFullscreen() const;
  /// Whether a key press with these modifiers is the full-screen toggle key.
  bool isFullscreenToggle(int key, bool alt, bool control, bool shift) const;
  /// Turns the window's key repeat on or off; kept when the window is made again.
  void setKeyRepeat(bool enabled);

  /// Width of the window in character cells.
  int getHorizontalChars() const;
  /// Height of the window in character cells.
  int getVerticalChars() const;
  /// Width of the grid in pixels (the window's width unless it was resized).
  int getHorizontalPixels() const;
  /// Height of the grid in pixels (the window's height unless it was resized).
  int getVerticalPixels() const;

  /// The window, or null before start-up, in headless mode, in the other backends,
  /// after shut-down and always in a build without SFML.
  sf::RenderWindow *getWindow() const;
  /// The renderer frames are shown by; null in headless mode and before start-up.
  Renderer *getRenderer() const;
  /// The window renderer (its font, its colours), or null when frames are not shown in
  /// a window.
  WindowRenderer *getWindowRenderer() const;
  /// How bytes are drawn as characters (the charset setting, read at start-up).
  Charset getCharset() const;
  /// The glyph size, in pixels, characters are drawn at (0 without a window).
  unsigned int getCharacterSize() const;
  /// The colour the window is cleared to and cell backgrounds are painted with.
  CellColor getBackgroundColor() const;
  /// The frame being drawn (what was drawn since the last swapBuffers).
  const DisplayFrame &getDrawingFrame() const;
  /// The last presented frame.
  const DisplayFrame &getPresentedFrame() const;

private:
  DisplayManager();

  int openRenderer();
  void closeRenderer();
  void openFrameLog();
  void writeFrameLog();

  /// Where frames are shown; null in headless mode and before start-up. The window
  /// renderer, when that is the one, is also kept by its own type for the window's
  /// operations.
  std::unique_ptr<Renderer> p_renderer;
  WindowRenderer *p_window_renderer;
  /// The frame being drawn and the last presented one.
  DisplayFrame drawing_frame;
  DisplayFrame presented_frame;
  int window_horizontal_pixels;
  int window_vertical_pixels;
  int window_horizontal_chars;
  int window_vertical_chars;
  std::string start_up_error;
  /// Whether characters are drawn at all (not in headless mode).
  bool drawing;
  /// The frame log (frame_log setting), null when none is written.
  std::FILE *p_frame_log;
  bool frame_log_text;
  bool frame_log_pixels;
};

/// Cell width in pixels.
float charWidth();
/// Cell height in pixels.
float charHeight();

/// Converts a position in cells to pixels (not rounded).
Vector spacesToPixels(Vector spaces);
/// Converts a position in pixels to cells (not rounded).
Vector pixelsToSpaces(Vector pixels);

} // namespace zn
