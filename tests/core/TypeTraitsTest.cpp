// Compile-time checks of who may copy what. Objects are copied only by construction (a copy
// never joins the world, and an object once made is never overwritten); managers and the
// configuration exist once; whatever owns a resource hands out plain pointers to it but
// cannot itself be duplicated.
#include <type_traits>

#include "core/Config.h"
#include "core/GameManager.h"
#include "core/LogManager.h"
#include "display/DisplayManager.h"
#include "display/InputManager.h"
#include "effects/Firework.h"
#include "effects/Particle.h"
#include "effects/Pause.h"
#include "effects/Splash.h"
#include "effects/SplashZintar.h"
#include "network/NetworkManager.h"
#include "objects/Object.h"
#include "objects/PathFind.h"
#include "objects/PathManager.h"
#include "objects/ViewObject.h"
#include "resources/ResourceManager.h"
#include "resources/Sprite.h"
#include "world/WorldManager.h"

namespace {

template <typename T> constexpr bool assignable() {
  return std::is_copy_assignable_v<T> || std::is_move_assignable_v<T>;
}

template <typename T> constexpr bool copyable() {
  return std::is_copy_constructible_v<T> || assignable<T>();
}

template <typename... T> constexpr bool noneAssignable() {
  return (!assignable<T>() && ...);
}

template <typename... T> constexpr bool noneCopyable() {
  return (!copyable<T>() && ...);
}

} // namespace

static_assert(std::is_copy_constructible_v<zn::Object>, "objects are copied by construction");
static_assert(std::is_copy_constructible_v<zn::ViewObject>, "view objects are objects");
static_assert(std::is_copy_constructible_v<zn::Particle>, "particles are objects");
static_assert(noneAssignable<zn::Object, zn::ViewObject, zn::Particle, zn::Firework, zn::Pause,
                             zn::Splash, zn::SplashZintar>(),
              "an object is never overwritten by another");

static_assert(noneCopyable<zn::Manager, zn::LogManager, zn::GameManager, zn::WorldManager,
                           zn::DisplayManager, zn::InputManager, zn::ResourceManager,
                           zn::NetworkManager, zn::PathManager, zn::Config>(),
              "managers and the configuration exist once");

static_assert(noneCopyable<zn::Sprite, zn::PathFind>(),
              "a sprite belongs to one owner, a path search to one object");
