/*
 * Fills the resource manager's sprite table with MAX_SPRITES copies of a one-cell text sprite and
 * checks that one more load is refused. It then unloads every sprite and checks that the labels
 * are gone and the manager is still started. Finally it checks that the whole table can be filled
 * again under the same labels. The fixture starts the log and the resource manager and writes the
 * sprite file before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/TestPaths.h"
#include <zintar/core/LogManager.h>
#include <zintar/resources/ResourceManager.h>

using zn::ResourceManager;

namespace {

// A text sprite of one frame, 1 x 1, whose single cell is 'x'.
const char *const ONE_CELL = "<HEADER>\nframes 1\nwidth 1\nheight 1\n</HEADER>\n"
                             "<BODY>\nx\nend\n</BODY>\n<FOOTER>\nversion 1\n</FOOTER>\n";

class SpriteUnload : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string dir = zn_test::makeTempDir();
    setenv("ZINTAR_LOG", (dir + "/test.log").c_str(), 1);
    ASSERT_EQ(0, zn::LogManager::getInstance().startUp());
    ASSERT_EQ(0, resources().startUp());
    path = dir + "/one.txt";
    ASSERT_TRUE(zn_test::writeFile(path, ONE_CELL));
  }
  ResourceManager &resources() { return ResourceManager::getInstance(); }
  std::string path;
};

} // namespace

TEST_F(SpriteUnload, ForgetsEverySpriteAndFreesTheTableUpToTheLimit) {
  for (int i = 0; i < zn::MAX_SPRITES; i++)
    ASSERT_EQ(0, resources().loadSprite(path, "s" + std::to_string(i)));
  // The table is full, so this load returns -1 whatever the label.
  ASSERT_EQ(-1, resources().loadSprite(path, "one-too-many"));

  resources().unloadAllSprites();

  EXPECT_EQ(0, resources().getSpriteCount());
  EXPECT_EQ(nullptr, resources().getSprite("s0"));
  EXPECT_EQ(nullptr, resources().getSprite("s999"));
  EXPECT_TRUE(resources().isStarted());
  // The labels can be used again and the full table is available once more.
  for (int i = 0; i < zn::MAX_SPRITES; i++)
    ASSERT_EQ(0, resources().loadSprite(path, "s" + std::to_string(i)));
  ASSERT_NE(nullptr, resources().getSprite("s0"));
  // A width of 1 shows that the sprite really was read again from the file.
  EXPECT_EQ(1, resources().getSprite("s0")->getWidth());
}
