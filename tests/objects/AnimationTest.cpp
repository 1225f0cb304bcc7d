/*
 * Tests Animation, which steps through a Sprite's frames as it is drawn and reads and writes its
 * state as text. fillSprite builds small sprites whose frames each hold one distinct character,
 * and framesShown records the index current before each draw, so a run of draws becomes a list of
 * indices to compare. The deserialize fixture sends the log to a temporary file and starts the
 * ResourceManager with one sprite file loaded under two labels. The window test draws into a real
 * display and counts red pixels in one character cell.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/objects/Animation.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/Sprite.h>

using namespace zn;

namespace {

// A sprite of `frames` 1 x 1 frames showing '0', '1', ...
void fillSprite(Sprite &sprite, int frames, int slowdown) {
  sprite.setWidth(1);
  sprite.setHeight(1);
  sprite.setSlowdown(slowdown);
  for (int i = 0; i < frames; i++)
    sprite.addFrame(Frame(1, 1, std::string(1, static_cast<char>('0' + i))));
}

// The frame index shown by each of `draws` draws (the index current before each draw).
std::vector<int> framesShown(Animation &animation, int draws) {
  std::vector<int> shown;
  for (int i = 0; i < draws; i++) {
    // The index is taken before the draw, so the first entry is the starting index and the last
    // draw's advance shows only in getIndex afterwards.
    shown.push_back(animation.getIndex());
    animation.draw(Vector(5, 5));
  }
  return shown;
}

std::string startLog() {
  std::string log_path = zn_test::makeTempDir() + "/test.log";
  // The log path is set before startUp, and the deserialize tests later read that file for
  // warnings.
  setenv("ZINTAR_LOG", log_path.c_str(), 1);
  LogManager::getInstance().startUp();
  // Flushing makes each written line readable from the file at once.
  LogManager::getInstance().setFlush(true);
  return log_path;
}

} // namespace

TEST(Animation, NewAnimationDefaults) {
  Animation animation;
  EXPECT_EQ(nullptr, animation.getSprite());
  EXPECT_EQ(0, animation.getIndex());
  EXPECT_EQ(0, animation.getSlowdownCount());
  EXPECT_EQ("", animation.getName());
  EXPECT_TRUE(animation.isModified());
  // With no sprite, draw still returns 0 and leaves the slowdown count at 0.
  EXPECT_EQ(0, animation.draw(Vector(1, 1)));
  EXPECT_EQ(0, animation.getSlowdownCount());
}

TEST(Animation, SlowdownPacesFrames) {
  struct Case {
    int frames, slowdown, draws;
    std::vector<int> shown;
    int index_after, count_after;
  };
  // For 3 frames and slowdown 2, each frame is shown for two draws: 0,0,1,1,2,2,0; after the
  // seventh draw the count is 1 and the index is still 0. Slowdown 0 paces like slowdown 1, and a
  // one-frame sprite stays on index 0 with count 0.
  const Case cases[] = {
      {3, 2, 7, {0, 0, 1, 1, 2, 2, 0}, 0, 1},
      {3, 1, 4, {0, 1, 2, 0}, 1, 0},
      {3, 0, 4, {0, 1, 2, 0}, 1, 0},
      {2, 3, 7, {0, 0, 0, 1, 1, 1, 0}, 0, 1},
      {1, 1, 3, {0, 0, 0}, 0, 0},
  };
  for (const Case &c : cases) {
    Sprite sprite(c.frames);
    fillSprite(sprite, c.frames, c.slowdown);
    Animation animation;
    animation.setSprite(&sprite);
    EXPECT_EQ(c.shown, framesShown(animation, c.draws)) << "slowdown " << c.slowdown;
    EXPECT_EQ(c.index_after, animation.getIndex());
    EXPECT_EQ(c.count_after, animation.getSlowdownCount());
  }
}

TEST(Animation, FrozenAnimationStaysOnItsFrame) {
  Sprite sprite(3);
  fillSprite(sprite, 3, 1);
  Animation animation;
  animation.setSprite(&sprite);
  animation.setIndex(1);
  // A count of -1 freezes the animation: draws neither advance the index nor change the count.
  animation.setSlowdownCount(-1);
  EXPECT_EQ(std::vector<int>({1, 1, 1, 1}), framesShown(animation, 4));
  EXPECT_EQ(1, animation.getIndex());
  EXPECT_EQ(-1, animation.getSlowdownCount());
}

TEST(Animation, IndexBeyondFramesDrawsNothingAndWraps) {
  Sprite sprite(2);
  fillSprite(sprite, 2, 1);
  Animation animation;
  animation.setSprite(&sprite);
  // Index 7 is past the two frames, so the draw shows nothing, returns 0 and wraps the index to 0.
  animation.setIndex(7);
  EXPECT_EQ(0, animation.draw(Vector(1, 1)));
  EXPECT_EQ(0, animation.getIndex());
}

TEST(Animation, SetSpriteResetsIndexAndTakesLabel) {
  Sprite first(3), second(3);
  fillSprite(first, 3, 1);
  fillSprite(second, 3, 1);
  first.setLabel("first");
  second.setLabel("second");
  Animation animation;
  animation.setSprite(&first);
  animation.setIndex(2);
  animation.setSprite(&second);
  EXPECT_EQ(0, animation.getIndex());
  EXPECT_EQ("second", animation.getName());
  EXPECT_EQ(&second, animation.getSprite());

  animation.setIndex(2);
  // Clearing the sprite resets the index but keeps the name taken from the previous sprite.
  animation.setSprite(nullptr);
  EXPECT_EQ(nullptr, animation.getSprite());
  EXPECT_EQ(0, animation.getIndex());
  EXPECT_EQ("second", animation.getName());
}

TEST(Animation, BoxFollowsSpriteSize) {
  Animation animation;
  // With no sprite the box is 0.99 wide and high, with its corner at -0.5, -0.5, so it is centred
  // on the origin.
  Box box = animation.getBox();
  EXPECT_FLOAT_EQ(-0.5f, box.getCorner().getX());
  EXPECT_FLOAT_EQ(-0.5f, box.getCorner().getY());
  EXPECT_FLOAT_EQ(0.99f, box.getHorizontal());
  EXPECT_FLOAT_EQ(0.99f, box.getVertical());

  Sprite sprite(1);
  sprite.setWidth(47);
  sprite.setHeight(8);
  animation.setSprite(&sprite);
  box = animation.getBox();
  // The corner is minus half the sprite's size: 47 x 8 gives -23.5, -4.
  EXPECT_FLOAT_EQ(-23.5f, box.getCorner().getX());
  EXPECT_FLOAT_EQ(-4.0f, box.getCorner().getY());
  EXPECT_FLOAT_EQ(47.0f, box.getHorizontal());
  EXPECT_FLOAT_EQ(8.0f, box.getVertical());

  // The box is read from the sprite at each call, so later size changes show without setting the
  // sprite again.
  sprite.setWidth(3);
  sprite.setHeight(2);
  box = animation.getBox();
  EXPECT_FLOAT_EQ(-1.5f, box.getCorner().getX());
  EXPECT_FLOAT_EQ(-1.0f, box.getCorner().getY());
}

TEST(AnimationSerialize, SelectionAndModifiedFlag) {
  Sprite sprite(3);
  fillSprite(sprite, 3, 2);
  sprite.setLabel("bat");
  Animation animation;
  animation.setSprite(&sprite);
  animation.setIndex(2);
  animation.setSlowdownCount(-1);

  const std::string all = "sprite_name:bat,sprite_index:2,sprite_slowdown_count:-1,";
  // Serializing with "ALL" writes every item and clears the modified flag; the later calls show
  // that, once the flag is clear, "" and "POSITION," write nothing, "POSITION,ANIMATION," still
  // writes everything, and "ANIMATION" without a comma writes nothing.
  EXPECT_EQ(all, animation.serialize("ALL"));
  EXPECT_FALSE(animation.isModified());
  EXPECT_EQ("", animation.serialize(""));
  EXPECT_EQ("", animation.serialize("POSITION,"));
  EXPECT_EQ(all, animation.serialize("POSITION,ANIMATION,"));
  EXPECT_EQ("", animation.serialize("ANIMATION"));

  // Setting a value it already has changes nothing; a new value marks it.
  animation.setIndex(2);
  EXPECT_FALSE(animation.isModified());
  animation.setIndex(0);
  EXPECT_TRUE(animation.isModified());
  EXPECT_EQ("sprite_name:bat,sprite_index:0,sprite_slowdown_count:-1,", animation.serialize(""));

  // Every draw of an animation that is not frozen marks it.
  animation.setSlowdownCount(0);
  animation.serialize("");
  animation.draw(Vector(1, 1));
  EXPECT_TRUE(animation.isModified());
}

class AnimationDeserialize : public ::testing::Test {
protected:
  void SetUp() override {
    log_path = startLog();
    ASSERT_EQ(0, ResourceManager::getInstance().startUp());
    std::string dir = zn_test::makeTempDir();
    // Three 1 x 1 frames with slowdown 2; loading the same file as "bat" and "skull" gives two
    // sprites, so a deserialize that switches sprite can be seen in the pointer.
    const std::string sprite_text = "<HEADER>\nframes 3\nwidth 1\nheight 1\nslowdown 2\n"
                                    "</HEADER>\n<BODY>\na\nend\nb\nend\nc\nend\n</BODY>\n"
                                    "<FOOTER>\nversion 1\n</FOOTER>\n";
    ASSERT_TRUE(zn_test::writeFile(dir + "/s.txt", sprite_text));
    ASSERT_EQ(0, ResourceManager::getInstance().loadSprite(dir + "/s.txt", "bat"));
    ASSERT_EQ(0, ResourceManager::getInstance().loadSprite(dir + "/s.txt", "skull"));
  }
  std::string log_path;
};

TEST_F(AnimationDeserialize, KnownSpriteThenIndexAndCount) {
  Animation animation;
  animation.setSprite(ResourceManager::getInstance().getSprite("bat"));
  // Clearing the modified flag first shows that deserialize itself sets it.
  animation.serialize("ALL");
  EXPECT_EQ(0, animation.deserialize("sprite_name:skull,sprite_index:2,sprite_slowdown_count:1,"));
  EXPECT_EQ(ResourceManager::getInstance().getSprite("skull"), animation.getSprite());
  EXPECT_EQ("skull", animation.getName());
  EXPECT_EQ(2, animation.getIndex());
  EXPECT_EQ(1, animation.getSlowdownCount());
  EXPECT_TRUE(animation.isModified());

  // Round trip: what one animation writes another reads back.
  Animation copy;
  copy.deserialize(animation.serialize("ALL"));
  EXPECT_EQ(animation.getSprite(), copy.getSprite());
  EXPECT_EQ(2, copy.getIndex());
  EXPECT_EQ(1, copy.getSlowdownCount());
}

TEST_F(AnimationDeserialize, UnknownSpriteKeepsOldOneButTakesName) {
  Animation animation;
  Sprite *p_bat = ResourceManager::getInstance().getSprite("bat");
  animation.setSprite(p_bat);
  // "ghost" is not loaded, so the sprite stays "bat" while the name changes, and a warning is
  // written to the log.
  animation.deserialize("sprite_name:ghost,");
  EXPECT_EQ(p_bat, animation.getSprite());
  EXPECT_EQ("ghost", animation.getName());
  EXPECT_EQ("sprite_name:ghost,sprite_index:0,sprite_slowdown_count:0,",
            animation.serialize("ALL"));
  EXPECT_NE(std::string::npos,
            zn_test::readFile(log_path).find("Animation::Match(): Sprite 'ghost' not found"));
}

TEST_F(AnimationDeserialize, AbsentKeysAreSkipped) {
  Animation animation;
  animation.setSprite(ResourceManager::getInstance().getSprite("bat"));
  animation.setIndex(1);
  animation.serialize("ALL");
  // Keys that are not animation items leave the animation unchanged and unmodified.
  EXPECT_EQ(0, animation.deserialize("pos-x:3,pos-y:4,"));
  EXPECT_EQ(1, animation.getIndex());
  EXPECT_EQ("bat", animation.getName());
  EXPECT_FALSE(animation.isModified());
  // Values are taken as they come, with the C conversion rules.
  animation.deserialize("sprite_index:12abc,sprite_slowdown_count:x,");
  EXPECT_EQ(12, animation.getIndex());
  EXPECT_EQ(0, animation.getSlowdownCount());
}

TEST(AnimationWindow, DrawsTheCurrentFrameOfItsSprite) {
  // The test needs a real window, so it is skipped when no X display is present.
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  ASSERT_EQ(0, zn_test::startDisplay(""));
  Sprite sprite(2);
  sprite.setWidth(1);
  sprite.setHeight(1);
  sprite.setColor(RED);
  sprite.setSlowdown(1);
  // '.' is the transparent character, so the second frame, which holds only '.', draws nothing
  // visible.
  sprite.setTransparency('.');
  sprite.addFrame(Frame(1, 1, "M"));
  sprite.addFrame(Frame(1, 1, "."));
  Animation animation;
  animation.setSprite(&sprite);
  DisplayManager &display = DisplayManager::getInstance();

  ASSERT_EQ(0, animation.draw(Vector(10, 10)));
  sf::Image image = zn_test::captureWindow();
  // More than ten red pixels in cell 10, 10 show that the 'M' of the first frame was drawn.
  EXPECT_GT(zn_test::countPixels(image, zn_test::cellRect(10, 10), zn_test::isRed), 10);

  // Second frame is the transparent one: the next frame shows nothing there.
  display.swapBuffers();
  ASSERT_EQ(0, animation.draw(Vector(10, 10)));
  image = zn_test::captureWindow();
  EXPECT_EQ(0, zn_test::countPixels(image, zn_test::cellRect(10, 10), zn_test::isRed));
}
