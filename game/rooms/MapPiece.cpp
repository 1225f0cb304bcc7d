#include "rooms/MapPiece.h"

#include "rooms/Collidable.h"
#include <zintar/core/Platform.h>
#include <zintar/world/WorldManager.h>

#include <cstdlib>
#include <ctime>
#include <vector>

// A room's layout: its background, entry column, the walls it always has and its entries.
// A room with two entries draws one per room: the first when rand() is odd.
struct RoomLayout {
  // One coordinate of a room, relative to the world's size along its axis: the whole cells
  // of size * share + offset (worked out in floating point, truncated toward zero).
  struct Place {
    float share;
    float offset;
  };

  struct Wall {
    const char *id; // the wall kind: its sprite is "collidable-<id>"
    Place x;
    Place y;
  };

  // Where the player enters a room and the walls that come with that entry.
  struct Entry {
    Place y;
    std::vector<Wall> walls;
  };

  const char *background;
  Place start_x;
  std::vector<Wall> walls;
  std::vector<Entry> entries;
};

namespace {

using Place = RoomLayout::Place;
using Wall = RoomLayout::Wall;
using Entry = RoomLayout::Entry;

// A fixed number of cells from the left or top edge.
constexpr Place at(float cells) {
  return {0.0f, cells};
}
// Cells from the middle, or from the right or bottom edge.
constexpr Place fromMiddle(float cells) {
  return {0.5f, cells};
}
constexpr Place fromEnd(float cells) {
  return {1.0f, -cells};
}

// Entry on row 28, below the wall that hangs from row 9.
const Entry LOW_ENTRY{at(28), {{"5A", fromMiddle(0), at(9)}, {"5B", fromMiddle(0), fromEnd(2)}}};
// Entry on row 5, above the wall that rises from below the middle.
const Entry HIGH_ENTRY{at(5), {{"5A", fromMiddle(0), fromMiddle(7)}, {"5B", fromMiddle(0), at(0)}}};

const std::vector<Wall> WALLS_3{{"3A", fromMiddle(0), at(2)},
                                {"3C", at(15), fromMiddle(5)},
                                {"3B", fromEnd(28), at(12)},
                                {"3A", fromMiddle(0), fromEnd(4)}};

const RoomLayout FIRST_LAYOUT{"corridor-0",
                              fromMiddle(0),
                              {{"0A", at(11), fromMiddle(0)},
                               {"0B", fromMiddle(0), fromEnd(6)},
                               {"0B", fromMiddle(0), at(6)}},
                              {{fromMiddle(0), {}}}};

// The ten corridors, by the number a random draw picks.
const RoomLayout LAYOUTS[] = {
    {"corridor-1",
     at(2),
     {{"0B", fromMiddle(0), fromEnd(7)}, {"0B", fromMiddle(0), at(6)}},
     {{fromMiddle(0), {}}}},
    {"corridor-2",
     at(2),
     {{"2A", fromMiddle(0), at(2)},
      {"2B", at(16), at(11)},
      {"2C", fromEnd(12), at(11)},
      {"2D", fromMiddle(4), fromMiddle(5)},
      {"2E", fromMiddle(0), fromEnd(3)}},
     {{fromMiddle(6), {}}}},
    {"corridor-3", at(2), WALLS_3, {{at(8), {}}}},
    {"corridor-4",
     at(2),
     {{"4A", fromMiddle(0), at(0)},
      {"4C", at(11), at(6)},
      {"4C", at(11), at(27)},
      {"4B", fromEnd(9), at(6)},
      {"4B", fromEnd(9), at(27)},
      {"4D", fromMiddle(3), fromMiddle(-1)},
      {"4A", fromMiddle(0), fromEnd(2)}},
     {{fromMiddle(0), {}}}},
    {"corridor-5", at(2), {}, {LOW_ENTRY, HIGH_ENTRY}},
    {"corridor-6",
     at(2),
     {{"6A", fromMiddle(0), at(0)},
      {"6B", at(31), at(7)},
      {"6B", at(31), at(27)},
      {"6C", fromEnd(13), fromMiddle(0)},
      {"6A", fromMiddle(0), fromEnd(2)}},
     {{fromMiddle(0), {}}}},
    {"corridor-7", at(2), {}, {LOW_ENTRY}},
    {"corridor-8", at(2), {}, {HIGH_ENTRY}},
    {"corridor-9",
     at(2),
     {{"6A", fromMiddle(0), at(0)},
      {"9A", at(65), at(7)},
      {"9A", at(65), at(27)},
      {"6C", at(6), fromMiddle(0)},
      {"6A", fromMiddle(0), fromEnd(2)}},
     {{at(28), {}}, {at(5), {}}}},
    {"corridor-10", at(2), WALLS_3, {{at(8), {}}}},
};

// The cell of a place along an axis of the given size.
int cell(Place place, float size) {
  return static_cast<int>(size * place.share + place.offset);
}

} // namespace

MapPiece::MapPiece(RoomKind kind) : start_x(0), start_y(0) {
  if (kind == RANDOM_ROOM)
    makeRandomRoom();
  else
    makeFirstRoom();
}

MapPiece::MapPiece(int layout) : start_x(0), start_y(0) {
  setAltitude(0);
  makeLayout(layout);
}

void MapPiece::setBackground(const std::string &name) {
  map_name = name;
  setSprite(map_name);
}

void MapPiece::addWall(const std::string &id, int x, int y) {
  walls.push_back(new Collidable(id, x, y));
}

void MapPiece::makeFirstRoom() {
  makeRoom(FIRST_LAYOUT);
}

void MapPiece::makeRandomRoom() {
  std::srand(static_cast<unsigned>(zn::platform::calendarTime()));
  setAltitude(0);
  makeLayout(std::rand());
}

void MapPiece::makeLayout(int r) {
  // rand() is never negative; a negative number from a caller picks layout -r % 10.
  const int layout = r < 0 ? -(r % 10) : r % 10;
  makeRoom(LAYOUTS[layout]);
}

// Builds the room the layout describes, centred on the world, drawing its entry when it
// has two.
void MapPiece::makeRoom(const RoomLayout &layout) {
  const zn::Box boundary = zn::WorldManager::getInstance().getBoundary();
  const float W = boundary.getHorizontal();
  const float H = boundary.getVertical();
  setType("Corridor");
  setAltitude(0);
  setSolidness(zn::Solidness::SPECTRAL);
  setPosition(zn::Vector(W * 0.5f, H * 0.5f));
  const Entry &entry =
      layout.entries.size() > 1 && std::rand() % 2 == 0 ? layout.entries[1] : layout.entries[0];
  start_x = cell(layout.start_x, W);
  start_y = cell(entry.y, H);
  setBackground(layout.background);
  for (const std::vector<Wall> *p_walls : {&layout.walls, &entry.walls})
    for (const Wall &wall : *p_walls)
      addWall(wall.id, cell(wall.x, W), cell(wall.y, H));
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

const std::vector<Collidable *> &MapPiece::getWalls() const {
  return walls;
}
