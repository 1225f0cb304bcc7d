/*
 * Tests the splash screen's two parts: the sliding lettering, and the figure that flies up to it
 * and perches. Sprite tests check the generated art. The SplashRun fixture starts a headless
 * engine from a configuration file, then either builds one part directly or runs splash() to its
 * end. An Observer, created before splash() so that it handles each step before the parts do,
 * snapshots both parts at every step, and the timeline test reads those snapshots back. Other
 * tests end the splash early by a key press, by game over, or by a real key on an X display.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include "support/XInput.h"
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/InputManager.h>
#include <zintar/display/WindowRenderer.h>
#include <zintar/effects/Splash.h>
#include <zintar/effects/SplashZintar.h>
#include <zintar/objects/Object.h>
#include <zintar/resources/Frame.h>
#include <zintar/resources/Sprite.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

// What the splash's two objects looked like when a step began.
struct Snapshot {
  int step;
  // Stays false, with the lettering fields below at their defaults, while no "Splash" object
  // exists.
  bool has_lettering = false;
  Vector lettering_pos;
  Vector lettering_velocity;
  // Index of the lettering's current animation frame; -1 means no lettering was found.
  int lettering_frame = -1;
  bool has_figure = false;
  Vector figure_pos;
  Vector figure_velocity;
  Vector figure_target;
  // Box width: 11 while the figure uses its flying sprite, 9 once it perches.
  float figure_width = 0;
};

Object *firstOfType(const std::string &type) {
  const ObjectList list = WorldManager::getInstance().objectsOfType(type);
  ObjectListIterator li(&list);
  li.first();
  // Null when no object of that type is in the world; otherwise the first one the iterator yields.
  return li.isDone() ? nullptr : li.currentObject();
}

// Registered for steps before the splash starts, so it sees every step first.
class Observer : public Object {
public:
  Observer() {
    setSolidness(SPECTRAL);
    registerInterest(STEP_EVENT);
  }

  // Non-step events get 0 and leave no snapshot.
  int eventHandler(const Event *p_e) override {
    const auto *p_step = dynamic_cast<const EventStep *>(p_e);
    if (p_step == nullptr)
      return 0;
    Snapshot shot;
    shot.step = p_step->getStepCount();
    if (Object *p_lettering = firstOfType("Splash")) {
      shot.has_lettering = true;
      shot.lettering_pos = p_lettering->getPosition();
      shot.lettering_velocity = p_lettering->getVelocity();
      shot.lettering_frame = p_lettering->getAnimation().getIndex();
    }
    // The cast is needed for getTarget, which plain Object lacks; it yields null when no figure
    // exists.
    if (auto *p_figure = dynamic_cast<SplashZintar *>(firstOfType("SplashZintar"))) {
      shot.has_figure = true;
      shot.figure_pos = p_figure->getPosition();
      shot.figure_velocity = p_figure->getVelocity();
      shot.figure_target = p_figure->getTarget();
      shot.figure_width = p_figure->getBox().getHorizontal();
    }
    shots.push_back(shot);
    // Runs after the snapshot is stored, so a callback that sends events acts within the same
    // step's frame.
    if (on_step)
      on_step(shot.step);
    return 1;
  }

  std::vector<Snapshot> shots;
  std::function<void(int)> on_step;
};

// The engine started headless from a configuration file, on a fake clock.
class SplashRun : public ::testing::Test {
protected:
  // Each call makes a fresh temp folder, and the configuration is written there before startUp so
  // the game manager reads it.
  void start(const std::string &config) {
    dir = zn_test::useTempLogAndConfig();
    ASSERT_TRUE(zn_test::writeFile(dir + "/zn-config.txt", config));
    ASSERT_EQ(0, GameManager::getInstance().startUp());
    LogManager::getInstance().setFlush(true);
  }

  std::string log() const { return zn_test::readFile(dir + "/test.log"); }

  std::string dir;
  zn_test::FakeTimeSource time;
};

// True only when every character is a line-drawing mark or a space; an empty string also passes,
// so each frame is separately checked not to be blank.
bool onlyLineArt(const std::string &text) {
  return text.find_first_not_of("/\\_|,`'() ") == std::string::npos;
}

TEST(SplashSprites, LetteringIsTwoGreenFramesOfLineArt) {
  std::unique_ptr<Sprite> p_sprite(makeSplashSprite());
  EXPECT_EQ("splash", p_sprite->getLabel());
  EXPECT_EQ(47, p_sprite->getWidth());
  EXPECT_EQ(8, p_sprite->getHeight());
  EXPECT_EQ(GREEN, p_sprite->getColor());
  EXPECT_EQ(1, p_sprite->getSlowdown());
  ASSERT_EQ(2, p_sprite->getFrameCount());
  for (int i = 0; i < 2; i++) {
    const Frame frame = p_sprite->getFrame(i);
    EXPECT_EQ(47, frame.getWidth());
    EXPECT_EQ(8, frame.getHeight());
    // 47 columns by 8 rows gives 376 characters per frame.
    EXPECT_EQ(47u * 8u, frame.getString().size());
    EXPECT_TRUE(onlyLineArt(frame.getString())) << frame.getString();
    EXPECT_NE(std::string::npos, frame.getString().find_first_not_of(' '));
  }
  EXPECT_NE(p_sprite->getFrame(0).getString(), p_sprite->getFrame(1).getString());
}

TEST(SplashSprites, FigureFlyingAndPerched) {
  std::unique_ptr<Sprite> p_flying(makeSplashZintarSprite());
  EXPECT_EQ("splash-zintar", p_flying->getLabel());
  EXPECT_EQ(BLUE, p_flying->getColor());
  EXPECT_EQ(2, p_flying->getSlowdown());
  ASSERT_EQ(2, p_flying->getFrameCount());
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(11, p_flying->getFrame(i).getWidth());
    EXPECT_EQ(7, p_flying->getFrame(i).getHeight());
    EXPECT_EQ(77u, p_flying->getFrame(i).getString().size());
  }
  EXPECT_NE(p_flying->getFrame(0).getString(), p_flying->getFrame(1).getString());

  std::unique_ptr<Sprite> p_perched(makeSplashPerchSprite());
  EXPECT_EQ(GREEN, p_perched->getColor());
  ASSERT_EQ(1, p_perched->getFrameCount());
  const Frame frame = p_perched->getFrame(0);
  EXPECT_EQ(9, frame.getWidth());
  EXPECT_EQ(6, frame.getHeight());
  // 9 columns by 6 rows is 54 characters, so the bottom row starts at index 45.
  ASSERT_EQ(54u, frame.getString().size());
  // The ledge: underscores in the bottom row.
  EXPECT_NE(std::string::npos, frame.getString().substr(45).find('_'));
}

TEST(SplashStart, RefusedBeforeTheGameManagerStarts) {
  const std::string dir = zn_test::useTempLogAndConfig();
  LogManager::getInstance().startUp();
  LogManager::getInstance().setFlush(true);
  WorldManager::getInstance().startUp();
  // Ids are handed out in order, so an unchanged next id shows that no object was constructed.
  const int next_id = Object::getNextId();
  EXPECT_EQ(-1, splash());
  EXPECT_EQ(next_id, Object::getNextId()); // nothing was created
  EXPECT_NE(std::string::npos,
            zn_test::readFile(dir + "/test.log")
                .find("splash(): Error! Cannot run splash screen until game manger is started."));
}

TEST_F(SplashRun, LetteringStartsRightOfTheViewAndSlidesLeft) {
  start("headless:true,frame_time:33,");
  Splash *p_splash = new Splash;
  EXPECT_EQ("Splash", p_splash->getType());
  EXPECT_EQ(SPECTRAL, p_splash->getSolidness());
  // With its box corner at -23.5, half of 47, the lettering's left edge starts at x 80.
  EXPECT_FLOAT_EQ(103.5f, p_splash->getPosition().getX());
  EXPECT_FLOAT_EQ(12.0f, p_splash->getPosition().getY());
  // -4.65625 is -74.5 / 16, where 16 is the frame time of 33 halved in whole numbers.
  EXPECT_FLOAT_EQ(-4.65625f, p_splash->getVelocity().getX());
  EXPECT_FLOAT_EQ(0.0f, p_splash->getVelocity().getY());
  EXPECT_FLOAT_EQ(-23.5f, p_splash->getBox().getCorner().getX());
  EXPECT_FLOAT_EQ(-4.0f, p_splash->getBox().getCorner().getY());
  EXPECT_FLOAT_EQ(47.0f, p_splash->getBox().getHorizontal());
  EXPECT_FLOAT_EQ(8.0f, p_splash->getBox().getVertical());
  EXPECT_EQ(0, p_splash->getAnimation().getIndex());
  EXPECT_EQ(-1, p_splash->getAnimation().getSlowdownCount()); // frozen
}

TEST_F(SplashRun, SlideSpeedFollowsTheFrameTime) {
  const struct {
    int frame_time;
    float speed;
  } cases[] = {{20, -7.45f}, {50, -74.5f / 25}, {1, -74.5f}, {0, -74.5f}};
  start("headless:true,");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.frame_time);
    // frame_time is changed after startup, and each new Splash reads it when it is constructed.
    Config::getInstance().loadConfig("frame_time:" + std::to_string(c.frame_time) + ",");
    Splash *p_splash = new Splash;
    EXPECT_FLOAT_EQ(c.speed, p_splash->getVelocity().getX());
    // Deleted and swept before the next case, so only one lettering exists at a time.
    WorldManager::getInstance().markForDelete(p_splash);
    WorldManager::getInstance().update();
  }
}

TEST_F(SplashRun, TimelineOfTheWholeSplash) {
  start("headless:true,frame_time:33,");
  Observer *p_observer = new Observer;
  EXPECT_EQ(0, splash());
  // With no key pressed, the splash runs exactly 90 steps and both parts are gone once splash()
  // returns.
  EXPECT_EQ(90, GameManager::getInstance().getStepCount());
  EXPECT_EQ(nullptr, firstOfType("Splash"));
  EXPECT_EQ(nullptr, firstOfType("SplashZintar"));

  const std::vector<Snapshot> &shots = p_observer->shots;
  ASSERT_EQ(90u, shots.size());
  // The lettering slides for 15 steps and is moved 14 times.
  for (int s = 0; s <= 14; s++) {
    SCOPED_TRACE(s);
    ASSERT_TRUE(shots[s].has_lettering);
    // Step s shows x after s moves: 103.5 - 4.65625 * s, for example 89.53125 at s 3.
    EXPECT_NEAR(103.5f - 4.65625f * s, shots[s].lettering_pos.getX(), 1e-3);
    EXPECT_EQ(0, shots[s].lettering_frame);
    EXPECT_FALSE(shots[s].has_figure);
  }
  // Then it stops with its second lettering and the figure appears below the view.
  const Snapshot &after = shots[15];
  // 103.5 - 14 * 4.65625 = 38.3125: the lettering stays where its 14th move left it.
  EXPECT_NEAR(38.3125f, after.lettering_pos.getX(), 1e-3);
  EXPECT_FLOAT_EQ(0.0f, after.lettering_velocity.getX());
  EXPECT_EQ(1, after.lettering_frame);
  ASSERT_TRUE(after.has_figure);
  // The target x is the lettering's x plus 24 (38.3125 + 24 = 62.3125); the figure flies straight
  // up, so its x already matches.
  EXPECT_NEAR(62.3125f, after.figure_target.getX(), 1e-3);
  EXPECT_FLOAT_EQ(13.0f, after.figure_target.getY());
  EXPECT_NEAR(62.3125f, after.figure_pos.getX(), 1e-3);
  // The figure covers 30 - 13 = 17 rows over 30 steps, so at step 15 it is one move of 17/30 above
  // y 30.
  EXPECT_NEAR(30.0f - 17.0f / 30, after.figure_pos.getY(), 1e-3);
  EXPECT_NEAR(-17.0f / 30, after.figure_velocity.getY(), 1e-5);
  EXPECT_FLOAT_EQ(11.0f, after.figure_width);
  // About 30 steps later it has arrived and stays.
  const Snapshot &arrived = shots[47];
  // By step 47 it is within 0.6 of y 13 and at most 13; its velocity is then 0, and y is unchanged
  // through step 59.
  EXPECT_NEAR(13.0f, arrived.figure_pos.getY(), 0.6);
  EXPECT_LE(arrived.figure_pos.getY(), 13.0f + 1e-4);
  EXPECT_FLOAT_EQ(0.0f, arrived.figure_velocity.getY());
  EXPECT_FLOAT_EQ(arrived.figure_pos.getY(), shots[59].figure_pos.getY());
  // It perches 15 steps after the flight's countdown ran out, one column left.
  EXPECT_FLOAT_EQ(11.0f, shots[59].figure_width);
  // At step 60 the 9-wide perched sprite replaces the 11-wide one, and x drops by one column to
  // 61.3125.
  EXPECT_FLOAT_EQ(9.0f, shots[60].figure_width);
  EXPECT_NEAR(61.3125f, shots[60].figure_pos.getX(), 1e-3);
  // Both are there until the last step.
  EXPECT_TRUE(shots[89].has_lettering);
  EXPECT_TRUE(shots[89].has_figure);
}

TEST_F(SplashRun, KeyboardEventEndsTheSplashAfterThatFrame) {
  start("headless:true,frame_time:33,");
  Observer *p_observer = new Observer;
  // The press is handed to the input manager from inside step 20's handler.
  p_observer->on_step = [](int step) {
    if (step != 20)
      return;
    EventKeyboard keyboard;
    keyboard.setKey(SPACE);
    keyboard.setKeyboardAction(KEY_PRESSED);
    InputManager::getInstance().onEvent(&keyboard);
  };
  EXPECT_EQ(0, splash());
  // A count of 21 means step 20's frame finished and no further step began.
  EXPECT_EQ(21, GameManager::getInstance().getStepCount());
  EXPECT_EQ(nullptr, firstOfType("Splash"));
  EXPECT_EQ(nullptr, firstOfType("SplashZintar"));
}

// Both parts end the splash on a key press and remove themselves; the lettering
// answers the press with 0, the figure with 1.
TEST_F(SplashRun, KeyPressEndsTheSplashWithEachPartsOwnResult) {
  const struct {
    const char *type;
    std::function<Object *()> make;
    int result;
  } cases[] = {
      {"Splash", [] { return new Splash; }, 0},
      {"SplashZintar", [] { return new SplashZintar(Vector(40, 12)); }, 1},
  };
  start("headless:true,frame_time:33,");
  EventKeyboard keyboard;
  keyboard.setKey(SPACE);
  keyboard.setKeyboardAction(KEY_PRESSED);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    // The previous case left the game over, so it is cleared before each part is made.
    GameManager::getInstance().setGameOver(false);
    Object *p_part = c.make();
    ASSERT_EQ(p_part, firstOfType(c.type));
    EXPECT_EQ(c.result, p_part->eventHandler(&keyboard));
    EXPECT_TRUE(GameManager::getInstance().getGameOver());
    // update() sweeps away the part that the key press marked for removal.
    WorldManager::getInstance().update();
    EXPECT_EQ(nullptr, firstOfType(c.type));
  }
}

// Once the game is over, a part leaves at its next event of any kind and answers 0.
TEST_F(SplashRun, PartsLeaveOnceTheGameIsOver) {
  start("headless:true,frame_time:33,");
  Object *const parts[] = {new Splash, new SplashZintar(Vector(40, 12))};
  GameManager::getInstance().setGameOver(true);
  // A default step event is enough, since any kind of event triggers the exit once the game is
  // over.
  const EventStep step;
  for (Object *p_part : parts)
    EXPECT_EQ(0, p_part->eventHandler(&step));
  WorldManager::getInstance().update();
  EXPECT_EQ(nullptr, firstOfType("Splash"));
  EXPECT_EQ(nullptr, firstOfType("SplashZintar"));
}

// A real key press in the first frame of the splash.
TEST(SerialSplash, KeyPressInTheFirstFrameEndsIt) {
  if (!zn_test::haveDisplay())
    GTEST_SKIP() << "no X display";
  zn_test::XInput x;
  const std::string dir = zn_test::useTempLogAndConfig();
  ASSERT_TRUE(zn_test::writeFile(dir + "/zn-config.txt", "frame_time:33,"));
  ASSERT_EQ(0, GameManager::getInstance().startUp());
  ASSERT_NE(nullptr, DisplayManager::getInstance().getWindow());
  ASSERT_TRUE(x.isOpen());
  ASSERT_TRUE(x.focus(*DisplayManager::getInstance().getWindow()));
  // The tap is queued before splash() starts, so the first frame's input read finds it.
  ASSERT_TRUE(x.tap("space"));
  EXPECT_EQ(0, splash());
  // Only one step ran before the key ended the splash.
  EXPECT_EQ(1, GameManager::getInstance().getStepCount());
  EXPECT_EQ(nullptr, firstOfType("Splash"));
  EXPECT_EQ(nullptr, firstOfType("SplashZintar"));
}

} // namespace
