#pragma once

// Small objects that the game tests put into the world to watch or provoke the game.

#include "events/EventMoved.h"
#include "events/EventWeapon.h"
#include "support/GameHarness.h"
#include <zintar/objects/Object.h>

#include <string>
#include <vector>

// Records every event of the given types that reaches it (through the world manager),
// with the position of "move" events and the weapon of "weapon" events.
class EventRecorder : public zn::Object {
public:
  std::vector<std::string> received;
  std::vector<zn::Vector> moves;
  std::vector<Weapon *> weapons;

  explicit EventRecorder(const std::vector<std::string> &types) {
    setType("Recorder");
    setSolidness(zn::Solidness::SPECTRAL);
    for (const std::string &type : types)
      registerInterest(type);
  }

  int eventHandler(const zn::Event *p_event) override {
    received.push_back(p_event->getType());
    if (const EventMoved *p_moved = dynamic_cast<const EventMoved *>(p_event))
      moves.push_back(p_moved->getPosition());
    if (const EventWeapon *p_weapon = dynamic_cast<const EventWeapon *>(p_event))
      weapons.push_back(p_weapon->getWeapon());
    return 1;
  }

  int count(const std::string &type) const {
    int n = 0;
    for (const std::string &name : received)
      n += name == type ? 1 : 0;
    return n;
  }
};

// A solid object of a chosen type (an "Enemy", a "Fireball", a "Skull") at a place.
class Dummy : public zn::Object {
public:
  Dummy(const std::string &type, zn::Vector position,
        zn::Solidness solidness = zn::Solidness::SOFT) {
    setType(type);
    setSolidness(solidness);
    setPosition(position);
  }
};

// Every object in the world of the given class (for classes without a type of their own,
// such as chests).
template <typename T> std::vector<zn::Object *> objectsOfClass(const zn_test::GameHarness &game) {
  std::vector<zn::Object *> found;
  for (zn::Object *p_object : game.allObjects())
    if (dynamic_cast<T *>(p_object) != nullptr)
      found.push_back(p_object);
  return found;
}
