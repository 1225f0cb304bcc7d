#pragma once

#include <zintar/effects/Particle.h>

namespace zn {

/// A particle that falls under a small constant acceleration and leaves a trail of smaller,
/// stationary particles. It is registered for step events twice, so it ages by two and leaves
/// two trail particles per step.
class Firework : public Particle {
public:
  /// A firework of this size in pixels, age (counted down by two per step), opacity
  /// and colour.
  Firework(float size, int age, unsigned char opacity, unsigned char r, unsigned char g,
           unsigned char b);
  ~Firework() override;

  int eventHandler(const Event *p_e) override;

private:
  unsigned char r;
  unsigned char g;
  unsigned char b;
  /// The opacity it was made with; its trail particles are always opaque.
  [[maybe_unused]] unsigned char opacity;
  int age; ///< the age at creation; trail particles live a quarter of it
  float size;
};

} // namespace zn
