#pragma once

#include <vector>

#include <zintar/display/KeyChord.h>
#include <zintar/display/Renderer.h>

namespace zn {

/// Shows frames on the web page's canvas (the build for the browser only). The canvas
/// holds the grid's own pixels and the page scales it to fit (window_scaling); characters
/// are drawn with the font the page loaded, in the charset's characters and the frame's
/// colours. With glyphs_in_cells each frame redraws only the cells that changed,
/// otherwise every character and shape is drawn again in order.
class BrowserRenderer : public Renderer {
public:
  /// Sets the canvas up for frames the size of `blank`; -1 when the page has no canvas.
  int open(const DisplayFrame &blank, std::string &error) override;
  /// Leaves the canvas as it is and forgets the frames drawn.
  void close() override;
  /// Draws the frame on the canvas; 0, or -1 when not open.
  int present(const DisplayFrame &frame) override;

  /// True once open: the canvas is a surface of pixels.
  bool hasWindow() const override;
  /// Places the grid in the page again (the page also does so when it is resized).
  void fitToWindow() override;
  /// The cell under a pixel of the canvas's own grid pixels; false outside the grid.
  bool windowPixelToCells(int x, int y, Vector &cells) const override;
  /// Whether the page shows the canvas at another size than its pixels.
  bool isWindowScaled() const override;
  /// Asks the browser for full screen, or leaves it; 0, or -1 when refused.
  int toggleFullscreen() override;
  /// Whether the game covers the screen.
  bool isFullscreen() const override;
  /// Whether the key press is the fullscreen_toggle_key setting.
  bool isFullscreenToggle(int key, bool alt, bool control, bool shift) const override;
  /// The font size characters are drawn at, in pixels.
  unsigned int getCharacterSize() const override;

private:
  void addCell(const Cell &cell, int index);
  void addItem(const FrameItem &item);
  bool drawsCells(const DisplayFrame &frame) const;

  bool opened = false;
  bool glyphs_in_cells = false;
  int columns = 0;
  int rows = 0;
  float cell_width = 1.0f;
  float cell_height = 1.0f;
  unsigned int character_size = 0;
  Charset charset = Charset::LATIN1;
  KeyChord toggle_key;
  std::vector<Cell> shown_cells;
  bool shown_shapes = false;
  std::vector<float> commands;
};

} // namespace zn
