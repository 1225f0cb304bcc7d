#pragma once

#include <string>
#include <vector>

#include <zintar/core/Vector.h>
#include <zintar/display/Color.h>
#include <zintar/display/DisplayManager.h>

// The frame's characters: box-drawing lines with view_frame_style:lines in code page 437,
// else "+", "-" and "|".
struct FrameGlyphs {
  char top_left, top_right, bottom_left, bottom_right, across, down;
  bool operator==(const FrameGlyphs &other) const;
};
FrameGlyphs frameGlyphs();

// Lines of text centred under each other in a frame. The frame's rows are built once,
// and again only when the frame's characters change, so drawing a frame allocates nothing.
class FramedText {
public:
  explicit FramedText(std::vector<std::string> lines = {});

  // The lines, top to bottom, without the frame.
  const std::vector<std::string> &getLines() const { return lines; }

  // Draws the frame with its middle at the view point; line colours by index (the rest
  // white). Returns the drawing results summed.
  int draw(float centre_x, float centre_y, int red_line, int yellow_line);

private:
  void buildFrame(const FrameGlyphs &new_glyphs);

  std::vector<std::string> lines;
  int inner_width;
  FrameGlyphs glyphs;
  bool built;
  std::string top;    // corner, the line across, corner
  std::string bottom; // the same below
  std::string side;   // the side, blanks (so nothing of the room shows through), the side
};
