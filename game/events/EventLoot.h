#pragma once

#include <zintar/core/Event.h>

#include <string>

class Chest;

inline const std::string LOOT_EVENT = "loot";

// A chest was touched by the player; carries the chest whose sword the player takes.
class EventLoot : public zn::Event {
private:
  Chest *p_chest = nullptr;

public:
  EventLoot();
  explicit EventLoot(Chest *p_new_chest);
  void setChest(Chest *p_new_chest);
  Chest *getChest() const;
};
