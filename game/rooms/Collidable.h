#pragma once

#include <zintar/objects/Object.h>

#include <string>

// A hard wall piece of a room. Known ids get the sprite "collidable-<id>".
class Collidable : public zn::Object {
private:
  int x;
  int y;
  std::string id;

public:
  Collidable(const std::string &wall_id, int new_x, int new_y);

  std::string getWallId() const;
};
