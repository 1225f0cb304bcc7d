#pragma once

#include <zintar/core/Vector.h>
#include <zintar/objects/Object.h>

// A skull's shot: flies at speed 1, costs the player a life, is turned back by a block and
// destroys the first skull it touches. It is removed once it has left the world heading away.
class Fireball : public zn::Object {
public:
  explicit Fireball(zn::Vector origin);
  ~Fireball() override;

  int eventHandler(const zn::Event *p_e) override;

  zn::Vector getOrigin() const { return origin; }

private:
  zn::Vector origin;
};
