#include <zintar/effects/Firework.h>

#include <zintar/core/EventStep.h>
#include <zintar/world/WorldManager.h>

namespace zn {

Firework::Firework(float new_size, int new_age, unsigned char new_opacity, unsigned char new_r,
                   unsigned char new_g, unsigned char new_b)
    : Particle(new_size, new_age, new_opacity, new_r, new_g, new_b), r(new_r), g(new_g), b(new_b),
      opacity(new_opacity), age(new_age), size(new_size) {
  setType("Firework");
  setAcceleration(Vector(0, 0.01f));
  // A second registration: the firework handles every step twice.
  registerInterest(STEP_EVENT);
}

Firework::~Firework() = default;

int Firework::eventHandler(const Event *p_e) {
  const int result = Particle::eventHandler(p_e);
  if (p_e->getType() != STEP_EVENT) {
    return result;
  }
  // Each step leaves a small stationary particle where the firework is.
  Particle *p_trail = new Particle(size * 0.5f, age / 4, 255, r, g, b);
  p_trail->setPosition(getPosition());
  return 1;
}

} // namespace zn
