// The REXPaint image reader. An input that starts as gzip does (1f 8b) is read as a file's
// bytes, gzip and all; any other input is the image's content, compressed here before it
// is read, so that the fuzzer explores the layout inside the gzip stream. A sprite that
// is read must be whole, and written as an image and read again it must be the same.

#include <zlib.h>

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include <zintar/core/LogManager.h>
#include <zintar/resources/XpFile.h>

using zn_fuzz::require;

namespace {

std::vector<unsigned char> gzip(const uint8_t *data, size_t size) {
  z_stream stream{};
  require(deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK,
          "deflate starts");
  std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(size)));
  stream.next_in = const_cast<Bytef *>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  require(deflate(&stream, Z_FINISH) == Z_STREAM_END, "deflate finishes");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

void requireWholeSprite(const zn::Sprite &sprite) {
  const std::size_t cells = static_cast<std::size_t>(sprite.getWidth()) * sprite.getHeight();
  require(sprite.getWidth() >= 1 && sprite.getHeight() >= 1, "an image has a size");
  require(sprite.getFrameCount() >= 1, "an image has a layer");
  require(sprite.getTransparency() != 0, "an image has a transparency character");
  for (int i = 0; i < sprite.getFrameCount(); i++) {
    const zn::Frame frame = sprite.getFrame(i);
    require(frame.getString().size() == cells, "every frame holds width x height characters");
    require(frame.getColors().size() == cells, "every cell has its colours");
  }
}

void requireSameSprite(const zn::Sprite &a, const zn::Sprite &b) {
  require(a.getFrameCount() == b.getFrameCount() && a.getWidth() == b.getWidth() &&
              a.getHeight() == b.getHeight() && a.getTransparency() == b.getTransparency(),
          "an image written and read again has the same sizes");
  for (int i = 0; i < a.getFrameCount(); i++) {
    require(a.getFrame(i).getString() == b.getFrame(i).getString(),
            "an image written and read again shows the same characters");
    require(a.getFrame(i).getColors() == b.getFrame(i).getColors(),
            "an image written and read again has the same colours");
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  zn_fuzz::startLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<unsigned char> bytes;
  if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b)
    bytes.assign(data, data + size);
  else
    bytes = gzip(data, size);
  std::unique_ptr<zn::Sprite> sprite = zn::readXpSprite(bytes.data(), bytes.size());
  if (sprite == nullptr)
    return 0;
  requireWholeSprite(*sprite);
  const std::string path = zn_fuzz::workDir() + "/image.xp";
  require(zn::writeXpFile(path, *sprite) == 0, "a read image can be written");
  std::unique_ptr<zn::Sprite> again = zn::readXpFile(path);
  require(again != nullptr, "a written image reads back");
  requireSameSprite(*sprite, *again);
  return 0;
}
