#pragma once

#include <string>

#include <zintar/core/Vector.h>
#include <zintar/display/Color.h>

namespace zn {

/// A rectangle of characters, row after row, top row first. The empty frame (0 x 0)
/// stands wherever no frame is available and draws nothing.
class Frame {
public:
  /// The empty frame.
  Frame();
  /// The string must hold width x height characters (or be empty).
  Frame(int width, int height, std::string frame_str);

  /// Characters per row.
  int getWidth() const;
  /// Number of rows.
  int getHeight() const;
  /// The characters, row after row.
  std::string getString() const;

  /// Draws the frame centred on a world position, skipping the transparency character
  /// (0 for none). 0 on success, -1 when the display refused a character.
  int draw(Vector position, Color color, char transparency) const;

private:
  int width;
  int height;
  std::string frame_str;
};

} // namespace zn
