#pragma once

#include <zintar/core/Event.h>
#include <zintar/core/Vector.h>
#include <zintar/objects/Object.h>

namespace zn {

class Sprite;

// The small winged figure of the splash screen: flies up from below the view to
// its target beside the lettering, perches, and then ends the splash.
class SplashZintar : public Object {
public:
  explicit SplashZintar(Vector new_target);
  ~SplashZintar() override;

  SplashZintar(const SplashZintar &) = delete;

  int eventHandler(const Event *p_e) override;

  Vector getTarget() const;

private:
  // Replaces the flying figure by the perched one.
  void perch();

  Vector target;
  int countdown;
  Sprite *p_sprite; // built here, owned
};

// The flying figure: two 11 x 7 frames, blue, slowdown 2, label "splash-zintar".
Sprite *makeSplashZintarSprite();
// The perched figure: one 9 x 6 frame, green.
Sprite *makeSplashPerchSprite();

} // namespace zn
