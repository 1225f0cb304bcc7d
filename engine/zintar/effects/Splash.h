#pragma once

#include <string>
#include <vector>

#include <zintar/core/Event.h>
#include <zintar/display/Color.h>
#include <zintar/objects/Object.h>

namespace zn {

class Sprite;

// Runs the game loop while the engine's splash screen plays; 0, or -1 when the
// game manager is not started.
int splash();

// The engine's name in large letters: slides in from the right edge of the view,
// stops and changes lettering, then brings in the winged figure.
class Splash : public Object {
public:
  Splash();
  ~Splash() override;

  Splash(const Splash &) = delete;

  int eventHandler(const Event *p_e) override;

private:
  int countdown;
  Sprite *p_sprite; // built here, owned
};

// A sprite of the given frames, each given as rows that are cut or padded with
// blanks to width x height. The caller owns it.
Sprite *makeTextSprite(const std::vector<std::vector<std::string>> &frames, int width, int height,
                       Color color, int slowdown, const std::string &label);

// Builds the splash lettering: two 47 x 8 frames, green, label "splash".
Sprite *makeSplashSprite();

} // namespace zn
