#pragma once

#include <zintar/objects/Object.h>

#include <string>
#include <vector>

class Collidable;
struct RoomLayout;

// Which constructor a room is made with: the fixed first room or a random corridor.
enum RoomKind {
  FIRST_ROOM,
  RANDOM_ROOM,
};

// A room: the background sprite filling the world, its entry point and its walls.
class MapPiece : public zn::Object {
private:
  int start_x;
  int start_y;
  std::vector<Collidable *> walls;
  std::string map_name;

  void makeFirstRoom();
  void makeRandomRoom();
  void makeLayout(int layout);
  void makeRoom(const RoomLayout &layout);
  void setBackground(const std::string &name);
  void addWall(const std::string &id, int x, int y);

public:
  // FIRST_ROOM makes "corridor-0"; RANDOM_ROOM re-seeds the generator and picks one of
  // the ten corridor layouts.
  explicit MapPiece(RoomKind kind = FIRST_ROOM);
  // A room of the given corridor layout (0 to 9, as the random draw picks it) without
  // re-seeding; the variants of layouts 4 and 8 still come from the next rand() value.
  explicit MapPiece(int layout);

  int getStartX() const;
  int getStartY() const;
  std::string getMapName() const;
  const std::vector<Collidable *> &getWalls() const;
};
