#pragma once

#include "hud/LifeGetSprite.h"
#include <zintar/objects/ViewObject.h>

#include <memory>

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
  // world draws it), and the world, which deletes every object it holds, owns it there.
  LifeGetSprite *p_life_sprite;
  // Holds the sprite when no world took it in (made before start-up): then only this
  // display releases it.
  std::unique_ptr<LifeGetSprite> unplaced_sprite;
};
