/*
 * Checks that loadSprite refuses oversized sprite files without holding them in memory. Each
 * OversizedCase writes a file of at least FILE_BYTES through its write function, and the test
 * loads it. The test compares the process's peak resident memory before and after the load against
 * MOST_GROWTH_KIB, then looks for the case's messages in the log. Files are streamed to disk in
 * chunks of about 1 MiB and removed in TearDown. Two unparameterised tests check the other side:
 * the largest sprite the limits allow loads, and every .txt file under the source tree's
 * torvsprites directory loads.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include <zintar/core/LogManager.h>
#include <zintar/resources/ResourceManager.h>

using namespace zn;
using zn_test::makeTempDir;
using zn_test::readFile;

namespace {

// Each oversized file is larger than the memory the reader may use for it, so a reader
// that held the file would fail the check.
const long long FILE_BYTES = 80LL << 20;
// 64 << 10 KiB is 64 MiB, below the 80 MiB files. peakKiB reports a peak, so growth counts only
// memory beyond the highest point the process had already reached.
const long long MOST_GROWTH_KIB = 64 << 10;

// The process's peak resident memory so far, in KiB.
long long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void writeLines(std::ostream &out, const std::vector<std::string> &lines) {
  for (const std::string &line : lines)
    out << line << '\n';
}

// Writes piece over and over until about `bytes` bytes are written, a chunk at a time,
// so that the test itself never holds the file.
void repeat(std::ostream &out, const std::string &piece, long long bytes) {
  // The chunk is piece repeated until it reaches 1 MiB (1 << 20 bytes). "a\n" fills exactly 1 MiB,
  // while a 1000x1000 frame of 1,001,004 bytes needs two copies. Whole chunks are written until at
  // least bytes are out, so the file is never shorter than asked, which the ASSERT_GE in the test
  // relies on.
  std::string chunk;
  while (chunk.size() < (1u << 20))
    chunk += piece;
  for (long long written = 0; written < bytes; written += static_cast<long long>(chunk.size()))
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

std::vector<std::string> header(int frames, int width, int height) {
  return {"<HEADER>", "frames " + std::to_string(frames), "width " + std::to_string(width),
          "height " + std::to_string(height), "</HEADER>"};
}

// One valid frame of the given size: rows of 'x' and an "end" line.
std::string frameText(int width, int height) {
  // frameText(1000, 4) is four 1000-character rows plus "end": 4 x 1001 + 4 = 4008 bytes.
  std::string text;
  for (int row = 0; row < height; row++)
    text += std::string(static_cast<std::size_t>(width), 'x') + "\n";
  return text + "end\n";
}

// write streams the case's whole file to the given stream. Each of messages must appear somewhere
// in the log, in any order.
struct OversizedCase {
  const char *name;
  void (*write)(std::ostream &out);
  std::vector<std::string> messages;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const OversizedCase &c, std::ostream *os) {
  *os << c.name;
}

const OversizedCase OVERSIZED_CASES[] = {
    {"ManyShortHeaderLines",
     [](std::ostream &out) {
       writeLines(out, {"<HEADER>"});
       repeat(out, "a\n", FILE_BYTES);
     },
     {"readData(): Error! More than 64 lines in HEADER; stopped reading."}},
    {"HugeHeaderLine",
     [](std::ostream &out) {
       writeLines(out, {"<HEADER>", "frames 1"});
       repeat(out, "x", FILE_BYTES);
     },
     {"getLine(): Error! Line longer than 65536 characters."}},
    {"HugeSizeProduct",
     [](std::ostream &out) {
       writeLines(out, header(1000, 1000, 1000));
       writeLines(out, {"<BODY>"});
       repeat(out, frameText(1000, 1000), FILE_BYTES);
     },
     {"ResourceManager::loadSprite(): Error! Sprite of 1000000000 characters (frames x width x "
      "height), above the limit of 4000000."}},
    {"ManyShortBodyLines",
     [](std::ostream &out) {
       writeLines(out, header(1000, 1, 1));
       writeLines(out, {"<BODY>"});
       repeat(out, "a\nend\n", FILE_BYTES);
     },
     {"ResourceManager::loadSprite(): Error! BODY longer than the header allows; stopped "
      "reading at line 2071."}},
    {"HugeBodyOfTheLargestSprite",
     [](std::ostream &out) {
       writeLines(out, header(1000, 1000, 4));
       writeLines(out, {"<BODY>"});
       repeat(out, frameText(1000, 4), FILE_BYTES);
     },
     {"ResourceManager::loadSprite(): Error! BODY longer than the header allows; stopped "
      "reading at line 5071."}},
    {"OverlongBodyLine",
     [](std::ostream &out) {
       writeLines(out, header(1, 3, 2));
       writeLines(out, {"<BODY>"});
       repeat(out, "x", FILE_BYTES);
     },
     {"getLine(): Error! Line longer than 65536 characters."}},
    {"LongRowsWithinTheLineLimit",
     [](std::ostream &out) {
       writeLines(out, header(1000, 1, 1000));
       writeLines(out, {"<BODY>"});
       repeat(out, std::string(60000, 'x') + "\n", FILE_BYTES);
     },
     {"\tError! Line 7: Line length is 60000 (frame width is 1)."}},
};

class SpriteLimits : public ::testing::TestWithParam<OversizedCase> {
protected:
  void SetUp() override {
    dir = makeTempDir();
    log_path = dir + "/test.log";
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    ASSERT_EQ(0, LogManager::getInstance().startUp());
    LogManager::getInstance().setFlush(true);
    ASSERT_EQ(0, ResourceManager::getInstance().startUp());
  }
  // Removes the big file even when the test body failed an assertion, since gtest still runs
  // TearDown.
  void TearDown() override {
    if (!sprite_path.empty())
      std::remove(sprite_path.c_str());
  }

  std::string dir;
  std::string log_path;
  std::string sprite_path;
};

} // namespace

TEST_P(SpriteLimits, OversizedFileIsRefusedWithinBoundedMemory) {
  const OversizedCase &c = GetParam();
  sprite_path = dir + "/oversized.txt";
  {
    // The block closes the stream, flushing it, before file_size measures the file.
    std::ofstream out(sprite_path, std::ios::binary);
    c.write(out);
    ASSERT_TRUE(out.good());
  }
  ASSERT_GE(static_cast<long long>(std::filesystem::file_size(sprite_path)), FILE_BYTES);

  // The file is already written, so the writing's chunks are counted in before, and only the
  // load's extra memory counts in growth.
  const long long before = peakKiB();
  EXPECT_EQ(-1, ResourceManager::getInstance().loadSprite(sprite_path, "big"));
  const long long growth = peakKiB() - before;

  EXPECT_LT(growth, MOST_GROWTH_KIB) << "peak memory grew by " << growth << " KiB";
  EXPECT_EQ(0, ResourceManager::getInstance().getSpriteCount());
  const std::string log = readFile(log_path);
  for (const std::string &message : c.messages)
    EXPECT_NE(std::string::npos, log.find(message)) << "missing: " << message;
  EXPECT_NE(std::string::npos, log.find("ResourceManager::loadSprite(): Sprite 'big' not loaded."));
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteLimits, ::testing::ValuesIn(OVERSIZED_CASES),
                         [](const ::testing::TestParamInfo<OversizedCase> &info) {
                           return std::string(info.param.name);
                         });

TEST(SpriteLimitsValid, LargestAllowedSpriteLoads) {
  // 1000 frames of 1000 x 4: exactly the limit of 4,000,000 characters.
  const std::string dir = makeTempDir();
  setenv("ZINTAR_LOG", (dir + "/test.log").c_str(), 1);
  ASSERT_EQ(0, LogManager::getInstance().startUp());
  ASSERT_EQ(0, ResourceManager::getInstance().startUp());
  const std::string path = dir + "/largest.txt";
  {
    std::ofstream out(path, std::ios::binary);
    writeLines(out, header(1000, 1000, 4));
    writeLines(out, {"<BODY>"});
    const std::string frame = frameText(1000, 4);
    // 1000 frames of 4 rows and an end line give 5000 body lines, the full body that
    // HugeBodyOfTheLargestSprite runs past.
    for (int n = 0; n < 1000; n++)
      out << frame;
    writeLines(out, {"</BODY>", "<FOOTER>", "version 1", "</FOOTER>"});
  }
  ASSERT_EQ(0, ResourceManager::getInstance().loadSprite(path, "largest"));
  Sprite *p_sprite = ResourceManager::getInstance().getSprite("largest");
  ASSERT_NE(nullptr, p_sprite);
  EXPECT_EQ(1000, p_sprite->getFrameCount());
  // Frame 999 is the last one; its four 1000-character rows, joined, give 4000 x's.
  EXPECT_EQ(std::string(4000, 'x'), p_sprite->getFrame(999).getString());
  std::remove(path.c_str());
}

TEST(SpriteLimitsValid, EveryGameSpriteLoads) {
  const std::string dir = makeTempDir();
  setenv("ZINTAR_LOG", (dir + "/test.log").c_str(), 1);
  ASSERT_EQ(0, LogManager::getInstance().startUp());
  ASSERT_EQ(0, ResourceManager::getInstance().startUp());
  int files = 0;
  // Each .txt file found is labelled by its stem. The sprite count must then equal the number of
  // files loaded, and at least 40 files must be found.
  for (const auto &entry :
       std::filesystem::recursive_directory_iterator(zn_test::sourceDir() + "/torvsprites")) {
    if (entry.path().extension() != ".txt")
      continue;
    files++;
    EXPECT_EQ(0, ResourceManager::getInstance().loadSprite(entry.path().string(),
                                                           entry.path().stem().string()))
        << entry.path();
  }
  EXPECT_GE(files, 40);
  EXPECT_EQ(files, ResourceManager::getInstance().getSpriteCount());
}
