#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <zintar/resources/Sprite.h>

namespace zn {

/// Largest .xp file (compressed) that is read.
const long long MAX_XP_FILE_BYTES = 32LL << 20;
/// Most cells of all layers of a .xp image together; each cell costs as much as a cell of
/// a text sprite with colours, so the limit is a third of the text sprite's characters.
const long long MAX_XP_CELLS = 4000000 / 3;

/// Reads a REXPaint image (gzip of: version, layer count, then per layer width, height and
/// the cells column by column) from memory: one frame per layer, CP437 characters, each
/// cell's colours; a cell whose background is 255,0,255 is transparent. Null after one
/// log line saying what is wrong (truncated, bad version, sizes beyond the limits, layers
/// of different sizes, a code point above 255). Never reads past `size` bytes, and never
/// decompresses more than the image's sizes allow.
std::unique_ptr<Sprite> readXpSprite(const unsigned char *data, std::size_t size);

/// Reads a REXPaint image file as readXpSprite does; null after a log line, also when the
/// file cannot be read or is larger than MAX_XP_FILE_BYTES.
std::unique_ptr<Sprite> readXpFile(const std::string &path);

/// Writes a sprite as a REXPaint image (version -1), one layer per frame: each cell's
/// character as its CP437 code, its foreground (the sprite's colour where the cell has
/// none), its background (black where it has none); cells showing the transparency
/// character become transparent (code 0, black on 255,0,255). 0, or -1 after a log line
/// when the sprite has no frames, a custom colour, or the file cannot be written.
int writeXpFile(const std::string &path, const Sprite &sprite);

} // namespace zn
