// paint: a sprite painted in REXPaint, drawn with each cell's own colours.
//
// torch.xp is a REXPaint image of two layers (made from torch-spr.txt with
// `zintar-sprite2xp torch-spr.txt torch.xp`; `zintar-xp2sprite` goes the other way).
// Each layer is a frame of the animation; each cell keeps its foreground and background,
// and cells with REXPaint's pink background are transparent. Q quits.
//
//     cd build/examples/paint && ./paint

#include <zintar/Zintar.h>

// The torch: an object that shows the sprite and animates it.
class Torch : public zn::Object {
public:
  explicit Torch(zn::Vector position) {
    setType("Torch");
    setSolidness(zn::SPECTRAL);
    setPosition(position);
    setSprite("torch");
    registerInterest(zn::KEYBOARD_EVENT);
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::KEYBOARD_EVENT)
      return 0;
    const auto *p_key = dynamic_cast<const zn::EventKeyboard *>(p_e);
    if (p_key->getKeyboardAction() != zn::KEY_PRESSED || p_key->getKey() != zn::Q)
      return 0;
    zn::GameManager::getInstance().setGameOver();
    return 1;
  }
};

int main() {
  zn::GameManager &game_manager = zn::GameManager::getInstance();
  if (game_manager.startUp() != 0) {
    zn::LogManager::getInstance().writeLog("paint: Error! The engine did not start.");
    game_manager.shutDown();
    return 1;
  }
  // A name ending in .xp is read as a REXPaint image.
  if (zn::ResourceManager::getInstance().loadSprite("torch.xp", "torch") != 0) {
    zn::LogManager::getInstance().writeLog("paint: Error! torch.xp did not load.");
    game_manager.shutDown();
    return 1;
  }
  new Torch(zn::Vector(30, 12));
  new Torch(zn::Vector(50, 12));
  game_manager.run();
  game_manager.shutDown();
  return 0;
}
