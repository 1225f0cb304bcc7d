#pragma once

#include <zintar/core/Event.h>
#include <zintar/core/Vector.h>

#include <string>

inline const std::string MOVE_EVENT = "move";

// The player's position after a movement key; enemies head for it.
class EventMoved : public zn::Event {
private:
  zn::Vector position{};

public:
  EventMoved();
  explicit EventMoved(const zn::Vector &new_position);
  void setPosition(const zn::Vector &new_position);
  zn::Vector getPosition() const;
};
