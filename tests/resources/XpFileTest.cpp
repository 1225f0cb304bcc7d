// REXPaint images: reading them as sprites (cells column by column, layers as frames,
// transparent cells, limits and broken files), writing sprites back, and the two
// converter tools.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/TestPaths.h"
#include <zintar/core/LogManager.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/SpriteReader.h>
#include <zintar/resources/SpriteWriter.h>
#include <zintar/resources/XpFile.h>

using namespace zn;
using zn_test::readFile;

namespace {

// A cell with this background is read as transparent, as PinkBackgroundsAreTransparent checks.
const CellColor PINK{255, 0, 255};

// One cell as REXPaint stores it: a character code, then foreground and background colours.
struct XpCellSpec {
  std::uint32_t code;
  CellColor fg, bg;
};

// The uncompressed bytes of an image, built field by field.
struct XpBytes {
  std::string bytes;
  // Appends the value as 4 little-endian bytes. Negative values keep their two's-complement bits,
  // so -1 becomes four 0xff bytes. It returns *this so that calls can be chained.
  XpBytes &i32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; i++)
      bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    return *this;
  }
  // A cell takes 10 bytes: the 4-byte code, then the foreground's r, g, b, then the background's
  // r, g, b.
  XpBytes &cell(const XpCellSpec &c) {
    i32(static_cast<std::int32_t>(c.code));
    for (const CellColor &color : {c.fg, c.bg}) {
      bytes.push_back(static_cast<char>(color.r));
      bytes.push_back(static_cast<char>(color.g));
      bytes.push_back(static_cast<char>(color.b));
    }
    return *this;
  }
  // A layer given row by row (rows[y][x]), stored column by column as REXPaint does.
  XpBytes &layer(const std::vector<std::vector<XpCellSpec>> &rows) {
    // Expects at least one row, with every row as long as the first, because the width is taken
    // from rows[0].
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows[0].size());
    i32(width).i32(height);
    // x is the outer loop, so a 3 x 2 layer of rows "abc" and "def" is written as a, d, b, e, c,
    // f.
    for (int x = 0; x < width; x++)
      for (int y = 0; y < height; y++)
        cell(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    return *this;
  }
};

XpCellSpec opaque(char ch, CellColor fg, CellColor bg) {
  // The char goes through unsigned char so that bytes above 127, such as '\xdb', give codes 128 to
  // 255 rather than negative numbers.
  return XpCellSpec{static_cast<unsigned char>(ch), fg, bg};
}
XpCellSpec clear() {
  // A transparent cell has code 0, a black foreground and the pink background.
  return XpCellSpec{0, CellColor{}, PINK};
}

// The ASSERTs return from this helper only, not from the test that calls it, so a failed write
// shows up as a failure while the test goes on.
void writeGzip(const std::string &path, const std::string &bytes) {
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(static_cast<int>(bytes.size()),
            gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())));
  ASSERT_EQ(Z_OK, gzclose(file));
}

std::string gunzip(const std::string &path) {
  gzFile file = gzopen(path.c_str(), "rb");
  std::string bytes;
  char chunk[4096];
  int got = 0;
  // Reads 4096 bytes at a time until gzread returns 0 or an error; a file that cannot be opened
  // gives an empty string.
  while (file != nullptr && (got = gzread(file, chunk, sizeof(chunk))) > 0)
    bytes.append(chunk, static_cast<std::size_t>(got));
  if (file != nullptr)
    gzclose(file);
  return bytes;
}

// The picture of the check: 3 x 2, every cell its own colours.
const CellColor C1{10, 20, 30}, C2{40, 50, 60}, C3{70, 80, 90};
XpBytes threeByTwo() {
  XpBytes xp;
  // A header of version -1 and one layer, then the layer, whose rows read "abc" and "def".
  xp.i32(-1).i32(1).layer({{opaque('a', C1, C2), opaque('b', C2, C3), opaque('c', C3, C1)},
                           {opaque('d', C1, C3), opaque('e', C2, C1), opaque('f', C3, C2)}});
  return xp;
}

// Before each test it makes a fresh directory and log, turns on flushing so that logged() sees
// each line at once, and starts the resource manager.
class XpFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir = zn_test::makeTempDir();
    log_path = dir + "/test.log";
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    ASSERT_EQ(0, LogManager::getInstance().startUp());
    LogManager::getInstance().setFlush(true);
    ASSERT_EQ(0, ResourceManager::getInstance().startUp());
  }

  std::string path(const std::string &name) const { return dir + "/" + name; }
  // Writes the bytes gzipped as <label>.xp and loads that file under the same label; it returns
  // loadSprite's result.
  int load(const XpBytes &xp, const std::string &label = "art") {
    const std::string file = path(label + ".xp");
    writeGzip(file, xp.bytes);
    return ResourceManager::getInstance().loadSprite(file, label);
  }
  Sprite &sprite(const std::string &label = "art") {
    Sprite *p_sprite = ResourceManager::getInstance().getSprite(label);
    EXPECT_NE(nullptr, p_sprite);
    return *p_sprite;
  }
  bool logged(const std::string &text) const {
    return readFile(log_path).find(text) != std::string::npos;
  }

  std::string dir;
  std::string log_path;
};

} // namespace

TEST_F(XpFile, CellsStoredColumnByColumnReadAsRows) {
  ASSERT_EQ(0, load(threeByTwo()));
  const Sprite &art = sprite();
  EXPECT_EQ(3, art.getWidth());
  EXPECT_EQ(2, art.getHeight());
  ASSERT_EQ(1, art.getFrameCount());
  const Frame frame = art.getFrame(0);
  // The column order a, d, b, e, c, f on disk comes back as row order, and the colours below
  // follow that same row order.
  EXPECT_EQ("abcdef", frame.getString());
  const std::vector<std::pair<CellColor, CellColor>> expected = {{C1, C2}, {C2, C3}, {C3, C1},
                                                                 {C1, C3}, {C2, C1}, {C3, C2}};
  ASSERT_EQ(6u, frame.getColors().size());
  for (std::size_t i = 0; i < expected.size(); i++) {
    const CellPaint &paint = frame.getColors()[i];
    EXPECT_TRUE(paint.has_fg && paint.has_bg) << i;
    EXPECT_EQ(expected[i].first, paint.fg) << i;
    EXPECT_EQ(expected[i].second, paint.bg) << i;
  }
}

// Three layers of 2 x 1 cells, each filled with its own digit, must become frames 0, 1 and 2 in
// the order they were stored.
TEST_F(XpFile, LayersBecomeFramesInOrder) {
  XpBytes xp;
  xp.i32(-1).i32(3);
  for (char ch : {'1', '2', '3'})
    xp.layer({{opaque(ch, C1, C2), opaque(ch, C1, C2)}});
  ASSERT_EQ(0, load(xp));
  ASSERT_EQ(3, sprite().getFrameCount());
  EXPECT_EQ("11", sprite().getFrame(0).getString());
  EXPECT_EQ("22", sprite().getFrame(1).getString());
  EXPECT_EQ("33", sprite().getFrame(2).getString());
}

TEST_F(XpFile, PinkBackgroundsAreTransparent) {
  XpBytes xp;
  xp.i32(-1).i32(1).layer({{clear(), opaque('#', C1, C2), clear()}});
  ASSERT_EQ(0, load(xp));
  // The pink cells become the sprite's transparency character ' ', and they have no background
  // colour.
  EXPECT_EQ(' ', sprite().getTransparency());
  EXPECT_EQ(" # ", sprite().getFrame(0).getString());
  EXPECT_FALSE(sprite().getFrame(0).getColors()[0].has_bg);
  // A visible blank keeps its blank: the transparent cells get another byte.
  XpBytes with_blank;
  with_blank.i32(-1).i32(1).layer({{clear(), opaque(' ', C1, C2)}});
  ASSERT_EQ(0, load(with_blank, "blank"));
  const char transparency = sprite("blank").getTransparency();
  // This image has a visible blank, so ' ' cannot mark transparency and '\x01' is used instead.
  EXPECT_EQ('\x01', transparency);
  EXPECT_EQ(std::string("\x01 "), sprite("blank").getFrame(0).getString());
}

struct BadXp {
  const char *name;
  std::string bytes; // uncompressed, unless raw
  bool raw;          // written as it is, not gzipped
  const char *message;
};

// Gives Google Test the case's name to print when it shows a parameter.
void PrintTo(const BadXp &c, std::ostream *os) {
  *os << c.name;
}

class XpFileErrors : public XpFile, public ::testing::WithParamInterface<BadXp> {};

// Every case must fail to load and must log both its own message and the loader's not-loaded line.
// No sprite may be left behind.
TEST_P(XpFileErrors, AreRefusedWithOneLine) {
  const BadXp &c = GetParam();
  const std::string file = path("bad.xp");
  if (c.raw)
    ASSERT_TRUE(zn_test::writeFile(file, c.bytes));
  else
    writeGzip(file, c.bytes);
  EXPECT_EQ(-1, ResourceManager::getInstance().loadSprite(file, "bad"));
  EXPECT_TRUE(logged(c.message)) << readFile(log_path);
  EXPECT_TRUE(logged("ResourceManager::loadSprite(): Sprite 'bad' not loaded."));
  EXPECT_EQ(0, ResourceManager::getInstance().getSpriteCount());
}

namespace {

// count must not be larger than bytes.size().
std::string withoutLast(const std::string &bytes, std::size_t count) {
  return bytes.substr(0, bytes.size() - count);
}

// Gives the gzipped form of the bytes, made through a file, for cases that are written raw.
std::string gzipped(const std::string &bytes) {
  const std::string file = zn_test::makeTempDir() + "/g.xp";
  writeGzip(file, bytes);
  return readFile(file);
}

std::vector<BadXp> badCases() {
  const std::string good = threeByTwo().bytes;
  // Several messages are matched only by their start, as in "Version 0;" and "Image ends in".
  // TooManyCells asks for two 1000 x 1000 layers, which is 2,000,000 cells and more than the limit
  // in its message. The file holds no cells after the sizes, so the count is refused before any
  // cell is read.
  return {
      {"Empty", "", false, "Not a gzip file, or too short for a REXPaint image."},
      {"NotGzip", "plain text, not gzip", true,
       "Not a gzip file, or too short for a REXPaint image."},
      {"PositiveVersion", XpBytes().i32(1).i32(1).bytes, false,
       "Version 1; REXPaint images have a negative one."},
      {"ZeroVersion", XpBytes().i32(0).i32(1).bytes, false, "Version 0;"},
      {"NoLayers", XpBytes().i32(-1).i32(0).bytes, false, "0 layers, outside 1 to 1000."},
      {"TooManyLayers", XpBytes().i32(-1).i32(1001).bytes, false,
       "1001 layers, outside 1 to 1000."},
      {"ZeroWidth", XpBytes().i32(-1).i32(1).i32(0).i32(5).bytes, false,
       "Layer 1 is 0 x 5, outside 1 x 1 to 1000 x 1000."},
      {"NegativeHeight", XpBytes().i32(-1).i32(1).i32(3).i32(-2).bytes, false, "Layer 1 is 3 x -2"},
      {"TooWide", XpBytes().i32(-1).i32(1).i32(1001).i32(1).bytes, false, "Layer 1 is 1001 x 1"},
      // Sizes that pass alone but not together; nothing of the cells is there to read.
      {"TooManyCells", XpBytes().i32(-1).i32(2).i32(1000).i32(1000).bytes, false,
       "Error! More than 1333333 cells in the image."},
      {"TruncatedCells", withoutLast(good, 1), false, "Image ends in the cells of layer 1."},
      {"TruncatedSize", XpBytes().i32(-1).i32(1).i32(3).bytes, false,
       "Image ends in the size of layer 1."},
      {"TruncatedGzip", withoutLast(gzipped(good), 20), true,
       "readXpSprite(): Error! Image ends in"},
      {"LayersOfTwoSizes",
       XpBytes().i32(-1).i32(2).layer({{clear()}}).layer({{clear(), clear()}}).bytes, false,
       "Layer 2 is 2 x 1, layer 1 is 1 x 1."},
      {"CodeAbove255", XpBytes().i32(-1).i32(1).layer({{XpCellSpec{300, C1, C2}}}).bytes, false,
       "Code point 300 in layer 1 is not CP437."},
  };
}

} // namespace

// Each case is named after its name field, so the names must be valid test names.
INSTANTIATE_TEST_SUITE_P(Cases, XpFileErrors, ::testing::ValuesIn(badCases()),
                         [](const ::testing::TestParamInfo<BadXp> &info) {
                           return std::string(info.param.name);
                         });

TEST_F(XpFile, OversizedFilesAreRefusedBeforeTheyAreRead) {
  const std::string file = path("big.xp");
  {
    std::ofstream out(file, std::ios::binary);
    const std::string chunk(1 << 20, '\0');
    // The loop keeps writing 1 MiB chunks while the count written is at most MAX_XP_FILE_BYTES.
    // For the 33554432 bytes in the message that is 33 chunks, one chunk over the limit. The
    // stream closes at the end of the block, before the load.
    for (long long written = 0; written <= MAX_XP_FILE_BYTES; written += 1 << 20)
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  EXPECT_EQ(-1, ResourceManager::getInstance().loadSprite(file, "big"));
  EXPECT_TRUE(logged("readXpSprite(): Error! File '" + file + "' is larger than 33554432 bytes."));
  // A file that does not exist gets its own message rather than the size message.
  EXPECT_EQ(-1, ResourceManager::getInstance().loadSprite(path("missing.xp"), "missing"));
  EXPECT_TRUE(logged("readXpSprite(): Error! Cannot open file '" + path("missing.xp") + "'."));
}

TEST_F(XpFile, NameEndingIsMatchedInAnyCase) {
  const std::string file = path("UPPER.XP");
  writeGzip(file, threeByTwo().bytes);
  // The name ends in ".XP", and it still loads as an image.
  ASSERT_EQ(0, ResourceManager::getInstance().loadSprite(file, "upper"));
  EXPECT_EQ("abcdef", sprite("upper").getFrame(0).getString());
}

// Reads an image into a Sprite, writes the sprite as text, reads that text back, and writes it out
// as an image again. The result must equal the original bytes exactly. The image has transparent
// cells, a visible blank, a code above 127 and a second layer that is almost all transparent.
TEST_F(XpFile, ImageThroughTextSpriteAndBackKeepsEveryCell) {
  XpBytes original;
  original.i32(-1).i32(2);
  original.layer({{opaque('a', C1, C2), clear(), opaque(' ', C3, C1)},
                  {clear(), opaque('\xdb', C2, C3), opaque('z', C1, C1)}});
  original.layer({{clear(), clear(), clear()}, {opaque('q', C3, C2), clear(), clear()}});
  const std::string source = path("in.xp");
  writeGzip(source, original.bytes);

  std::unique_ptr<Sprite> read = readXpFile(source);
  ASSERT_NE(nullptr, read);
  std::ostringstream text;
  ASSERT_EQ(0, writeSprite(text, *read));
  std::istringstream text_in(text.str());
  std::unique_ptr<Sprite> from_text = SpriteReader(text_in).readSprite();
  ASSERT_NE(nullptr, from_text) << text.str();
  const std::string back = path("back.xp");
  ASSERT_EQ(0, writeXpFile(back, *from_text));
  EXPECT_EQ(original.bytes, gunzip(back));
}

// The sprite has no colours per cell, so each opaque cell gets the sprite's colour in front and a
// black background. The '.' transparency becomes a pink clear cell.
TEST_F(XpFile, PlainSpritesTakeTheSpriteColourAndABlackBackground) {
  Sprite plain(1);
  plain.setWidth(2);
  plain.setHeight(1);
  plain.setColor(RED);
  plain.setTransparency('.');
  ASSERT_EQ(0, plain.addFrame(Frame(2, 1, "x.")));
  const std::string file = path("plain.xp");
  ASSERT_EQ(0, writeXpFile(file, plain));
  CellColor red{};
  colorToRGB(RED, red.r, red.g, red.b);
  XpBytes expected;
  expected.i32(-1).i32(1).layer({{opaque('x', red, CellColor{}), clear()}});
  EXPECT_EQ(expected.bytes, gunzip(file));
}

// Three refusals: a sprite with no frames, a frame shorter than width x height (2 characters for 3
// cells), and a path in a folder that does not exist.
TEST_F(XpFile, WriterRefusesSpritesItCannotWrite) {
  Sprite empty(1);
  empty.setLabel("empty");
  EXPECT_EQ(-1, writeXpFile(path("empty.xp"), empty));
  EXPECT_TRUE(logged("writeXpFile(): Error! Sprite 'empty' has no frames or a custom colour."));
  Sprite short_frame(1);
  short_frame.setLabel("short");
  short_frame.setWidth(3);
  short_frame.setHeight(1);
  ASSERT_EQ(0, short_frame.addFrame(Frame(3, 1, "ab")));
  EXPECT_EQ(-1, writeXpFile(path("short.xp"), short_frame));
  EXPECT_TRUE(logged("Sprite 'short': frame 1 is not a whole frame of the sprite's size."));
  Sprite fine(1);
  fine.setWidth(1);
  fine.setHeight(1);
  ASSERT_EQ(0, fine.addFrame(Frame(1, 1, "x")));
  EXPECT_EQ(-1, writeXpFile(dir + "/no/such/folder/x.xp", fine));
  EXPECT_TRUE(logged("writeXpFile(): Error! Cannot write '" + dir + "/no/such/folder/x.xp'."));
}

// The installed converters, run as programs on a 3 x 2 image made here.
TEST_F(XpFile, ConverterToolsRoundTripAnImage) {
  const std::string xp2sprite = zn_test::binaryDir() + "/zintar-xp2sprite";
  const std::string sprite2xp = zn_test::binaryDir() + "/zintar-sprite2xp";
  // Skips the test when either program has not been built into the binary directory.
  if (!std::ifstream(xp2sprite).good() || !std::ifstream(sprite2xp).good())
    GTEST_SKIP() << "the tools are not built (ZN_BUILD_TOOLS=OFF)";
  const std::string image = path("picture.xp");
  writeGzip(image, threeByTwo().bytes);
  const std::string text = path("picture.txt");
  // std::system returns 0 when the program exits with status 0.
  ASSERT_EQ(0, std::system((xp2sprite + " " + image + " " + text).c_str()));
  const std::string written = readFile(text);
  // The written text lists the image's cells as rows, "abc" then "def".
  EXPECT_NE(std::string::npos, written.find("<BODY>\nabc\ndef\n")) << written;
  const std::string back = path("back.xp");
  ASSERT_EQ(0, std::system((sprite2xp + " " + text + " " + back).c_str()));
  // Turning the text back into an image gives the original bytes again.
  EXPECT_EQ(threeByTwo().bytes, gunzip(back));
  // Wrong usage and a broken input fail with their own status.
  EXPECT_EQ(2, WEXITSTATUS(std::system((xp2sprite + " 2>/dev/null").c_str())));
  // Giving each tool a file of the other kind exits with 1; stderr is thrown away.
  EXPECT_EQ(1, WEXITSTATUS(std::system(
                   (xp2sprite + " " + text + " " + path("x.txt") + " 2>/dev/null").c_str())));
  EXPECT_EQ(1, WEXITSTATUS(std::system(
                   (sprite2xp + " " + image + " " + path("x.xp") + " 2>/dev/null").c_str())));
}
