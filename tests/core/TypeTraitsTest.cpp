// Compile-time checks of who may copy what. Objects are copied only by construction (a copy
// never joins the world, and an object once made is never overwritten); managers and the
// configuration exist once; whatever owns a resource hands out plain pointers to it but
// cannot itself be duplicated.
#include <type_traits>

#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/InputManager.h>
#include <zintar/effects/Firework.h>
#include <zintar/effects/Particle.h>
#include <zintar/effects/Pause.h>
#include <zintar/effects/Splash.h>
#include <zintar/effects/SplashZintar.h>
#include <zintar/network/NetworkManager.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/PathFind.h>
#include <zintar/objects/PathManager.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/Sprite.h>
#include <zintar/world/WorldManager.h>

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
