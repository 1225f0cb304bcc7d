#include <zintar/display/GlyphBatch.h>

#include <algorithm>
#include <cmath>

#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>

namespace zn {

namespace {

// Pixel coordinates of the opaque white square every SFML font page reserves at its
// top-left corner; cell backgrounds sample it so they share the glyphs' texture.
const float FONT_WHITE_TEXEL = 1.0f;

const std::size_t NONE = static_cast<std::size_t>(-1);

// Transparent texels around each glyph's quad, as SFML lays text out.
const float GLYPH_PADDING = 1.0f;

// Tolerance when comparing edges computed from the same cell arithmetic.
const float EDGE_EPSILON = 0.01f;

// Triangles per frame for a full 100 x 30 grid: background and glyph, 6 vertices each.
const std::size_t INITIAL_BATCH_VERTICES = 100 * 30 * 12;

// Coverage of the window is kept in areas of a quarter cell by a quarter cell: fine
// enough that a background's overlap of its neighbours is not mistaken for its
// neighbours' glyphs.
constexpr int COVERAGE_SPLIT = 4;

// Whether any pixel row has its centre strictly between top and bottom, i.e. whether
// anything drawn only there could show. Errs towards yes.
bool bandHoldsPixelRow(float top, float bottom) {
  const float slack = 0.001f;
  float first_centre = std::floor(top - slack - 0.5f) + 1.5f;
  return first_centre < bottom + slack;
}

} // namespace

void GlyphBatch::reset(const sf::Font &font, unsigned int new_character_size, Charset new_charset,
                       sf::Color background, int new_columns, int new_rows) {
  p_font = &font;
  character_size = new_character_size;
  charset = new_charset;
  background_color = background;
  columns = new_columns;
  rows = new_rows;
  batch.clear();
  endRun();
  batch.reserve(INITIAL_BATCH_VERTICES);
  coverage.assign(static_cast<std::size_t>(columns * COVERAGE_SPLIT) *
                      static_cast<std::size_t>(rows * COVERAGE_SPLIT),
                  0);
  coverage_stamp = 1;
  // Until the first frame the window holds whatever it was made with.
  all_covered = true;
  glyph_cached.fill(false);
  if (p_tileset != nullptr && p_tileset->isLoaded()) {
    background_texel = true;
    white_texel = p_tileset->getWhiteTexel();
    return;
  }
  p_tileset = nullptr;
  white_texel = sf::Vector2f(FONT_WHITE_TEXEL, FONT_WHITE_TEXEL);
  // Every font page starts with an opaque white square at its corner; make sure this
  // one does before backgrounds rely on it.
  sf::Image page = font.getTexture(character_size).copyToImage();
  background_texel = page.getSize().x > 1 && page.getSize().y > 1 &&
                     page.getPixel(1, 1) == sf::Color::White &&
                     page.getPixel(0, 0) == sf::Color::White;
  if (!background_texel)
    LogManager::getInstance().writeLog(
        "DisplayManager::startUp(): Warning! Font page has no white texel; drawing cell "
        "backgrounds separately.");
}

void GlyphBatch::setTileset(const Tileset *p_new_tileset) {
  p_tileset = p_new_tileset;
}

const sf::Texture *GlyphBatch::texture() const {
  return p_tileset != nullptr ? p_tileset->getTexture() : &p_font->getTexture(character_size);
}

bool GlyphBatch::batchesBackgrounds() const {
  return background_texel;
}

void GlyphBatch::clear() {
  batch.clear();
}

std::vector<sf::Vertex> &GlyphBatch::vertices() {
  return batch;
}
const std::vector<sf::Vertex> &GlyphBatch::vertices() const {
  return batch;
}
std::size_t GlyphBatch::pendingQuads() const {
  return batch.size() / QUAD;
}

void GlyphBatch::setJoin(bool join) {
  join_backgrounds = join;
}
void GlyphBatch::setClipToCell(bool clip) {
  clip_to_cell = clip;
}
void GlyphBatch::setSkipUnchanged(bool skip) {
  skip_unchanged = skip;
}
void GlyphBatch::setScaled(bool new_scaled) {
  scaled = new_scaled;
}

void GlyphBatch::startFrame() {
  if (++coverage_stamp == 0) {
    std::fill(coverage.begin(), coverage.end(), 0);
    coverage_stamp = 1;
  }
  all_covered = false;
}

void GlyphBatch::markAllCovered() {
  all_covered = true;
}

// Ends the open run of joined backgrounds. A run that paints only the clear colour over
// the clear colour is collapsed to nothing: it keeps its place, so every join and clip
// made against it stays as it was, but fills no pixel.
void GlyphBatch::endRun() {
  if (run_vertex != NONE && run_changes_nothing && run_vertex + QUAD <= batch.size()) {
    const float left = batch[run_vertex].position.x;
    for (std::size_t corner : {1, 4, 5})
      batch[run_vertex + corner].position.x = left;
  }
  run_vertex = NONE;
  last_glyph_vertex = NONE;
}

void GlyphBatch::appendQuad(float left, float top, float right, float bottom, float u1, float v1,
                            float u2, float v2, sf::Color color) {
  batch.emplace_back(sf::Vector2f(left, top), color, sf::Vector2f(u1, v1));
  batch.emplace_back(sf::Vector2f(right, top), color, sf::Vector2f(u2, v1));
  batch.emplace_back(sf::Vector2f(left, bottom), color, sf::Vector2f(u1, v2));
  batch.emplace_back(sf::Vector2f(left, bottom), color, sf::Vector2f(u1, v2));
  batch.emplace_back(sf::Vector2f(right, top), color, sf::Vector2f(u2, v1));
  batch.emplace_back(sf::Vector2f(right, bottom), color, sf::Vector2f(u2, v2));
}

// The background sits a tenth of a cell left and a fifth down from the glyph origin, so
// that it covers the glyph's body. When glyphs are cut to their cells it is the cell
// itself, which holds the font's line (ascent to descent) when the glyph size is no
// larger than the cell.
sf::FloatRect GlyphBatch::backgroundRect(const Vector &pixel) const {
  const float width = charWidth();
  const float height = charHeight();
  if (p_tileset != nullptr)
    return sf::FloatRect(std::floor(pixel.getX() + 0.5f), std::floor(pixel.getY() + 0.5f), width,
                         height);
  if (clip_to_cell)
    return sf::FloatRect(pixel.getX(), pixel.getY(), width, height);
  return sf::FloatRect(pixel.getX() - width / 10, pixel.getY() + height / 5, width, height);
}

bool GlyphBatch::appendBackground(const Vector &pixel, sf::Color color) {
  if (!background_texel)
    return false;
  const sf::FloatRect area = backgroundRect(pixel);
  const float left = area.left, top = area.top;
  const float right = left + area.width, bottom = top + area.height;
  // A cell of its own colour paints over the clear colour: a later background of the
  // clear colour over it changes pixels again.
  const bool clear_colour = color == background_color;
  if (!clear_colour)
    markDrawn(left, top, right, bottom);
  const bool changes_nothing = clear_colour && backgroundChangesNothing(left, top, right, bottom);
  if (color == run_color && joinBackground(left, top, right, bottom)) {
    run_changes_nothing = run_changes_nothing && changes_nothing;
    return true;
  }
  endRun();
  run_changes_nothing = changes_nothing;
  run_color = color;
  run_vertex = batch.size();
  run_top = top;
  run_bottom = bottom;
  run_right = right;
  last_glyph_vertex = NONE;
  appendQuad(left, top, right, bottom, white_texel.x, white_texel.y, white_texel.x, white_texel.y,
             color);
  return true;
}

// A background that continues the open run to the right is drawn by widening the run's
// quad instead of adding one. Widening moves this background before the glyph drawn
// since the run's last background, so that glyph is clipped where this background
// would have covered it; the picture stays the same. When the glyph reaches above or
// below the run's band where this background would show, nothing is joined.
bool GlyphBatch::joinBackground(float left, float top, float right, float bottom) {
  // Clipping reasons about the grid's own pixel rows; in a scaled window they are not the
  // window's, so nothing is joined there and the picture stays exact.
  if (!join_backgrounds || run_vertex == NONE || scaled)
    return false;
  if (std::fabs(top - run_top) > EDGE_EPSILON || std::fabs(bottom - run_bottom) > EDGE_EPSILON ||
      std::fabs(left - run_right) > EDGE_EPSILON)
    return false;
  if (last_glyph_vertex != NONE && !clipLastGlyph(left, right))
    return false;
  // Vertices 1, 4 and 5 of a quad are on its right edge.
  for (std::size_t corner : {1, 4, 5})
    batch[run_vertex + corner].position.x = right;
  run_right = right;
  last_glyph_vertex = NONE;
  return true;
}

// Cuts the last glyph quad off at clip_x, as a background from clip_x to cover_right
// would cover it. False (glyph untouched) when the part to cut reaches outside that
// background.
bool GlyphBatch::clipLastGlyph(float clip_x, float cover_right) {
  sf::Vertex *quad = &batch[last_glyph_vertex];
  float glyph_left = quad[0].position.x, glyph_right = quad[1].position.x;
  float glyph_top = quad[0].position.y, glyph_bottom = quad[2].position.y;
  if (glyph_right <= clip_x)
    return true;
  if (glyph_right > cover_right + EDGE_EPSILON)
    return false;
  // The quad carries one transparent texel of padding on each side: with linear
  // filtering only pixel rows whose centres lie more than half a pixel inside it get ink.
  float ink_top = glyph_top + 0.5f, ink_bottom = glyph_bottom - 0.5f;
  if ((ink_top < run_top && bandHoldsPixelRow(ink_top, run_top)) ||
      (ink_bottom > run_bottom && bandHoldsPixelRow(run_bottom, ink_bottom)))
    return false;
  if (clip_x <= glyph_left) {
    batch.resize(last_glyph_vertex); // wholly covered
    return true;
  }
  float u1 = quad[0].texCoords.x, u2 = quad[1].texCoords.x;
  float new_u2 = u1 + (u2 - u1) * (clip_x - glyph_left) / (glyph_right - glyph_left);
  for (std::size_t corner : {1, 4, 5}) {
    quad[corner].position.x = clip_x;
    quad[corner].texCoords.x = new_u2;
  }
  return true;
}

bool GlyphBatch::coverageRange(float left, float top, float right, float bottom, int &first_column,
                               int &last_column, int &first_row, int &last_row) const {
  const float width = charWidth() / COVERAGE_SPLIT, height = charHeight() / COVERAGE_SPLIT;
  // Outward to whole areas: a pixel the area touches at all counts.
  const float all_columns = static_cast<float>(columns * COVERAGE_SPLIT);
  const float all_rows = static_cast<float>(rows * COVERAGE_SPLIT);
  const float column_from = std::max(0.0f, std::floor(left / width));
  const float column_to = std::min(all_columns - 1.0f, std::ceil(right / width) - 1.0f);
  const float row_from = std::max(0.0f, std::floor(top / height));
  const float row_to = std::min(all_rows - 1.0f, std::ceil(bottom / height) - 1.0f);
  // NaN fails these comparisons too: such an area is drawn nowhere.
  if (!(column_from <= column_to) || !(row_from <= row_to))
    return false;
  first_column = static_cast<int>(column_from);
  last_column = static_cast<int>(column_to);
  first_row = static_cast<int>(row_from);
  last_row = static_cast<int>(row_to);
  return true;
}

// Whether a background over this pixel area can change no pixel: no glyph was drawn
// under any part of it yet this frame, so it would paint the clear colour over the
// clear colour. Runs made only of such backgrounds are collapsed.
bool GlyphBatch::backgroundChangesNothing(float left, float top, float right, float bottom) const {
  if (all_covered || !skip_unchanged)
    return false;
  int first_column = 0, last_column = 0, first_row = 0, last_row = 0;
  if (!coverageRange(left, top, right, bottom, first_column, last_column, first_row, last_row))
    return true; // wholly outside the window
  for (int row = first_row; row <= last_row; row++)
    for (int column = first_column; column <= last_column; column++)
      if (coverage[static_cast<std::size_t>(row * columns * COVERAGE_SPLIT + column)] ==
          coverage_stamp)
        return false;
  return true;
}

// Notes that something other than the clear colour was drawn over the pixel area this
// frame (a glyph, or a background of another colour).
void GlyphBatch::markDrawn(float left, float top, float right, float bottom) {
  if (all_covered)
    return;
  int first_column = 0, last_column = 0, first_row = 0, last_row = 0;
  if (!coverageRange(left, top, right, bottom, first_column, last_column, first_row, last_row))
    return;
  for (int row = first_row; row <= last_row; row++)
    for (int column = first_column; column <= last_column; column++)
      coverage[static_cast<std::size_t>(row * columns * COVERAGE_SPLIT + column)] = coverage_stamp;
}

const sf::Glyph &GlyphBatch::glyphFor(unsigned char ch) {
  if (!glyph_cached[ch]) {
    glyph_cache[ch] =
        p_font->getGlyph(cellCodePoint(static_cast<char>(ch), charset), character_size, true);
    glyph_cached[ch] = true;
  }
  return glyph_cache[ch];
}

// Where a glyph's quad lies and what part of the font page it shows, laid out as a
// one-character sf::Text: the baseline is one character size below the origin, and the
// quad is padded by one pixel on each side as SFML does. False for a glyph that shows
// nothing.
bool GlyphBatch::glyphQuad(const Vector &pixel, unsigned char ch, GlyphQuad &quad) {
  if (p_tileset != nullptr)
    return tileQuad(pixel, ch, quad);
  if (ch == ' ' || ch == 0 || (charset == Charset::LATIN1 && (ch == '\t' || ch == '\n')))
    return false;
  const sf::Glyph &glyph = glyphFor(ch);
  if (glyph.textureRect.width == 0 || glyph.textureRect.height == 0)
    return false;
  const float padding = GLYPH_PADDING;
  const float origin_x = pixel.getX();
  const float baseline = pixel.getY() + static_cast<float>(character_size);
  quad.left = origin_x + glyph.bounds.left - padding;
  quad.top = baseline + glyph.bounds.top - padding;
  quad.right = origin_x + glyph.bounds.left + glyph.bounds.width + padding;
  quad.bottom = baseline + glyph.bounds.top + glyph.bounds.height + padding;
  quad.u1 = static_cast<float>(glyph.textureRect.left) - padding;
  quad.v1 = static_cast<float>(glyph.textureRect.top) - padding;
  quad.u2 = static_cast<float>(glyph.textureRect.left + glyph.textureRect.width) + padding;
  quad.v2 = static_cast<float>(glyph.textureRect.top + glyph.textureRect.height) + padding;
  return !clip_to_cell || clipQuad(backgroundRect(pixel), quad);
}

// A tile covers its cell exactly, on whole pixels, and shows its texels one for one.
bool GlyphBatch::tileQuad(const Vector &pixel, unsigned char ch, GlyphQuad &quad) const {
  TileLook look;
  if (!p_tileset->tileFor(ch, charset, look))
    return false;
  const sf::FloatRect cell = backgroundRect(pixel);
  quad.left = cell.left;
  quad.top = cell.top;
  quad.right = cell.left + static_cast<float>(look.area.width);
  quad.bottom = cell.top + static_cast<float>(look.area.height);
  quad.u1 = static_cast<float>(look.area.left);
  quad.v1 = static_cast<float>(look.area.top);
  quad.u2 = static_cast<float>(look.area.left + look.area.width);
  quad.v2 = static_cast<float>(look.area.top + look.area.height);
  quad.coloured = look.coloured;
  return true;
}

// Cuts the quad to the area, its texture coordinates along with it; false when nothing
// of it is left.
bool GlyphBatch::clipQuad(const sf::FloatRect &area, GlyphQuad &quad) const {
  const float left = std::max(quad.left, area.left);
  const float right = std::min(quad.right, area.left + area.width);
  const float top = std::max(quad.top, area.top);
  const float bottom = std::min(quad.bottom, area.top + area.height);
  if (!(left < right) || !(top < bottom))
    return false;
  const float u_per_pixel = (quad.u2 - quad.u1) / (quad.right - quad.left);
  const float v_per_pixel = (quad.v2 - quad.v1) / (quad.bottom - quad.top);
  const float u1 = quad.u1 + (left - quad.left) * u_per_pixel;
  const float u2 = quad.u1 + (right - quad.left) * u_per_pixel;
  const float v1 = quad.v1 + (top - quad.top) * v_per_pixel;
  const float v2 = quad.v1 + (bottom - quad.top) * v_per_pixel;
  quad = GlyphQuad{left, top, right, bottom, u1, v1, u2, v2, quad.coloured};
  return true;
}

// The background's rectangle and the glyph's quad, padding and all: the font page's
// glyph is stretched over its quad (its bitmap and its metrics differ in size), so even
// a quad on whole pixels can blend its transparent border into the pixels under it.
bool GlyphBatch::showsGlyph(unsigned char ch) {
  GlyphQuad quad;
  return glyphQuad(Vector(0, 0), ch, quad);
}

PixelBox GlyphBatch::itemBox(const Vector &pixel, unsigned char ch) {
  const sf::FloatRect area = backgroundRect(pixel);
  PixelBox box{area.left, area.top, area.left + area.width, area.top + area.height};
  GlyphQuad quad;
  if (!glyphQuad(pixel, ch, quad))
    return box;
  box.left = std::min(box.left, quad.left);
  box.top = std::min(box.top, quad.top);
  box.right = std::max(box.right, quad.right);
  box.bottom = std::max(box.bottom, quad.bottom);
  return box;
}

void GlyphBatch::appendGlyph(const Vector &pixel, unsigned char ch, sf::Color color) {
  last_glyph_vertex = NONE;
  GlyphQuad quad;
  if (!glyphQuad(pixel, ch, quad))
    return;
  if (run_vertex != NONE)
    last_glyph_vertex = batch.size();
  markDrawn(quad.left, quad.top, quad.right, quad.bottom);
  // A tile with colours of its own shows them as they are.
  appendQuad(quad.left, quad.top, quad.right, quad.bottom, quad.u1, quad.v1, quad.u2, quad.v2,
             quad.coloured ? sf::Color::White : color);
}

} // namespace zn
