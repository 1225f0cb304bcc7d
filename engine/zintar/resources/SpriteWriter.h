#pragma once

#include <ostream>

#include <zintar/resources/Sprite.h>

namespace zn {

/// Writes a sprite in the text sprite format, so that reading the text gives the same
/// sprite back: header, every frame and, when any frame has cell colours, the palette
/// and colour rows. 0, or -1 (after a log message, with part of the text perhaps
/// written) when the format cannot hold the sprite: a custom sprite colour, more than
/// 62 cell colours, a line feed or carriage return in a frame or as the transparency,
/// a row that reads as "</BODY>", a frame of another size than the sprite's, no frames,
/// or frames of no width or height.
int writeSprite(std::ostream &out, const Sprite &sprite);

} // namespace zn
