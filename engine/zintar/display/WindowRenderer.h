#pragma once

#include <SFML/Graphics.hpp>
#include <memory>
#include <string>
#include <vector>

#include <zintar/display/Color.h>
#include <zintar/display/FrameDamage.h>
#include <zintar/display/GlyphBatch.h>
#include <zintar/display/KeyChord.h>
#include <zintar/display/Renderer.h>
#include <zintar/display/Tileset.h>

namespace zn {

/// Shows frames in an SFML window: the font and its glyph page (or a tile sheet), the
/// vertex batch the characters are drawn with, the placement of the grid in a window of
/// another size (window_scaling), the full-screen toggle, screenshots and the pixels' fingerprint.
/// Characters are handed to SFML in one draw call per batch; shapes are drawn between
/// batches, in the frame's order. With frame_cache on, a frame starts from a kept
/// picture of a reference frame copied into the window, and only the tiles where its
/// items differ from the reference's are drawn again; otherwise
/// (and in a scaled window, or when part of the frame was drawn before its present) the
/// frame is drawn in full.
class WindowRenderer : public Renderer {
public:
  WindowRenderer();
  ~WindowRenderer() override;

  /// Loads the tileset setting's sheet, if any, and makes the grid cells x tile pixels;
  /// a sheet that cannot be used is refused with one line in the log (the font is used).
  void sizeGrid(int columns, int rows, int &horizontal_pixels, int &vertical_pixels) override;
  /// Loads the font (the system's monospaced bold font when the configured one cannot
  /// be loaded, with a warning) and opens the window; 0 or -1.
  int open(const DisplayFrame &blank, std::string &error) override;
  /// Closes the window.
  void close() override;
  /// Draws what is left of the frame, takes the screenshot and fingerprint asked for,
  /// and shows it.
  int present(const DisplayFrame &frame) override;
  /// Hands the frame's new items to the window, after the clear a present left pending.
  void flush(const DisplayFrame &frame) override;

  /// True while the window is open.
  bool hasWindow() const override;
  /// Takes a picture of the next presented frame (.png, .bmp, .tga, .jpg).
  int saveScreenshot(const std::string &path) override;
  /// Whether each present fingerprints the window's pixels.
  void setPixelFingerprint(bool fingerprint) override;
  /// The fingerprint of the last presented frame's pixels.
  std::string getPixelFingerprint() const override;

  /// Places the grid in the window at the window's size as window_scaling says.
  void fitToWindow() override;
  /// The cell under a pixel of the window; false in the border.
  bool windowPixelToCells(int x, int y, Vector &cells) const override;
  /// Whether the window's size differs from the grid's.
  bool isWindowScaled() const override;
  /// Makes the window again, in full screen or back at the grid's size.
  int toggleFullscreen() override;
  /// Whether the window covers the screen.
  bool isFullscreen() const override;
  /// Whether the key press is the fullscreen_toggle_key chord.
  bool isFullscreenToggle(int key, bool alt, bool control, bool shift) const override;
  /// The window's key repeat, kept when it is made again.
  void setKeyRepeat(bool enabled) override;

  /// Whether neighbouring backgrounds are joined into one quad.
  void setJoinBackgrounds(bool join) override;
  /// Whether the kept picture and the skipping of backgrounds are used.
  void setFrameCache(bool use_cache) override;
  /// Frames drawn from the kept picture of the reference frame.
  long long getFrameCacheHits() const override;
  /// Quads pending in the batch, after taking the frame's new items.
  std::size_t getPendingQuads(const DisplayFrame &frame) override;
  /// The glyph size characters are drawn at.
  unsigned int getCharacterSize() const override;

  /// The window, null when closed.
  sf::RenderWindow *getWindow() const;
  /// The loaded font.
  const sf::Font &getFont() const;
  /// The colour the window is cleared to.
  sf::Color getBackgroundColor() const;
  /// The tile sheet characters are drawn with; not loaded when they are drawn with the font.
  const Tileset &getTileset() const;

private:
  bool createWindow(bool fullscreen);
  int loadFont(const std::string &font_file, std::string &error);
  void useTilesetTexture();
  void prepareBatch();
  void makeKeptPicture();
  void markShownItems(const DisplayFrame &frame);
  bool isShown(std::size_t item) const;
  void findBackgrounds(const DisplayFrame &frame);
  sf::Color backgroundOf(std::size_t item) const;
  void takeItems(const DisplayFrame &frame);
  void takeGlyph(const GlyphDraw &glyph, sf::Color background);
  void drawShape(const ShapeDraw &shape, bool turned);
  void flushAll();
  void flushBatch();
  void drawBatch(std::size_t first_vertex, std::size_t end_vertex);
  void clearIfPending();
  bool canUseKeptPicture() const;
  void findChangedTiles(const DisplayFrame &frame);
  bool keptPicturePays() const;
  void drawChangedTiles(const DisplayFrame &frame);
  void dropKeptPicture();
  void takeScreenshot();
  void hashWindowPixels();
  bool readWindow(sf::Image &image);

  sf::Font font;
  Tileset tileset;
  std::unique_ptr<sf::RenderWindow> p_window;
  int horizontal_pixels = 0;
  int vertical_pixels = 0;
  sf::Color background_color = sf::Color::Black;
  unsigned int character_size = 0;
  GlyphBatch batch;
  /// The cell background drawn on its own when the font page has no white texel.
  sf::RectangleShape rectangle;
  /// Items of the frame being built already taken into the batch or drawn.
  std::size_t taken_items = 0;
  /// Where the next presented frame is saved ("" for nowhere), and the fingerprint.
  std::string screenshot_path;
  bool fingerprint_pixels = false;
  std::string pixels_hash;
  /// The window's pixels are copied here to be read back; kept while the size holds,
  /// since a frame log with pixels reads every frame. Made when first needed: any GL
  /// resource opens the display.
  std::unique_ptr<sf::Texture> p_readback;
  /// Whether this frame began on a window cleared to the clear colour (not so before
  /// the first present): only then can backgrounds be skipped or a kept picture be used.
  bool frame_started_clear = false;
  /// Whether the window still has to be cleared for the frame being drawn.
  bool clear_pending = false;
  /// Whether part of this frame was drawn before its present (flush): then the frame is
  /// drawn in full.
  bool drawn_directly = false;
  /// The frame cache: the kept picture of a reference frame in the grid's pixels, the
  /// tiles of the frame that differ from it, and the frames drawn from it.
  bool frame_cache = true;
  std::unique_ptr<sf::Texture> p_kept;
  FrameDamage damage;
  std::vector<sf::Vertex> changed_area;
  std::vector<std::size_t> changed_items;
  std::vector<char> item_turned;
  /// glyphs_in_cells: each cell shows only the last character drawn into it, cut to the
  /// cell. Which items are shown, and for each cell the last character drawn into it.
  bool glyphs_in_cells = false;
  std::vector<char> item_shown;
  std::vector<long> last_in_cell;
  /// The background each character of the frame is drawn on, and each cell's so far.
  std::vector<sf::Color> item_background;
  std::vector<sf::Color> cell_background;
  long long cache_hits = 0;
  /// Frames drawn in full since a reference was last taken, and how many must pass
  /// before the next is taken.
  int frames_since_reference = 0;
  int reference_interval = 1;
  /// Pixels drawing the frame being shown in full would fill, about.
  double full_fill = 0.0;
  /// The window_scaling setting, the window size the grid was last placed for (0 x 0
  /// before any) and whether that size differs from the grid's.
  std::string window_scaling;
  sf::Vector2u fitted_size;
  bool window_scaled = false;
  /// Whether the window covers the screen, its key repeat, and the toggle key.
  bool fullscreen = false;
  bool key_repeat = true;
  KeyChord toggle_key;
};

/// The opaque SFML colour of the same name; white for CUSTOM and for unknown values.
sf::Color colorToSFML(Color color);

} // namespace zn
