#pragma once

#include <SFML/Graphics.hpp>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <zintar/core/Manager.h>
#include <zintar/core/Vector.h>
#include <zintar/display/Cell.h>
#include <zintar/display/Color.h>
#include <zintar/display/EventKeyboard.h>

namespace zn {

class TerminalScreen;

/// A key with the modifiers held with it, as the fullscreen_toggle_key setting names it.
struct KeyChord {
  int key = UNDEFINED_KEY; ///< the engine key; UNDEFINED_KEY for none
  bool alt = false;        ///< Alt held
  bool control = false;    ///< Control held
  bool shift = false;      ///< Shift held
};

/// Parses a key chord: modifiers "alt", "ctrl" (or "control") and "shift", each at
/// most once, joined by '+' before a key name KeyDecoder::keyFromName knows, in any
/// case ("alt+enter", "ctrl+shift+f", "f11"). "none" is a chord without a key. False
/// for anything else.
bool parseKeyChord(const std::string &text, KeyChord &chord);

/// Owns the one window and the grid of character cells drawn in it. Characters are
/// collected into one vertex array (cell backgrounds and glyphs, in call order) and
/// handed to SFML in a single draw call when the batch is flushed. Beside the window it
/// keeps the frame as a grid of cells (character and colours), which can be read back;
/// the memory backend keeps only that grid and opens no window; the terminal backend
/// draws that grid into the terminal the game runs in.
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
  /// Draws a string on one row, justified about the position; 0 or -1.
  int drawString(Vector world_pos, std::string str, Justification just, Color color);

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

  /// Whether frames are shown in a window (false in headless mode and in the memory backend).
  bool hasWindow() const;
  /// Whether characters are drawn at all (false only in headless mode).
  bool isDrawing() const;

  /// Whether neighbouring cell backgrounds on a row are joined into one quad (on by
  /// default). The picture is the same either way; the switch is there for comparisons.
  void setJoinBackgrounds(bool join);

  /// Whether frames draw less (the frame_cache setting; on by default): a frame that
  /// begins with the previous frame's leading draws starts from a kept picture of them,
  /// and cell backgrounds that would change no pixel are skipped. The picture is the
  /// same either way; off, every frame is drawn in full.
  void setFrameCache(bool use_cache);
  /// Frames so far that started from the kept picture.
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
  /// grid's): then no frame starts from a kept picture.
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

  /// The window, or null before start-up, in headless mode and after shut-down.
  sf::RenderWindow *getWindow() const;
  /// The loaded font.
  const sf::Font &getFont() const;
  /// How bytes are drawn as characters (the charset setting, read at start-up).
  Charset getCharset() const;
  /// The glyph size, in pixels, characters are drawn at.
  unsigned int getCharacterSize() const;
  /// The colour the window is cleared to and cell backgrounds are painted with.
  sf::Color getBackgroundColor() const;

private:
  DisplayManager();

  void appendQuad(float left, float top, float right, float bottom, float u1, float v1, float u2,
                  float v2, sf::Color color);
  void appendBackground(const Vector &pixel);
  /// Whether a background over this pixel area can change no pixel: no glyph was
  /// drawn under any part of it yet this frame, so it would paint the clear colour
  /// over the clear colour. Runs made only of such backgrounds are collapsed.
  bool backgroundChangesNothing(float left, float top, float right, float bottom) const;
  /// Notes that something other than the clear colour was drawn over the pixel area
  /// this frame (a glyph; backgrounds paint the clear colour and need no note).
  void markDrawn(float left, float top, float right, float bottom);
  /// The range of coverage areas a pixel area touches, clamped; false when none.
  bool coverageRange(float left, float top, float right, float bottom, int &first_column,
                     int &last_column, int &first_row, int &last_row) const;
  void flushBatch();
  void drawBatch(std::size_t first_vertex, std::size_t end_vertex);
  void clearIfPending();
  void drawFirstSegment();
  bool cachedPictureFits() const;
  std::size_t commonPrefixVertices() const;
  bool worthAPicture(std::size_t prefix_vertices) const;
  void keepPicture(std::size_t prefix_vertices);
  bool joinBackground(float left, float top, float right, float bottom);
  bool clipLastGlyph(float clip_x, float cover_right);
  void endRun();
  void appendGlyph(const Vector &pixel, unsigned char ch, sf::Color color);
  const sf::Glyph &glyphFor(unsigned char ch);
  int openWindow();
  bool createWindow(bool fullscreen);
  int loadFont(const std::string &font_file);
  void prepareBatch();
  void releaseWindow();
  /// Puts a character drawn at a view position into the frame's grid, clipped.
  void putInGrid(Vector view_pos, char ch, CellColor color);
  Cell blankCell() const;
  void resetGrids();
  void presentGrid();
  void openFrameLog();
  void writeFrameLog();
  void takeScreenshot();
  void hashWindowPixels();
  bool readWindow(sf::Image &image) const;
  int openTerminal();
  void closeTerminal();
  void presentInTerminal();

  sf::Font font;
  /// Made by start-up (unless headless) and released by shut-down.
  std::unique_ptr<sf::RenderWindow> p_window;
  int window_horizontal_pixels;
  int window_vertical_pixels;
  int window_horizontal_chars;
  int window_vertical_chars;
  /// The cell background and the text set up with the font, made with the window.
  std::unique_ptr<sf::RectangleShape> p_rectangle;
  sf::Color window_background_color;
  std::unique_ptr<sf::Text> p_text;

  unsigned int character_size;
  std::string start_up_error;
  /// Whether the font texture holds the opaque white texel that backgrounds sample;
  /// without it backgrounds are drawn untextured in a draw call of their own.
  bool background_texel;
  /// The pending frame: triangles in call order, reused from frame to frame.
  std::vector<sf::Vertex> batch;
  /// The background quad that later neighbours on the same row are joined into: index of
  /// its first vertex (npos when none), its band and right edge, and the first vertex of
  /// the glyph drawn after it when that glyph is still the last quad of the batch.
  bool join_backgrounds;
  std::size_t run_vertex;
  float run_top, run_bottom, run_right;
  /// Whether every background of the open run paints only the clear colour over it.
  bool run_changes_nothing;
  std::size_t last_glyph_vertex;
  /// Whether start-up opened a window, and whether characters are drawn at all.
  bool window_backend;
  bool drawing;
  /// The frame being drawn and the last presented one, row by row.
  std::vector<Cell> drawing_grid;
  std::vector<Cell> presented_grid;
  /// Where the next presented frame is saved as a picture ("" for nowhere).
  std::string screenshot_path;
  /// The frame log (frame_log setting), null when none is written.
  std::FILE *p_frame_log;
  bool frame_log_text;
  bool frame_log_pixels;
  std::string pixels_hash; ///< of the frame being presented, for the frame log
  /// Which quarter-cell areas of the window a glyph was drawn over this frame: an
  /// entry equal to coverage_stamp is covered. All of it once anything may have been
  /// drawn into the window directly.
  std::vector<std::uint32_t> coverage;
  std::uint32_t coverage_stamp;
  bool all_covered;
  /// Whether this frame began on a window cleared to the clear colour (not so before
  /// the first swap): only then can backgrounds be skipped or a kept picture be used.
  bool frame_started_clear;
  /// The frame cache: the previous frame's first batch, the leading vertices whose
  /// picture is kept, and the picture.
  bool frame_cache;
  bool first_segment;
  /// Whether the window still has to be cleared for the frame being drawn.
  bool clear_pending;
  std::vector<sf::Vertex> previous_segment;
  std::vector<sf::Vertex> cached_prefix;
  std::unique_ptr<sf::Texture> p_cache_picture;
  bool cache_valid;
  int longer_frames; ///< frames in a row that shared more than the kept picture holds
  long long cache_hits;
  /// The terminal backend's screen, null in the other backends.
  std::unique_ptr<TerminalScreen> p_terminal;
  /// Glyphs of the 256 byte values, looked up in the font once.
  std::array<sf::Glyph, 256> glyph_cache;
  std::array<bool, 256> glyph_cached;
  /// How bytes are drawn as characters (charset setting).
  Charset charset;
  /// The window_scaling setting, the window size the grid was last placed for (0 x 0
  /// before any) and whether that size differs from the grid's.
  std::string window_scaling;
  sf::Vector2u fitted_size;
  bool window_scaled;
  /// Whether the window covers the screen, its key repeat, and the toggle key.
  bool fullscreen;
  bool key_repeat;
  KeyChord toggle_key;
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
