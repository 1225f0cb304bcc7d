#pragma once

#include <zintar/objects/ViewObject.h>

// Rows of the screen kept for the head-up display above and below the world. The world
// becomes that many rows shorter at each end and the view shows it that many rows down,
// so the HUD boxes sit in rows of their own instead of over the room's walls. Whatever of
// the world is drawn into those rows (a wall piece reaching past the world's edge, a
// knight that walked out of it) is painted over with blanks before the HUD is drawn.
class HudBands : public zn::ViewObject {
public:
  // Shrinks the world and shifts the view, and makes the object that blanks the bands.
  // Null, changing nothing, when rows is 0 or leaves no row of the grid for the world
  // (then with a warning in the log).
  static HudBands *reserve(int rows);

  int draw() override;

  // The rows kept at each end.
  int getRows() const { return rows; }

private:
  explicit HudBands(int band_rows);

  int rows;
};
