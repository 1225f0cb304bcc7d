/*
 * Builds one room: a spectral background sprite centred in the world, its wall pieces, and the
 * entry point where the knight is put. A room is either the fixed first room or one of ten layouts
 * picked by a number; for random rooms that number comes from the time-seeded generator. Every
 * coordinate is taken from the world boundary at construction.
 */
#include "MapPiece.h"

#include "Collidable.h"
#include <zintar/world/WorldManager.h>

#include <cstdlib>
#include <ctime>

namespace {
float worldWidth() {
  return zn::WorldManager::getInstance().getBoundary().getHorizontal();
}
float worldHeight() {
  return zn::WorldManager::getInstance().getBoundary().getVertical();
}
// Room coordinates are computed in floating point and truncated toward zero.
int cell(float value) {
  // In a 25-row world, H * 0.5f is 12.5 and the cell is 12.
  return static_cast<int>(value);
}
} // namespace

MapPiece::MapPiece(RoomKind kind) : start_x(0), start_y(0) {
  if (kind == RANDOM_ROOM)
    makeRandomRoom();
  else
    makeFirstRoom();
}

MapPiece::MapPiece(int layout) : start_x(0), start_y(0) {
  // Set here because makeLayout, unlike makeFirstRoom, does not set the altitude.
  setAltitude(0);
  makeLayout(layout);
}

void MapPiece::setBackground(const std::string &name) {
  // The name is kept so that getMapName can report which background was chosen.
  map_name = name;
  setSprite(map_name);
}

void MapPiece::addWall(const std::string &id, int x, int y) {
  // Each wall is a new Collidable, and the room keeps only its pointer in walls.
  walls.push_back(new Collidable(id, x, y));
}

void MapPiece::makeFirstRoom() {
  const float W = worldWidth();
  const float H = worldHeight();
  setType("Corridor");
  setAltitude(0);
  setSolidness(zn::Solidness::SPECTRAL);
  setPosition(zn::Vector(W * 0.5f, H * 0.5f));
  // The first room is entered at its centre rather than at the left edge.
  start_x = cell(W * 0.5f);
  start_y = cell(H * 0.5f);
  setBackground("corridor-0");
  addWall("0A", 11, cell(H * 0.5f));
  addWall("0B", cell(W * 0.5f), cell(H - 6));
  addWall("0B", cell(W * 0.5f), 6);
}

void MapPiece::makeRandomRoom() {
  // Reseeded from the clock on every call, so two rooms made within the same second get the same
  // draw.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  setAltitude(0);
  makeLayout(std::rand());
}

void MapPiece::makeLayout(int r) {
  // rand() is never negative; a negative number from a caller picks layout -r % 10.
  const int layout = r < 0 ? -(r % 10) : r % 10;
  const float W = worldWidth();
  const float H = worldHeight();
  const int mid_x = cell(W * 0.5f);
  setType("Corridor");
  setSolidness(zn::Solidness::SPECTRAL);
  setPosition(zn::Vector(W * 0.5f, H * 0.5f));
  start_x = 2;
  // Layouts run from 0 to 9: r = 1234 selects case 4 and r = -13 selects case 3. Every layout
  // enters at column 2, the left edge.
  switch (layout) {
  case 0:
    start_y = cell(H * 0.5f);
    setBackground("corridor-1");
    addWall("0B", mid_x, cell(H - 7));
    addWall("0B", mid_x, 6);
    break;
  case 1:
    start_y = cell(H * 0.5f + 6);
    setBackground("corridor-2");
    addWall("2A", mid_x, 2);
    addWall("2B", 16, 11);
    addWall("2C", cell(W - 12), 11);
    addWall("2D", cell(W * 0.5f + 4), cell(H * 0.5f + 5));
    addWall("2E", mid_x, cell(H - 3));
    break;
  case 2:
  // Layouts 2 and 9 share the same walls and entry and differ only in background.
  case 9:
    start_y = 8;
    setBackground(layout == 2 ? "corridor-3" : "corridor-10");
    addWall("3A", mid_x, 2);
    addWall("3C", 15, cell(H * 0.5f + 5));
    addWall("3B", cell(W - 28), 12);
    addWall("3A", mid_x, cell(H - 4));
    break;
  case 3:
    start_y = cell(H * 0.5f);
    setBackground("corridor-4");
    addWall("4A", mid_x, 0);
    addWall("4C", 11, 6);
    addWall("4C", 11, 27);
    addWall("4B", cell(W - 9), 6);
    addWall("4B", cell(W - 9), 27);
    addWall("4D", cell(W * 0.5f + 3), cell(H * 0.5f - 1));
    addWall("4A", mid_x, cell(H - 2));
    break;
  case 4:
    setBackground("corridor-5");
    // Layout 4 picks either entry at random, while layouts 6 and 7 fix the low and the high entry.
    if (std::rand() % 2 != 0)
      makeLowEntryWalls();
    else
      makeHighEntryWalls();
    break;
  case 5:
    start_y = cell(H * 0.5f);
    setBackground("corridor-6");
    addWall("6A", mid_x, 0);
    addWall("6B", 31, 7);
    addWall("6B", 31, 27);
    addWall("6C", cell(W - 13), cell(H * 0.5f));
    addWall("6A", mid_x, cell(H - 2));
    break;
  case 6:
    setBackground("corridor-7");
    makeLowEntryWalls();
    break;
  case 7:
    setBackground("corridor-8");
    makeHighEntryWalls();
    break;
  case 8:
    // The entry row is 28 or 5, chosen at random, while the walls stay the same.
    start_y = std::rand() % 2 != 0 ? 28 : 5;
    setBackground("corridor-9");
    addWall("6A", mid_x, 0);
    addWall("9A", 65, 7);
    addWall("9A", 65, 27);
    addWall("6C", 6, cell(H * 0.5f));
    addWall("6A", mid_x, cell(H - 2));
    break;
  }
}

// Entry on row 28, below the wall that hangs from row 9.
void MapPiece::makeLowEntryWalls() {
  const float W = worldWidth();
  const float H = worldHeight();
  start_y = 28;
  addWall("5A", cell(W * 0.5f), 9);
  addWall("5B", cell(W * 0.5f), cell(H - 2));
}

// Entry on row 5, above the wall that rises from below the middle.
void MapPiece::makeHighEntryWalls() {
  const float W = worldWidth();
  const float H = worldHeight();
  start_y = 5;
  addWall("5A", cell(W * 0.5f), cell(H * 0.5f + 7));
  addWall("5B", cell(W * 0.5f), 0);
}

int MapPiece::getStartX() const {
  return start_x;
}

int MapPiece::getStartY() const {
  return start_y;
}

std::string MapPiece::getMapName() const {
  return map_name;
}

// Returns the stored list by reference; the reference stays valid only while the room exists.
const std::vector<Collidable *> &MapPiece::getWalls() const {
  return walls;
}
