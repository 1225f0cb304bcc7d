#pragma once

#include <SFML/Graphics.hpp>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zintar/core/Vector.h>
#include <zintar/display/Cell.h>
#include <zintar/display/FrameDamage.h>
#include <zintar/display/Tileset.h>

namespace zn {

/// The window's pending characters as one vertex array: cell backgrounds and glyphs in
/// call order, two triangles each, textured from the font's page so that one draw call
/// shows them all. Neighbouring backgrounds of one colour on a row are joined into one
/// quad, and backgrounds that would paint the clear colour over the clear colour are
/// collapsed.
class GlyphBatch {
public:
  /// Vertices per quad.
  static constexpr std::size_t QUAD = 6;

  /// Sets the batch up for a grid of columns x rows cells of the given pixel size, drawn
  /// with the font at the character size; the font must outlive the batch's use. Forgets
  /// everything pending and every glyph looked up.
  void reset(const sf::Font &font, unsigned int character_size, Charset charset,
             sf::Color background, int columns, int rows);
  /// Draws characters with the tiles of a loaded tileset instead of the font from the
  /// next reset on (null: the font). The tileset must outlive the batch's use.
  void setTileset(const Tileset *p_tileset);
  /// The texture the batch's vertices sample: the tileset's or the font page.
  const sf::Texture *texture() const;
  /// Whether backgrounds are batched; false when the font page has no white texel, and
  /// each background must then be drawn on its own (see appendBackground).
  bool batchesBackgrounds() const;

  /// Adds the background, in the colour, of the cell whose glyph origin is at the pixel.
  /// False when the background was not batched: draw backgroundRect() there yourself.
  bool appendBackground(const Vector &pixel, sf::Color color);
  /// The rectangle a cell background covers for a glyph origin: left, top, width, height.
  /// A tenth of a cell left and a fifth down from it, or the cell itself when glyphs are
  /// cut to their cells; with a tileset, the tile, on whole pixels.
  sf::FloatRect backgroundRect(const Vector &pixel) const;
  /// The pixels a cell's background and the glyph of a byte with its origin at the pixel
  /// can paint.
  PixelBox itemBox(const Vector &pixel, unsigned char ch);
  /// Whether the byte has a glyph that shows (not a blank).
  bool showsGlyph(unsigned char ch);
  /// Adds the glyph of a byte with its origin at the pixel.
  void appendGlyph(const Vector &pixel, unsigned char ch, sf::Color color);
  /// Ends the open run of joined backgrounds (before the batch is drawn).
  void endRun();
  /// Drops the pending vertices.
  void clear();

  /// The pending vertices.
  std::vector<sf::Vertex> &vertices();
  /// The pending vertices.
  const std::vector<sf::Vertex> &vertices() const;
  /// Quads pending.
  std::size_t pendingQuads() const;

  /// Whether backgrounds are joined (on by default).
  void setJoin(bool join);
  /// Whether each glyph is cut to its cell, so that it never draws into a neighbouring
  /// cell; the cell's background is then the cell itself (off by default).
  void setClipToCell(bool clip);
  /// Whether backgrounds that change no pixel may be collapsed.
  void setSkipUnchanged(bool skip);
  /// Whether the window's pixels are not the grid's own: then nothing is joined.
  void setScaled(bool scaled);
  /// A new frame on a window cleared to the background colour: nothing drawn over yet.
  void startFrame();
  /// Anything may have been drawn anywhere (the window was drawn into directly, or its
  /// content is unknown): no background counts as changing nothing until the next frame.
  void markAllCovered();

private:
  struct GlyphQuad {
    float left = 0, top = 0, right = 0, bottom = 0;
    float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    bool coloured = false; ///< a tile drawn in its own colours
  };
  bool glyphQuad(const Vector &pixel, unsigned char ch, GlyphQuad &quad);
  bool tileQuad(const Vector &pixel, unsigned char ch, GlyphQuad &quad) const;
  bool clipQuad(const sf::FloatRect &area, GlyphQuad &quad) const;
  void appendQuad(float left, float top, float right, float bottom, float u1, float v1, float u2,
                  float v2, sf::Color color);
  bool backgroundChangesNothing(float left, float top, float right, float bottom) const;
  void markDrawn(float left, float top, float right, float bottom);
  bool coverageRange(float left, float top, float right, float bottom, int &first_column,
                     int &last_column, int &first_row, int &last_row) const;
  bool joinBackground(float left, float top, float right, float bottom);
  bool clipLastGlyph(float clip_x, float cover_right);
  const sf::Glyph &glyphFor(unsigned char ch);

  const sf::Font *p_font = nullptr;
  const Tileset *p_tileset = nullptr;
  /// The centre of an opaque white texel of the texture, which backgrounds sample.
  sf::Vector2f white_texel{1.0f, 1.0f};
  unsigned int character_size = 0;
  Charset charset = Charset::LATIN1;
  sf::Color background_color = sf::Color::Black;
  int columns = 0;
  int rows = 0;
  /// Whether the font texture holds the opaque white texel that backgrounds sample.
  bool background_texel = false;
  std::vector<sf::Vertex> batch;
  /// The background quad that later neighbours on the same row are joined into: index of
  /// its first vertex (npos when none), its band and right edge, and the first vertex of
  /// the glyph drawn after it when that glyph is still the last quad of the batch.
  bool join_backgrounds = true;
  bool clip_to_cell = false;
  bool scaled = false;
  std::size_t run_vertex = static_cast<std::size_t>(-1);
  float run_top = 0.0f, run_bottom = 0.0f, run_right = 0.0f;
  sf::Color run_color = sf::Color::Black;
  /// Whether every background of the open run paints only the clear colour over it.
  bool run_changes_nothing = false;
  std::size_t last_glyph_vertex = static_cast<std::size_t>(-1);
  /// Which quarter-cell areas of the window a glyph was drawn over this frame: an
  /// entry equal to coverage_stamp is covered. All of it once anything may have been
  /// drawn into the window directly.
  std::vector<std::uint32_t> coverage;
  std::uint32_t coverage_stamp = 1;
  bool all_covered = true;
  bool skip_unchanged = true;
  /// Glyphs of the 256 byte values, looked up in the font once.
  std::array<sf::Glyph, 256> glyph_cache;
  std::array<bool, 256> glyph_cached{};
};

} // namespace zn
