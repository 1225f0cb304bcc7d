#pragma once

#include <zintar/core/Vector.h>
#include <zintar/display/Color.h>

namespace zn {

/// The figures a shape can be; any other int is refused by Shape::setType.
enum ShapeType : int {
  UNDEFINED_SHAPE = -1, ///< no shape: nothing is drawn
  CIRCLE = 0,           ///< a filled circle
  SQUARE,               ///< a filled square
  TRIANGLE,             ///< a filled triangle
};

/// Largest size in pixels a shape is drawn at; it covers any window the display opens.
constexpr float MAX_DRAWN_SIZE = 16384.0f;

/// A filled circle, square or triangle drawn in pixels at an object's position.
class Shape {
public:
  Shape();

  /// Accepts UNDEFINED_SHAPE .. TRIANGLE; other values are logged and ignored.
  void setType(ShapeType new_type);
  /// The figure drawn (a circle by default).
  ShapeType getType() const;
  /// Draws in an engine colour (white by default).
  void setColor(Color new_color);
  /// Sets the colour to CUSTOM with these components.
  void setColor(unsigned char new_r, unsigned char new_g, unsigned char new_b);
  /// The engine colour, or CUSTOM when the RGB components are used.
  Color getColor() const;
  /// The components set by the RGB setColor (white by default).
  void getRGB(unsigned char &out_r, unsigned char &out_g, unsigned char &out_b) const;
  ///@{
  /// 0 is invisible, 255 (the default) opaque.
  void setOpacity(unsigned char new_opacity);
  unsigned char getOpacity() const;
  ///@}
  ///@{
  /// The size in pixels. Any value is stored; drawing skips sizes that are not finite or
  /// not above 0.
  void setSize(float new_size);
  float getSize() const;
  ///@}

  /// Draws the shape centred near a world position; nothing without a window or
  /// terminal, for a size that is not finite or not above 0, or at a position that is
  /// not finite. Sizes beyond MAX_DRAWN_SIZE pixels are drawn at that size. In the
  /// terminal the cells the figure covers show a block in its colour.
  void draw(Vector world_pos);

private:
  Color color;
  unsigned char r;
  unsigned char g;
  unsigned char b;
  ShapeType type;
  float size;
  unsigned char opacity;
};

} // namespace zn
