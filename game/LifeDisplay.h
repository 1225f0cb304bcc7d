#pragma once

#include <zintar/objects/ViewObject.h>

class LifeGetSprite;

// The lives at the bottom left; flashes the "life" sprite for 15 steps when a life is gained.
class LifeDisplay : public zn::ViewObject {
public:
  LifeDisplay();
  ~LifeDisplay() override;
  int eventHandler(const zn::Event *p_e) override;

  bool isFlashing() const { return flashing; }
  int getFlashSteps() const { return flash_steps; }
  const LifeGetSprite *getLifeSprite() const { return p_life_sprite; }

private:
  bool flashing;
  int flash_steps;
  // Made with the display and released with it. It lives in the world like any object (the
  // world draws it), so it is a separate allocation the world may delete at its shut-down.
  LifeGetSprite *p_life_sprite;
  bool sprite_in_world;
};
