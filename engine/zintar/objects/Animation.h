#pragma once

#include <string>

#include <zintar/core/Box.h>
#include <zintar/core/Vector.h>

namespace zn {

class Sprite;

/// Which sprite an object shows, its current frame, and how long that frame has been shown.
class Animation {
public:
  /// No sprite, frame 0, counting from 0.
  Animation();
  virtual ~Animation() = default;

  /// Shows a sprite (may be null) from its first frame; takes the sprite's label as name.
  void setSprite(Sprite *p_new_sprite);
  /// The sprite shown, or null (not owned: the resource manager keeps sprites).
  Sprite *getSprite() const;
  ///@{
  /// The label of the sprite, kept when serializing.
  void setName(std::string new_name);
  std::string getName() const;
  ///@}
  ///@{
  /// The frame shown, from 0.
  void setIndex(int new_index);
  int getIndex() const;
  ///@}
  ///@{
  /// Steps the current frame has been shown. -1 freezes the animation on its current
  /// frame.
  void setSlowdownCount(int new_slowdown_count);
  int getSlowdownCount() const;
  ///@}
  /// Whether anything changed since the animation was last serialized.
  bool isModified() const;

  /// Draws the current frame at a world position, then advances by the sprite's slowdown.
  int draw(Vector position);
  /// The sprite's size centred on the position, or the default object box without one.
  Box getBox() const;

  /// The three animation items ("sprite_name:", "sprite_index:", "sprite_slowdown_count:")
  /// when selected by the attribute string; clears the modified flag when written.
  virtual std::string serialize(std::string attributes = "");
  /// Applies the animation items found in the text; always 0.
  virtual int deserialize(std::string text);

private:
  Sprite *p_sprite;
  int index;
  int slowdown_count;
  std::string name;
  bool modified;
};

} // namespace zn
