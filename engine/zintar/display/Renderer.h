#pragma once

#include <cstddef>
#include <string>

#include <zintar/core/Vector.h>
#include <zintar/display/DisplayFrame.h>

namespace zn {

class TerminalScreen;

/// Shows frames somewhere: in a window, a terminal, or nowhere (memory). The display
/// manager builds each frame as a DisplayFrame and hands it over; a renderer reads only
/// that value and its own settings. Operations a renderer has no use for keep the
/// defaults given here (nothing happens, -1, false, 0).
class Renderer {
public:
  virtual ~Renderer();

  /// Before open: the size in pixels of a grid of columns x rows cells, for renderers
  /// that decide it (a window drawing with a tile sheet: cells x tile); the others leave
  /// the configured size in `horizontal_pixels` and `vertical_pixels` as it is.
  virtual void sizeGrid(int columns, int rows, int &horizontal_pixels, int &vertical_pixels);
  /// Opens what the frames are shown in, for frames the size of `blank`; 0, or -1 with
  /// a short phrase for the user in `error` ("unable to open the display").
  virtual int open(const DisplayFrame &blank, std::string &error) = 0;
  /// Releases what open made; the renderer may be opened again.
  virtual void close() = 0;
  /// Shows the finished frame; 0 or -1.
  virtual int present(const DisplayFrame &frame) = 0;

  /// Takes the frame's items added since the last call (or the last present) now, for
  /// renderers that draw as the frame is built; anything drawn into their surface
  /// directly afterwards lands above them.
  virtual void flush(const DisplayFrame &frame);

  /// Whether frames are shown in a window (or another surface of pixels).
  virtual bool hasWindow() const;
  /// The terminal frames are shown in, else null.
  virtual TerminalScreen *getTerminalScreen() const;

  /// Saves a picture of the next presented frame to the file; 0, or -1 when there are
  /// no pixels or the extension is not a picture format.
  virtual int saveScreenshot(const std::string &path);
  /// Whether present fingerprints the pixels of each frame (for the frame log).
  virtual void setPixelFingerprint(bool fingerprint);
  /// The fingerprint of the last presented frame's pixels as 16 hex digits, "none" when
  /// they could not be read; "" without pixels.
  virtual std::string getPixelFingerprint() const;

  /// Places the grid in the surface at the surface's current size (window_scaling).
  virtual void fitToWindow();
  /// The position, in cells, of a pixel of the surface; false outside the grid.
  virtual bool windowPixelToCells(int x, int y, Vector &cells) const;
  /// Whether the surface's pixels are not the grid's own.
  virtual bool isWindowScaled() const;
  /// Switches between a window and full screen; 0 or -1.
  virtual int toggleFullscreen();
  /// Whether the surface covers the whole screen.
  virtual bool isFullscreen() const;
  /// Whether a key press with these modifiers is the full-screen toggle key.
  virtual bool isFullscreenToggle(int key, bool alt, bool control, bool shift) const;
  /// Turns the surface's key repeat on or off.
  virtual void setKeyRepeat(bool enabled);

  /// Whether neighbouring cell backgrounds are joined when drawing (the picture is the same).
  virtual void setJoinBackgrounds(bool join);
  /// Whether unchanged parts of frames are reused (the frame_cache setting).
  virtual void setFrameCache(bool use_cache);
  /// Frames so far that reused a kept picture.
  virtual long long getFrameCacheHits() const;
  /// Quads (backgrounds and glyphs) waiting to be drawn, after taking the frame's items.
  virtual std::size_t getPendingQuads(const DisplayFrame &frame);
  /// The glyph size characters are drawn at, in pixels; 0 without pixels.
  virtual unsigned int getCharacterSize() const;
};

} // namespace zn
