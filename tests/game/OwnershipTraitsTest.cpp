// Compile-time checks of the game's ownership: every game object is never overwritten by
// another, and the knight's weapon has exactly one owner at a time, so the objects that can
// hold it (the three stances and a chest) cannot be duplicated and hand it on by moving.
#include <memory>
#include <type_traits>

#include "actors/AttackGuy.h"
#include "actors/Bat.h"
#include "actors/BlockGuy.h"
#include "actors/Fireball.h"
#include "actors/Knight.h"
#include "actors/Skull.h"
#include "actors/SwordGuy.h"
#include "hud/AttkDisplay.h"
#include "hud/DrbltyDisplay.h"
#include "hud/LifeDisplay.h"
#include "hud/LifeGetSprite.h"
#include "hud/Points.h"
#include "items/Chest.h"
#include "items/Coin.h"
#include "items/PowerUp.h"
#include "rooms/Collidable.h"
#include "rooms/MapPiece.h"
#include "screens/GameStart.h"

namespace {

template <typename T> constexpr bool assignable() {
  return std::is_copy_assignable_v<T> || std::is_move_assignable_v<T>;
}

template <typename... T> constexpr bool noneAssignable() {
  return (!assignable<T>() && ...);
}

template <typename... T> constexpr bool noneCopyConstructible() {
  return (!std::is_copy_constructible_v<T> && ...);
}

} // namespace

static_assert(noneAssignable<AttackGuy, AttkDisplay, Bat, BlockGuy, Chest, Coin, Collidable,
                             DrbltyDisplay, Fireball, GameStart, Knight, LifeDisplay, LifeGetSprite,
                             MapPiece, Points, PowerUp, Skull, SwordGuy>(),
              "a game object is never overwritten by another");

static_assert(noneCopyConstructible<SwordGuy, AttackGuy, BlockGuy, Chest>(),
              "a copy would be a second owner of the weapon");

static_assert(
    std::is_same_v<decltype(std::declval<Chest &>().takeWeapon()), std::unique_ptr<Weapon>>,
    "taking the sword moves it out of the chest");
static_assert(std::is_same_v<decltype(Chest::rollSword(0)), std::unique_ptr<Weapon>>,
              "a rolled sword belongs to the caller");
static_assert(std::is_constructible_v<SwordGuy, zn::Vector, std::unique_ptr<Weapon>, int> &&
                  !std::is_constructible_v<SwordGuy, zn::Vector, Weapon *, int>,
              "a knight takes its weapon over, never a borrowed pointer");
static_assert(
    std::is_constructible_v<AttackGuy, const zn::Object *, std::unique_ptr<Weapon>, int> &&
        !std::is_constructible_v<AttackGuy, const zn::Object *, Weapon *, int>,
    "a stroke takes the weapon over");
static_assert(std::is_constructible_v<BlockGuy, const zn::Object *, std::unique_ptr<Weapon>, int> &&
                  !std::is_constructible_v<BlockGuy, const zn::Object *, Weapon *, int>,
              "a block takes the weapon over");
