#pragma once

#include <memory>
#include <string>
#include <vector>

#include <zintar/display/Color.h>
#include <zintar/effects/SplashPart.h>

namespace zn {

/// Runs the game loop while the engine's splash screen plays; 0, or -1 when the
/// game manager is not started.
int splash();

/// The engine's name in large letters: slides in from the right edge of the view,
/// stops and changes lettering, then brings in the winged figure. Its handler
/// returns 0 for the key press that ends the splash.
class Splash : public SplashPart {
public:
  Splash();

private:
  /// Stops the slide and brings in the figure; removes itself later.
  void onStep(int countdown) override;
};

/// A sprite of the given frames, each given as rows that are cut or padded with
/// blanks to width x height.
std::unique_ptr<Sprite> makeTextSprite(const std::vector<std::vector<std::string>> &frames,
                                       int width, int height, Color color, int slowdown,
                                       const std::string &label);

/// Builds the splash lettering: two 47 x 8 frames, green, label "splash".
std::unique_ptr<Sprite> makeSplashSprite();

} // namespace zn
