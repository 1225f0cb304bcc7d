// zintar-xp2sprite in.xp out.txt: converts a REXPaint image into a text sprite with cell
// colours, one frame per layer. Problems are written to standard error; exit status 0 on
// success, 1 on failure, 2 on wrong usage.

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <zintar/core/LogManager.h>
#include <zintar/resources/SpriteWriter.h>
#include <zintar/resources/XpFile.h>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zintar-xp2sprite in.xp out.txt\n");
    return 2;
  }
  setenv("ZINTAR_LOG", "/dev/stderr", 1);
  zn::LogManager::getInstance().startUp();
  std::unique_ptr<zn::Sprite> sprite = zn::readXpFile(argv[1]);
  if (sprite == nullptr)
    return 1;
  sprite->setLabel(argv[1]);
  std::ofstream out(argv[2], std::ios::out | std::ios::binary | std::ios::trunc);
  if (!out.is_open()) {
    std::fprintf(stderr, "zintar-xp2sprite: cannot write '%s'\n", argv[2]);
    return 1;
  }
  if (zn::writeSprite(out, *sprite) != 0)
    return 1;
  out.close();
  if (!out) {
    std::fprintf(stderr, "zintar-xp2sprite: cannot write '%s'\n", argv[2]);
    return 1;
  }
  return 0;
}
