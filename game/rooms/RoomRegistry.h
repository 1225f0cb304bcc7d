#pragma once

#include <vector>

class MapPiece;

// The game's single record of the floor count and of the rooms made so far.
// The newest room is the current one; the list does not own the rooms.
class RoomRegistry {
private:
  int floor;
  std::vector<MapPiece *> rooms;

  RoomRegistry();

public:
  RoomRegistry(const RoomRegistry &) = delete;
  RoomRegistry &operator=(const RoomRegistry &) = delete;

  static RoomRegistry &getInstance();

  // The room the player is in: the entry at index floor (the first while floor < 1);
  // null while no room has been made.
  MapPiece *currentRoom() const;

  // Appends a room without changing the floor count (the first room).
  void addRoom(MapPiece *p_room);

  // Forgets every room and sets the floor count back to 0: for a new run, and for a game
  // started again after the engine was shut down (which deleted the rooms).
  void reset();

  // Number of room changes so far.
  int getFloor() const;

  // Number of rooms made so far.
  int getRoomCount() const;

  // Makes the next random room and its items, then advances the floor count.
  void genNewRoom();
};
