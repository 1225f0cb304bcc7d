#pragma once

#include <memory>

#include <zintar/core/Event.h>
#include <zintar/objects/Object.h>
#include <zintar/resources/Sprite.h>

namespace zn {

/// What the splash screen's two objects share: a sprite built in code and owned here,
/// a countdown of steps, and the event handling that ends the splash on a key press
/// and removes the object once the game is over.
class SplashPart : public Object {
public:
  ~SplashPart() override;

  SplashPart(const SplashPart &) = delete;

  /// Game over: marks itself for deletion and returns 0. A key press: sets game over,
  /// marks itself for deletion and returns the part's key-press result. A step: counts
  /// down, lets the part act and returns 1. Anything else: 0.
  int eventHandler(const Event *p_e) final;

protected:
  /// Shows the sprite (frozen at frame 0 when asked), registers for steps and keys.
  SplashPart(std::unique_ptr<Sprite> sprite, bool frozen, int countdown, int key_press_result);

  /// Shows the sprite in place of the current one, not frozen, and drops the old one.
  void replaceSprite(std::unique_ptr<Sprite> sprite);

  /// What the part does on a step, once the countdown has gone down by one.
  virtual void onStep(int countdown) = 0;

private:
  int countdown;
  std::unique_ptr<Sprite> p_sprite;
  int key_press_result;
};

} // namespace zn
