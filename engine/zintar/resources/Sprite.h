#pragma once

#include <string>
#include <vector>

#include <zintar/core/Vector.h>
#include <zintar/display/Color.h>
#include <zintar/resources/Frame.h>

namespace zn {

/// A named, coloured sequence of frames of one size.
class Sprite {
public:
  /// Room for max_frames frames; a negative or unallocatable count gives capacity 0.
  explicit Sprite(int max_frames);

  Sprite(const Sprite &) = delete;
  Sprite &operator=(const Sprite &) = delete;

  ///@{
  /// Width of every frame, in characters.
  void setWidth(int new_width);
  int getWidth() const;
  ///@}
  ///@{
  /// Height of every frame, in rows.
  void setHeight(int new_height);
  int getHeight() const;
  ///@}
  ///@{
  /// The colour the frames are drawn in (white by default).
  void setColor(Color new_color);
  Color getColor() const;
  ///@}
  ///@{
  /// Steps each frame is shown before the animation moves on (1 by default).
  void setSlowdown(int new_slowdown);
  int getSlowdown() const;
  ///@}
  ///@{
  /// The character not drawn, so what is behind shows through (0: none, the default).
  void setTransparency(char new_transparency);
  char getTransparency() const;
  ///@}
  ///@{
  /// The name the sprite is found by ("[Undefined]" until set).
  void setLabel(std::string new_label);
  std::string getLabel() const;
  ///@}
  /// Frames added so far.
  int getFrameCount() const;
  /// Frames the sprite has room for.
  int getMaxFrameCount() const;

  /// Appends a copy of the frame; -1 when the sprite is full.
  int addFrame(Frame new_frame);
  /// A copy of frame index, or the empty frame when out of range.
  Frame getFrame(int index) const;
  /// Draws frame index centred on a world position in the sprite's colour.
  int draw(int index, Vector position, char transparency) const;

private:
  int width;
  int height;
  int max_frame_count;
  Color color;
  int slowdown;
  char transparency;
  /// The frames added so far, in order; room for max_frame_count is reserved up front.
  std::vector<Frame> frames;
  std::string label;
};

} // namespace zn
