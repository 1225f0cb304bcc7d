#pragma once

#include <zintar/grid/Grid.h>

namespace zn {

/// How computeFov() decides which cells the viewer sees.
enum class FovAlgorithm {
  /// Symmetric shadowcasting: a floor cell is seen when the line from the centre of the
  /// viewer's cell to its centre is clear, so seeing is mutual between floor cells. Walls
  /// are seen when any part of them is lit (expansive walls). The radius keeps cells with
  /// dx² + dy² < radius².
  SYMMETRIC_SHADOWCAST,
  /// Classic recursive shadowcasting over eight octants: a cell is seen when any part of
  /// it lies in the lit part of the octant. Fast, not symmetric. The radius keeps cells
  /// with dx² + dy² <= radius².
  RECURSIVE_SHADOWCAST,
  /// Precise permissive field of view: a cell is seen when some straight line from some
  /// point of the viewer's square reaches some point of its square without crossing an
  /// opaque square. Symmetric and the widest of the three. The radius keeps cells with
  /// dx² + dy² <= radius².
  PERMISSIVE,
};

/// The cells seen from (x, y) on a map whose transparent cells are true in transparent.
/// radius 0 (or less) sees as far as the map goes. With light_walls the opaque cells that
/// bound the view are seen too; without it only transparent cells are. The viewer's own
/// cell is seen when it is transparent or light_walls is on. A viewer outside the map sees
/// nothing. The result has the size of transparent.
Grid<bool> computeFov(const Grid<bool> &transparent, int x, int y, int radius, bool light_walls,
                      FovAlgorithm algorithm);

} // namespace zn
