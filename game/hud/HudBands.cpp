/*
 * Reserves rows at the top and bottom of the view for the HUD: reserve shrinks the world boundary
 * by both bands and shifts the view up by one band, and the HudBands object it returns blanks
 * those rows every frame. With an 80 by 24 view and 2 rows, the boundary becomes 80 by 20 and the
 * view starts at y = -2, so world rows 0 to 19 show between the bands.
 */
#include "hud/HudBands.h"

#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/world/WorldManager.h>

HudBands *HudBands::reserve(int rows) {
  if (rows <= 0)
    return nullptr;
  zn::WorldManager &world = zn::WorldManager::getInstance();
  const zn::Box view = world.getView();
  const int width = static_cast<int>(view.getHorizontal());
  const int height = static_cast<int>(view.getVertical());
  // Too many rows, e.g. 12 of 24 leaving 0, only log a warning and change nothing.
  if (height - 2 * rows < 1) {
    zn::LogManager::getInstance().writeLog(
        "HudBands::reserve(): Warning! %d HUD rows at each end leave no row of the %d-row "
        "grid for the world; the HUD stays over the world",
        rows, height);
    return nullptr;
  }
  world.setBoundary(
      zn::Box(zn::Vector(0, 0), static_cast<float>(width), static_cast<float>(height - 2 * rows)));
  world.setView(zn::Box(zn::Vector(0, static_cast<float>(-rows)), static_cast<float>(width),
                        static_cast<float>(height)));
  return new HudBands(rows);
}

HudBands::HudBands(int band_rows) : rows(band_rows) {
  setType("HudBands");
}

int HudBands::draw() {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  const zn::Box view = zn::WorldManager::getInstance().getView();
  const int height = static_cast<int>(view.getVertical());
  const int width = static_cast<int>(view.getHorizontal());
  // Cell by cell, so that the bands cost no allocation per frame.
  int result = 0;
  for (int row = 0; row < height; row++) {
    if (row >= rows && row < height - rows)
      continue;
    const zn::Vector start = zn::viewToWorld(zn::Vector(0, static_cast<float>(row)));
    int row_result = 0;
    for (int column = 0; column < width; column++)
      if (display.drawCh(start + zn::Vector(static_cast<float>(column), 0), ' ', zn::WHITE) != 0)
        row_result = -1;
    // Each band row with any failed cell adds -1, so two failing rows give -2.
    result += row_result;
  }
  return result;
}
