#pragma once

#include <memory>

#include <zintar/display/Renderer.h>

namespace zn {

/// Shows frames in the text terminal the program runs in: the session takes the
/// terminal (standard input and output, standard error to the log) and a TerminalScreen
/// writes what changed. Shapes cover the cells of their disc with blocks.
class TerminalRenderer : public Renderer {
public:
  TerminalRenderer();
  ~TerminalRenderer() override;
  /// Takes the terminal; -1 when the frame has no cells or the terminal is in use.
  int open(const DisplayFrame &blank, std::string &error) override;
  /// Gives the terminal back as it was.
  void close() override;
  /// Writes the cells that changed, with the blocks of the frame's shapes.
  int present(const DisplayFrame &frame) override;
  /// The screen the frames are written through, null when closed.
  TerminalScreen *getTerminalScreen() const override;

private:
  void putShape(const ShapeDraw &shape);

  std::unique_ptr<TerminalScreen> p_screen;
};

} // namespace zn
