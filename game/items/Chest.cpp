/*
 * Makes chests that each hold one sword. Each constructor sets the looks, places the chest, and
 * then rolls a sword for the current floor and listens for collisions and map events. A player
 * touch while the sword remains sends a loot event carrying the chest. The roll picks a sword name
 * by floor, then draws attack and durability from that name's range.
 */
#include "items/Chest.h"

#include "events/EventLoot.h"
#include "events/EventMap.h"
#include "items/PlayerTouch.h"
#include "items/Weapon.h"
#include "rooms/Placement.h"
#include "rooms/RoomRegistry.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/Platform.h>
#include <zintar/world/WorldManager.h>

#include <cstdlib>
#include <ctime>

namespace {

// Seeding again with an equal time value repeats the same draws from the start.
void reseedWithTime() {
  srand(static_cast<unsigned int>(zn::platform::calendarTime()));
}

// The better and the usual sword of a floor; the better one comes 31 times in 100.
const char *swordForFloor(int floor) {
  static const char *const better[] = {"Dull Swrd", "Avg Swrd", "Shrpnd Swrd", "Blssd Swrd",
                                       "Dvne Swrd"};
  static const char *const usual[] = {"Rsty Swrd", "Dull Swrd", "Avg Swrd", "Shrpnd Swrd",
                                      "Blssd Swrd"};
  if (floor <= 0) {
    return "Rsty Swrd";
  }
  // The row is floor / 10, capped at 4. Floor 25 uses row 2 (Shrpnd Swrd or Avg Swrd), and floor
  // 40 and above use row 4.
  const int row = floor >= 40 ? 4 : floor / 10;
  // u runs from 1 to 100, and the values 70 to 100 are 31 of them.
  const int u = rand() % 100 + 1;
  return u >= 70 ? better[row] : usual[row];
}

// Attack and durability ranges of each sword: base + rand() % span.
struct SwordRange {
  const char *name;
  int attack_base, attack_span, durability_base, durability_span;
};

// For example, Avg Swrd gets attack 2 + rand() % 4, which is 2 to 5, and durability 6 + rand() %
// 2, which is 6 or 7.
const SwordRange sword_ranges[] = {
    {"Rsty Swrd", 2, 2, 2, 2},   {"Dull Swrd", 2, 2, 3, 2},  {"Avg Swrd", 2, 4, 6, 2},
    {"Shrpnd Swrd", 2, 2, 7, 2}, {"Blssd Swrd", 4, 2, 7, 2}, {"Dvne Swrd", 6, 2, 9, 3},
};

// A name with no range leaves the weapon unchanged. The re-seed restarts the sequence, so the stat
// draws follow the time value alone.
void rollNamedSword(Weapon &weapon, const std::string &name) {
  reseedWithTime();
  for (const SwordRange &range : sword_ranges) {
    if (name == range.name) {
      weapon.attack = range.attack_base + rand() % range.attack_span;
      weapon.durability = range.durability_base + rand() % range.durability_span;
      weapon.name = name;
      return;
    }
  }
}

} // namespace

// The looks are set before placement, so the search tests the chest as it will stand.
Chest::Chest() {
  setLooks();
  placeObject(this, itemColumn());
  fill();
}

Chest::Chest(const zn::Object &reacher) {
  setLooks();
  placeWithinReach(this, itemColumn(), reacher);
  fill();
}

void Chest::setLooks() {
  setAltitude(1);
  setSprite("chest");
  setSolidness(zn::SOFT);
}

void Chest::fill() {
  weapon = rollSword(RoomRegistry::getInstance().getFloor());
  registerInterest(zn::COLLISION_EVENT);
  registerInterest(MAP_EVENT);
}

int Chest::eventHandler(const zn::Event *p_e) {
  // Once the sword is taken the chest only waits for its deletion.
  const Touch touch = touchOf(p_e, weapon != nullptr);
  // Any collision is consumed here, before the map check, whether or not it sends loot.
  if (touch == Touch::PLAYER) {
    EventLoot loot(this);
    zn::WorldManager::getInstance().onEvent(&loot);
  }
  if (touch != Touch::NONE) {
    return 1;
  }
  if (p_e->getType() == MAP_EVENT) {
    // Marks the chest for deletion, and an untaken sword goes with it.
    zn::WorldManager::getInstance().markForDelete(this);
    return 1;
  }
  return 0;
}

Weapon *Chest::getWeapon() const {
  return weapon.get();
}

std::unique_ptr<Weapon> Chest::takeWeapon() {
  // Leaves weapon null, so getWeapon returns null and later touches read as OTHER.
  return std::move(weapon);
}

std::unique_ptr<Weapon> Chest::rollSword(int floor) {
  // Every name swordForFloor returns has a range, so this default is always overwritten.
  auto p_weapon = std::make_unique<Weapon>(Weapon{"DEFAULT", 1, 0});
  reseedWithTime();
  rollNamedSword(*p_weapon, swordForFloor(floor));
  return p_weapon;
}
