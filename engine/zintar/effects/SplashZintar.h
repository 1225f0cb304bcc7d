#pragma once

#include <memory>

#include <zintar/core/Vector.h>
#include <zintar/effects/SplashPart.h>

namespace zn {

/// The small winged figure of the splash screen: flies up from below the view to
/// its target beside the lettering, perches, and then ends the splash. Its handler
/// returns 1 for the key press that ends the splash.
class SplashZintar : public SplashPart {
public:
  /// A figure that will fly to new_target.
  explicit SplashZintar(Vector new_target);

  /// Where the figure perches.
  Vector getTarget() const;

private:
  /// Stops at the target, perches, and ends the splash.
  void onStep(int countdown) override;

  /// Replaces the flying figure by the perched one.
  void perch();

  Vector target;
};

/// The flying figure: two 11 x 7 frames, blue, slowdown 2, label "splash-zintar".
std::unique_ptr<Sprite> makeSplashZintarSprite();
/// The perched figure: one 9 x 6 frame, green.
std::unique_ptr<Sprite> makeSplashPerchSprite();

} // namespace zn
