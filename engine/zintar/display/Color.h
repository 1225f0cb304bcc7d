#pragma once

namespace zn {

/// The engine's colours. CUSTOM means the holder (a shape, a particle) carries its own RGB.
enum Color {
  BLACK = 0, ///< black
  RED,       ///< red
  GREEN,     ///< green
  YELLOW,    ///< yellow
  BLUE,      ///< blue
  MAGENTA,   ///< magenta
  CYAN,      ///< cyan
  WHITE,     ///< white
  CUSTOM,    ///< the holder's own red, green and blue
};

/// Where a string sits relative to the position it is drawn at.
enum Justification {
  LEFT_JUSTIFIED = 0, ///< starts at the position
  CENTER_JUSTIFIED,   ///< centred on the position
  RIGHT_JUSTIFIED,    ///< ends at the position
};

/// Writes the colour's red, green and blue bytes into the out-parameters. CUSTOM and
/// unknown values leave them untouched (unknown values are logged at level 5).
void colorToRGB(Color color, unsigned char &r, unsigned char &g, unsigned char &b);

} // namespace zn
