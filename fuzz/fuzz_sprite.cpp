// The sprite file reader. Each input is written to a file and loaded; a sprite
// that loads must be whole (every frame of the sprite's size); every input starts
// with no sprite loaded.

#include <string>

#include "FuzzSupport.h"
#include <zintar/resources/ResourceManager.h>

using zn::ResourceManager;
using zn_fuzz::require;

namespace {

// A frame's string holds one character per cell, so a 3 by 2 sprite needs six characters in every
// frame; the product is taken in size_t.
void requireWholeSprite(const zn::Sprite &sprite) {
  const int width = sprite.getWidth();
  const int height = sprite.getHeight();
  require(width >= 1 && height >= 1, "a loaded sprite has a size");
  require(sprite.getFrameCount() >= 0 && sprite.getFrameCount() <= sprite.getMaxFrameCount(),
          "frame count within the sprite's maximum");
  for (int i = 0; i < sprite.getFrameCount(); i++) {
    const zn::Frame frame = sprite.getFrame(i);
    require(frame.getWidth() == width && frame.getHeight() == height,
            "every frame has the sprite's size");
    require(frame.getString().size() == static_cast<std::size_t>(width) * height,
            "every frame holds width x height characters");
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  zn_fuzz::startLog();
  require(ResourceManager::getInstance().startUp() == 0, "resource manager starts");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ResourceManager &resources = ResourceManager::getInstance();
  // Clearing first makes getSpriteCount reflect only this input's sprite.
  resources.unloadAllSprites();
  // The same file name is used for every input, and writeWorkFile truncates it.
  const std::string path = zn_fuzz::writeWorkFile("sprite.txt", zn_fuzz::asText(data, size));
  if (resources.loadSprite(path, "fuzz") == 0) {
    require(resources.getSpriteCount() == 1, "one sprite loaded");
    const zn::Sprite *p_sprite = resources.getSprite("fuzz");
    require(p_sprite != nullptr, "the loaded sprite is found by its label");
    requireWholeSprite(*p_sprite);
  } else {
    // A refusal must leave nothing stored, not even a partly built sprite.
    require(resources.getSpriteCount() == 0, "a refused sprite is not stored");
  }
  // Unloading again leaves no sprite in memory between inputs.
  resources.unloadAllSprites();
  return 0;
}
