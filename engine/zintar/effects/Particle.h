#pragma once

#include <zintar/core/Vector.h>
#include <zintar/display/Color.h>
#include <zintar/objects/Object.h>

#include <cstddef>
#include <new>
#include <string>

namespace zn {

/// A short-lived coloured dot: a filled circle that drifts with a fixed velocity and deletes
/// itself when its age runs out or when it leaves the world. Particles take no object numbers.
class Particle : public Object {
public:
  /// A SPECTRAL particle of this size in pixels, steps to live, opacity and colour, at
  /// altitude 3.
  Particle(float size, int age, unsigned char opacity, unsigned char r, unsigned char g,
           unsigned char b);

  /// Steps left to live.
  int getAge() const { return age; }

  int eventHandler(const Event *p_e) override;
  std::string serialize(std::string attr = "") override;
  int deserialize(std::string str) override;

  /// Particles come and go by the hundred: a deleted particle's memory is kept for the next
  /// one of the same size, so a steady stream of them allocates nothing.
  static void *operator new(std::size_t size);
  /// As above; null when no memory is left.
  static void *operator new(std::size_t size, const std::nothrow_t &) noexcept;
  /// Keeps the memory for the next particle of this size.
  static void operator delete(void *p, std::size_t size) noexcept;

private:
  int age;
};

/// Makes a cloud of `count` particles (class 0: Particle, 1: Firework), each parameter spread
/// at random around its base value. The count spread is accepted but not applied, so exactly
/// `count` particles are made. Returns 0, or -1 for an unknown class (the particles already
/// made stay) or when the world is not running.
int addParticles(int count, int count_spread, Vector position, float position_spread,
                 Vector direction, float direction_spread, float size, float size_spread,
                 float speed, float speed_spread, int age, int age_spread, unsigned char opacity,
                 unsigned char opacity_spread, unsigned char r, unsigned char g, unsigned char b,
                 unsigned char color_spread, int particle_class);

/// One of the four built-in effects (0 smoke, 1 burst, 2 sparkle, 3 fireworks) at a position,
/// scaled and coloured (CUSTOM keeps the effect's own colour). An unknown type makes nothing
/// and returns 0.
int addParticles(int type, Vector position, float scale, Color color);

} // namespace zn
