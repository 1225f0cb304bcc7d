// zintar-sprite2xp in.txt out.xp: converts a text sprite into a REXPaint image, one layer
// per frame. Problems are written to standard error; exit status 0 on success, 1 on
// failure, 2 on wrong usage.

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <zintar/core/LogManager.h>
#include <zintar/resources/SpriteReader.h>
#include <zintar/resources/XpFile.h>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zintar-sprite2xp in.txt out.xp\n");
    return 2;
  }
  setenv("ZINTAR_LOG", "/dev/stderr", 1);
  zn::LogManager::getInstance().startUp();
  std::ifstream in(argv[1], std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    std::fprintf(stderr, "zintar-sprite2xp: cannot open '%s'\n", argv[1]);
    return 1;
  }
  std::unique_ptr<zn::Sprite> sprite = zn::SpriteReader(in).readSprite();
  if (sprite == nullptr)
    return 1;
  sprite->setLabel(argv[1]);
  return zn::writeXpFile(argv[2], *sprite) == 0 ? 0 : 1;
}
