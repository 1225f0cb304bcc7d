/*
 * Converts between REXPaint .xp images and sprites through zlib. Reading inflates gzip data held
 * in memory piece by piece through GzipSource. readLayers checks the version, the layer count,
 * every layer's size and the total cell count before any cells are decompressed. Then a character
 * no visible cell uses is picked as the transparency, and each layer becomes one coloured frame.
 * Writing first checks every frame, then packs them into the same little-endian, column-by-column
 * layout and gzips the bytes to a file. Builds without zlib keep the three entry points, and they
 * only log and fail.
 */
#include <zintar/resources/XpFile.h>

#include <zintar/BuildOptions.h>

#if ZN_WITH_ZLIB
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include <zlib.h>

#include <zintar/core/LogManager.h>
#include <zintar/resources/Frame.h>
#include <zintar/resources/SpriteReader.h>

namespace zn {

namespace {

// A background of exactly this colour marks a cell as transparent, both when reading and when
// writing.
const CellColor XP_TRANSPARENT{255, 0, 255};
// Each cell is 4 bytes of code point, then 3 bytes of foreground and 3 bytes of background.
const std::size_t XP_CELL_BYTES = 10;

void xpError(const char *message) {
  LogManager::getInstance().writeLog("readXpSprite(): Error! %s", message);
}

// Inflates a gzip stream held in memory, a requested number of bytes at a time, so that
// no more is decompressed than the caller asks for.
class GzipSource {
public:
  // The window-bits value 16 + MAX_WBITS makes zlib expect a gzip header and trailer. If
  // initialisation fails, ok stays false, every read fails and the destructor skips inflateEnd.
  GzipSource(const unsigned char *data, std::size_t size) {
    stream.next_in = const_cast<Bytef *>(data);
    stream.avail_in = static_cast<uInt>(size);
    ok = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK;
  }
  ~GzipSource() {
    if (ok)
      inflateEnd(&stream);
  }
  // The z_stream holds zlib's internal state, which inflateEnd frees; a copy would free it twice.
  GzipSource(const GzipSource &) = delete;
  GzipSource &operator=(const GzipSource &) = delete;

  // Fills out with exactly `count` bytes; false when the stream ends first or is broken.
  bool read(unsigned char *out, std::size_t count) {
    if (!ok)
      return false;
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(count);
    // Inflates until the requested count is filled. A stream end or a real error counts as success
    // only if the buffer happens to be full.
    while (stream.avail_out > 0) {
      const int result = inflate(&stream, Z_NO_FLUSH);
      if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR))
        return stream.avail_out == 0;
      // Z_BUF_ERROR with no input left means the data ended early, so looping further cannot make
      // progress.
      if (result == Z_BUF_ERROR && stream.avail_in == 0)
        return false;
    }
    return true;
  }

  bool readInt(std::int32_t &value) {
    unsigned char bytes[4];
    if (!read(bytes, sizeof(bytes)))
      return false;
    // Assembles the four bytes little-endian. The memcpy keeps the bit pattern, so 0xFFFFFFFF
    // yields -1, as REXPaint's negative version needs.
    const std::uint32_t bits =
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
  }

private:
  z_stream stream{};
  bool ok = false;
};

struct XpCell {
  std::uint32_t code = 0;
  CellColor fg;
  CellColor bg;
};

// One layer's cells, row after row (the file holds them column by column).
bool readLayerCells(GzipSource &source, int width, int height, std::vector<XpCell> &cells) {
  // Each column of height x 10 bytes is inflated at once, then spread into row-major order.
  // Example: width 2, height 3 puts cell y = 2 of column x = 1 at index 2 x 2 + 1 = 5.
  cells.assign(static_cast<std::size_t>(width) * height, XpCell());
  std::vector<unsigned char> column(static_cast<std::size_t>(height) * XP_CELL_BYTES);
  for (int x = 0; x < width; x++) {
    if (!column.empty() && !source.read(column.data(), column.size()))
      return false;
    for (int y = 0; y < height; y++) {
      const unsigned char *p = &column[static_cast<std::size_t>(y) * XP_CELL_BYTES];
      XpCell &cell = cells[static_cast<std::size_t>(y) * width + x];
      cell.code = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                  static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
      cell.fg = CellColor{p[4], p[5], p[6]};
      cell.bg = CellColor{p[7], p[8], p[9]};
    }
  }
  return true;
}

bool isTransparent(const XpCell &cell) {
  return cell.bg == XP_TRANSPARENT;
}

// A byte no visible cell shows, for the sprite's transparency: a blank when it is free,
// else the lowest other byte a text sprite can hold. 0 when every byte is used.
char freeTransparency(const std::vector<std::vector<XpCell>> &layers) {
  // Every non-transparent code is at most 255 here, because readLayers rejects larger codes before
  // this runs, so indexing used[] stays in range.
  std::array<bool, 256> used{};
  for (const auto &layer : layers)
    for (const XpCell &cell : layer)
      if (!isTransparent(cell))
        used[cell.code] = true;
  if (!used[' '])
    return ' ';
  // Starts at 1 so that 0 can mean "none found", and skips '\r' and '\n', which the line-based
  // text format cannot hold.
  for (int byte = 1; byte < 256; byte++)
    if (!used[byte] && byte != '\n' && byte != '\r')
      return static_cast<char>(byte);
  return 0;
}

Frame layerFrame(const std::vector<XpCell> &cells, int width, int height, char transparency) {
  std::string text(cells.size(), ' ');
  std::vector<CellPaint> colors(cells.size());
  for (std::size_t i = 0; i < cells.size(); i++) {
    // Transparent cells show the transparency character and keep a default CellPaint, i.e. no
    // colours.
    if (isTransparent(cells[i])) {
      text[i] = transparency;
      continue;
    }
    text[i] = static_cast<char>(cells[i].code);
    colors[i].fg = cells[i].fg;
    colors[i].bg = cells[i].bg;
    colors[i].has_fg = colors[i].has_bg = true;
  }
  Frame frame(width, height, std::move(text));
  frame.setColors(std::move(colors));
  return frame;
}

// Reads the layers' sizes and cells, checking each against the limits before reading it.
bool readLayers(GzipSource &source, std::vector<std::vector<XpCell>> &layers, int &width,
                int &height) {
  LogManager &log = LogManager::getInstance();
  std::int32_t version = 0, count = 0;
  if (!source.readInt(version) || !source.readInt(count)) {
    xpError("Not a gzip file, or too short for a REXPaint image.");
    return false;
  }
  // REXPaint versions are negative, so the writer's -1 passes this check.
  if (version >= 0) {
    log.writeLog("readXpSprite(): Error! Version %d; REXPaint images have a negative one.",
                 static_cast<int>(version));
    return false;
  }
  if (count < 1 || count > MAX_SPRITE_FRAMES) {
    log.writeLog("readXpSprite(): Error! %d layers, outside 1 to %d.", static_cast<int>(count),
                 MAX_SPRITE_FRAMES);
    return false;
  }
  for (int layer = 0; layer < count; layer++) {
    std::int32_t w = 0, h = 0;
    if (!source.readInt(w) || !source.readInt(h)) {
      log.writeLog("readXpSprite(): Error! Image ends in the size of layer %d.", layer + 1);
      return false;
    }
    if (w < 1 || h < 1 || w > MAX_SPRITE_WIDTH || h > MAX_SPRITE_HEIGHT) {
      log.writeLog("readXpSprite(): Error! Layer %d is %d x %d, outside 1 x 1 to %d x %d.",
                   layer + 1, static_cast<int>(w), static_cast<int>(h), MAX_SPRITE_WIDTH,
                   MAX_SPRITE_HEIGHT);
      return false;
    }
    // Layer 1 sets width and height; each later layer must match them, since a sprite's frames
    // share one size.
    if (layer > 0 && (w != width || h != height)) {
      log.writeLog("readXpSprite(): Error! Layer %d is %d x %d, layer 1 is %d x %d.", layer + 1,
                   static_cast<int>(w), static_cast<int>(h), width, height);
      return false;
    }
    width = w;
    height = h;
    // Every layer has the first one's size, so its size tells the whole image's.
    const long long cells = static_cast<long long>(count) * w * h;
    if (cells > MAX_XP_CELLS) {
      log.writeLog("readXpSprite(): Error! More than %lld cells in the image.", MAX_XP_CELLS);
      return false;
    }
    layers.emplace_back();
    if (!readLayerCells(source, w, h, layers.back())) {
      log.writeLog("readXpSprite(): Error! Image ends in the cells of layer %d.", layer + 1);
      return false;
    }
    for (const XpCell &cell : layers.back()) {
      // Codes above 255 cannot fit in a char frame. Transparent cells are exempt because their
      // code is replaced by the transparency character.
      if (cell.code > 255 && !isTransparent(cell)) {
        log.writeLog("readXpSprite(): Error! Code point %lu in layer %d is not CP437.",
                     static_cast<unsigned long>(cell.code), layer + 1);
        return false;
      }
    }
  }
  return true;
}

} // namespace

std::unique_ptr<Sprite> readXpSprite(const unsigned char *data, std::size_t size) {
  GzipSource source(data, size);
  std::vector<std::vector<XpCell>> layers;
  int width = 0, height = 0;
  if (!readLayers(source, layers, width, height))
    return nullptr;
  const char transparency = freeTransparency(layers);
  // With every byte already shown, no character could stand for transparent cells without being
  // confused with a visible one.
  if (transparency == 0) {
    xpError("Every byte is shown by some cell: no character is left for transparent cells.");
    return nullptr;
  }
  auto sprite = std::make_unique<Sprite>(static_cast<int>(layers.size()));
  sprite->setWidth(width);
  sprite->setHeight(height);
  sprite->setTransparency(transparency);
  for (const auto &layer : layers)
    sprite->addFrame(layerFrame(layer, width, height, transparency));
  return sprite;
}

std::unique_ptr<Sprite> readXpFile(const std::string &path) {
  LogManager &log = LogManager::getInstance();
  std::ifstream file(path, std::ios::in | std::ios::binary);
  if (!file.is_open()) {
    log.writeLog("readXpSprite(): Error! Cannot open file '%s'.", path.c_str());
    return nullptr;
  }
  std::vector<unsigned char> bytes;
  char chunk[65536];
  // Loops while chunks come back whole, then once more for a short final chunk (gcount > 0). After
  // that, read fails with gcount 0 and the loop ends.
  while (file.read(chunk, sizeof(chunk)) || file.gcount() > 0) {
    // The limit is checked before appending, so at most MAX_XP_FILE_BYTES (32 MiB) is ever held.
    if (static_cast<long long>(bytes.size()) + file.gcount() > MAX_XP_FILE_BYTES) {
      log.writeLog("readXpSprite(): Error! File '%s' is larger than %lld bytes.", path.c_str(),
                   MAX_XP_FILE_BYTES);
      return nullptr;
    }
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
  }
  return readXpSprite(bytes.data(), bytes.size());
}

namespace {

// Writes little-endian, the order readInt expects. The memcpy keeps the bits, so -1 becomes four
// 0xFF bytes.
void writeInt(std::vector<unsigned char> &out, std::int32_t value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  for (int i = 0; i < 4; i++)
    out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

void writeColor(std::vector<unsigned char> &out, CellColor color) {
  out.push_back(color.r);
  out.push_back(color.g);
  out.push_back(color.b);
}

// One frame's cells, column by column.
void writeLayer(std::vector<unsigned char> &out, const Frame &frame, CellColor plain,
                char transparency) {
  const std::string text = frame.getString();
  const std::vector<CellPaint> &colors = frame.getColors();
  writeInt(out, frame.getWidth());
  writeInt(out, frame.getHeight());
  // Walks x in the outer loop to match the column-by-column order that readLayerCells reads back.
  for (int x = 0; x < frame.getWidth(); x++) {
    for (int y = 0; y < frame.getHeight(); y++) {
      const std::size_t i = static_cast<std::size_t>(y) * frame.getWidth() + x;
      // A transparency of 0 means the sprite has none, so no cell is made transparent.
      if (transparency != 0 && text[i] == transparency) {
        writeInt(out, 0);
        writeColor(out, CellColor{});
        writeColor(out, XP_TRANSPARENT);
        continue;
      }
      const CellPaint paint = colors.empty() ? CellPaint() : colors[i];
      // The cast to unsigned char keeps bytes above 127 as codes 128 to 255 rather than negative
      // values.
      writeInt(out, static_cast<unsigned char>(text[i]));
      writeColor(out, paint.has_fg ? paint.fg : plain);
      writeColor(out, paint.has_bg ? paint.bg : CellColor{});
    }
  }
}

} // namespace

int writeXpFile(const std::string &path, const Sprite &sprite) {
  LogManager &log = LogManager::getInstance();
  if (sprite.getFrameCount() == 0 || sprite.getColor() == CUSTOM) {
    log.writeLog("writeXpFile(): Error! Sprite '%s' has no frames or a custom colour.",
                 sprite.getLabel().c_str());
    return -1;
  }
  for (int f = 0; f < sprite.getFrameCount(); f++) {
    const Frame frame = sprite.getFrame(f);
    // Checks every frame before writing, so that writeLayer can index text and colours by y x
    // width + x.
    const std::size_t cells = static_cast<std::size_t>(frame.getWidth()) * frame.getHeight();
    if (frame.getWidth() != sprite.getWidth() || frame.getHeight() != sprite.getHeight() ||
        cells == 0 || frame.getString().size() != cells) {
      log.writeLog("writeXpFile(): Error! Sprite '%s': frame %d is not a whole frame of the "
                   "sprite's size.",
                   sprite.getLabel().c_str(), f + 1);
      return -1;
    }
  }
  // Starts as white and is passed to colorToRGB with the sprite's colour; it is the foreground for
  // cells that have none.
  CellColor plain{255, 255, 255};
  colorToRGB(sprite.getColor(), plain.r, plain.g, plain.b);
  std::vector<unsigned char> bytes;
  writeInt(bytes, -1);
  writeInt(bytes, sprite.getFrameCount());
  for (int f = 0; f < sprite.getFrameCount(); f++)
    writeLayer(bytes, sprite.getFrame(f), plain, sprite.getTransparency());

  // Mode "wb9" writes gzip at zlib's highest compression level.
  gzFile file = gzopen(path.c_str(), "wb9");
  bool written =
      file != nullptr && gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                             static_cast<int>(bytes.size());
  // gzclose runs whenever the file was opened, and its result counts too, because buffered data is
  // only flushed on close.
  if (file != nullptr)
    written = gzclose(file) == Z_OK && written;
  if (!written) {
    log.writeLog("writeXpFile(): Error! Cannot write '%s'.", path.c_str());
    return -1;
  }
  return 0;
}

} // namespace zn

#else // no zlib: REXPaint images, which are gzip files, cannot be read or written

#include <zintar/core/LogManager.h>

namespace zn {

namespace {

// Each stub below logs this message and returns its failure value: null, or -1 for the writer.
void noZlib(const char *caller) {
  LogManager::getInstance().writeLog("%s: Error! This build of the engine has no zlib "
                                     "(ZN_WITH_ZLIB is OFF): REXPaint images are not supported.",
                                     caller);
}

} // namespace

std::unique_ptr<Sprite> readXpSprite(const unsigned char *, std::size_t) {
  noZlib("readXpSprite()");
  return nullptr;
}

std::unique_ptr<Sprite> readXpFile(const std::string &) {
  noZlib("readXpSprite()");
  return nullptr;
}

int writeXpFile(const std::string &, const Sprite &) {
  noZlib("writeXpFile()");
  return -1;
}

} // namespace zn

#endif
