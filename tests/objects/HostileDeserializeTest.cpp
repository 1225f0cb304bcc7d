#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include "support/XInput.h"
#include <zintar/core/Box.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/objects/EventView.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

// One hostile text, the attributes it must leave as they were (an attribute string)
// and the warning it must write.
struct HostileCase {
  const char *text;
  const char *unchanged;
  const char *warning;
};

// A started world in a real 80 x 24 window, with a 3-frame sprite "bat" loaded. Texts
// are applied to objects in it, which are then updated and drawn like any other.
class HostileText : public ::testing::Test {
protected:
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(0, zn_test::startDisplay("window_horizontal_pixels:1024,window_vertical_pixels:768,"
                                       "window_horizontal_chars:80,window_vertical_chars:24,",
                                       &log_path));
    ASSERT_NE(nullptr, DisplayManager::getInstance().getWindow());
    ASSERT_EQ(0, ResourceManager::getInstance().startUp());
    const std::string dir = zn_test::makeTempDir();
    ASSERT_TRUE(zn_test::writeFile(dir + "/bat.txt",
                                   "<HEADER>\nframes 3\nwidth 2\nheight 1\nslowdown 2\n</HEADER>\n"
                                   "<BODY>\naa\nend\nbb\nend\ncc\nend\n</BODY>\n"
                                   "<FOOTER>\nversion 1\n</FOOTER>\n"));
    ASSERT_EQ(0, ResourceManager::getInstance().loadSprite(dir + "/bat.txt", "bat"));
    WorldManager &world = WorldManager::getInstance();
    ASSERT_EQ(0, world.startUp());
    world.setBoundary(Box(Vector(0, 0), 80, 24));
    world.setView(Box(Vector(0, 0), 80, 24));
  }

  void TearDown() override {
    WorldManager::getInstance().shutDown();
    ResourceManager::getInstance().shutDown();
    DisplayManager::getInstance().shutDown();
  }

  // Gives an object a known state that every item of the texts below can change: the
  // bat sprite on frame 1, a red circle of size 10, a slow motion and an empty path.
  static void prepare(Object *p_o) {
    p_o->setSprite("bat");
    Animation animation = p_o->getAnimation();
    animation.setIndex(1);
    animation.setSlowdownCount(1);
    p_o->setAnimation(animation, false);
    p_o->setPosition(Vector(5, 5));
    p_o->setSolidness(SPECTRAL);
    p_o->setVelocity(Vector(0.25f, 0));
    p_o->setAcceleration(Vector(0, 0));
    Shape shape;
    shape.setType(CIRCLE);
    shape.setSize(10);
    shape.setColor(RED);
    shape.setOpacity(255);
    p_o->setShape(shape);
  }

  // Number of log lines holding the text.
  int logCount(const std::string &text) const {
    std::istringstream in(zn_test::readFile(log_path));
    int n = 0;
    for (std::string line; std::getline(in, line);)
      n += line.find(text) != std::string::npos;
    return n;
  }

  // Applies each text to a fresh object of the kind made by `make`: the warning is written
  // once, the named attributes read back as before, and the world then runs frames
  // with every object made so far still in it.
  template <class Make> void applyAll(const HostileCase *cases, std::size_t n, Make make) {
    for (std::size_t i = 0; i < n; i++) {
      const HostileCase &c = cases[i];
      Object *p_o = make();
      const std::string before = p_o->serialize(c.unchanged);
      const int warnings = logCount(c.warning);
      EXPECT_EQ(0, p_o->deserialize(c.text));
      EXPECT_EQ(warnings + 1, logCount(c.warning)) << c.text;
      EXPECT_EQ(before, p_o->serialize(c.unchanged)) << c.text;
      playFrames(3);
      const Animation animation = p_o->getAnimation();
      EXPECT_GE(animation.getIndex(), 0) << c.text;
      EXPECT_LT(animation.getIndex(), 3) << c.text;
    }
  }

  static void playFrames(int frames) {
    WorldManager &world = WorldManager::getInstance();
    for (int i = 0; i < frames; i++) {
      world.update();
      world.draw();
      DisplayManager::getInstance().swapBuffers();
    }
  }

  // Its connection, made first, waits for a resetting X server and keeps it up.
  zn_test::XInput x_connection;
  std::string log_path;
};

const char *const NOT_FINITE = "is not a finite number. Ignored.";

TEST_F(HostileText, ObjectItemsOutOfRangeAreRefusedAndTheWorldRuns) {
  const HostileCase cases[] = {
      // Shapes: sizes that are no size, types and colours outside their enumerations.
      {"pos-x:5,pos-y:5,shape:0,size:nan,color:1,opacity:255,", "SHAPE,POSITION,",
       "Object::deserialize(): Warning! size 'nan' is not a finite number. Ignored."},
      {"shape:0,size:inf,color:1,opacity:255,", "SHAPE,", "size 'inf' is not a finite number"},
      {"shape:0,size:1e39,color:1,opacity:255,", "SHAPE,", "size '1e39' is not a finite number"},
      {"shape:0,size:-3,color:1,opacity:255,", "SHAPE,",
       "Object::deserialize(): Warning! size '-3' is not a size of 0 or more. Ignored."},
      {"shape:3,size:10,color:1,opacity:255,", "SHAPE,",
       "Shape::setType(): Unknown shape type 3. Ignoring."},
      {"shape:-99999999999,size:10,color:1,opacity:255,", "SHAPE,",
       "Shape::setType(): Unknown shape type -2147483648. Ignoring."},
      {"shape:0,size:10,color:9,opacity:255,", "SHAPE,",
       "Object::deserialize(): Warning! color '9' is not a colour from 0 to 8. Ignored."},
      {"shape:0,size:10,color:-1,opacity:255,", "SHAPE,", "color '-1' is not a colour"},
      {"shape:0,size:10,color:4294967297,opacity:255,", "SHAPE,",
       "color '4294967297' is not a colour"},
      // Animation: what the next frame's step cannot take, and negative values.
      {"sprite_index:2147483647,", "ANIMATION,",
       "Animation::deserialize(): Warning! sprite_index '2147483647' is not a frame index"},
      {"sprite_index:-1,", "ANIMATION,", "sprite_index '-1' is not a frame index"},
      {"sprite_slowdown_count:2147483647,", "ANIMATION,",
       "sprite_slowdown_count '2147483647' is not a count from -1 (frozen) to 2147483646"},
      {"sprite_slowdown_count:-7,", "ANIMATION,", "sprite_slowdown_count '-7' is not a count"},
      // Places, boxes and motion that are not finite numbers.
      {"pos-x:nan,pos-y:3,", "POSITION,", "pos-x 'nan' is not a finite number"},
      {"pos-x:3,pos-y:-inf,", "POSITION,", "pos-y '-inf' is not a finite number"},
      {"box-corner-x:nan,box-corner-y:0,box-horizontal:1,box-vertical:1,", "BOX,",
       "box-corner-x 'nan' is not a finite number"},
      {"box-corner-x:0,box-corner-y:0,box-horizontal:1,box-vertical:1e40,", "BOX,",
       "box-vertical '1e40' is not a finite number"},
      {"box-corner-x:0,box-corner-y:0,box-horizontal:-4,box-vertical:1,", "BOX,",
       "box-horizontal '-4' is not a size of 0 or more"},
      {"x_direction:nan,", "DIRECTION,SPEED,", "x_direction 'nan' is not a finite number"},
      {"x_direction:0,y_direction:inf,", "DIRECTION,SPEED,",
       "y_direction 'inf' is not a finite number"},
      {"x_direction:1e30,y_direction:1e30,", "DIRECTION,SPEED,",
       "y_direction '1e30' is not a direction of finite length"},
      {"speed:nan,", "SPEED,", "speed 'nan' is not a finite number"},
      {"speed:-1e39,", "SPEED,", "speed '-1e39' is not a finite number"},
      {"x_acceleration:inf,", "ACCELERATION,", "x_acceleration 'inf' is not a finite number"},
      {"y_acceleration:nan,", "ACCELERATION,", "y_acceleration 'nan' is not a finite number"},
      {"path:nan 3|,", "PATH,", "path node 'nan 3' is not two finite numbers"},
  };
  applyAll(cases, sizeof cases / sizeof cases[0], [] {
    Object *p_o = new Object;
    prepare(p_o);
    return p_o;
  });
  EXPECT_EQ(0, logCount("Error!"));
}

TEST_F(HostileText, ViewObjectItemsOutOfRangeAreRefusedAndTheWorldRuns) {
  const HostileCase cases[] = {
      {"view_color:9,", "COLOR,", "ViewObject::deserialize(): Warning! Color 9 not supported."},
      {"view_color:4294967297,", "COLOR,", "Color 2147483647 not supported"},
      {"view_location:9,", "LOCATION,POSITION,",
       "ViewObject::setLocation(): Warning! Location out of range (9). Ignored."},
      {"view_location:-2147483649,", "LOCATION,POSITION,", "Location out of range (-2147483648)"},
      {"pos-x:nan,pos-y:1,", "LOCATION,POSITION,", "pos-x 'nan' is not a finite number"},
      {"shape:-1,size:nan,color:7,opacity:255,", "SHAPE,", NOT_FINITE},
  };
  applyAll(cases, sizeof cases / sizeof cases[0], [] {
    ViewObject *p_v = new ViewObject;
    p_v->setViewString("Points");
    p_v->setColor(YELLOW);
    p_v->setLocation(TOP_LEFT);
    return p_v;
  });
}

TEST_F(HostileText, ViewValuesAtIntsEndsStayThereWhenEventsAdd) {
  // Values beyond int's range are read as its ends; adding to them holds there.
  const struct {
    const char *text;
    int read, delta, after;
  } cases[] = {
      {"view_value:99999999999,", INT_MAX, 10, INT_MAX},
      {"view_value:-99999999999,", INT_MIN, -1, INT_MIN},
      {"view_value:2147483600,", 2147483600, 100, INT_MAX},
      {"view_value:-5,", -5, 3, -2},
  };
  for (const auto &c : cases) {
    ViewObject *p_v = new ViewObject;
    p_v->setViewString("Points");
    p_v->deserialize(c.text);
    EXPECT_EQ(c.read, p_v->getValue()) << c.text;
    EventView add("Points", c.delta, true);
    EXPECT_EQ(1, p_v->eventHandler(&add));
    EXPECT_EQ(c.after, p_v->getValue()) << c.text;
    playFrames(2);
  }
}

TEST_F(HostileText, BoundsTheReaderKeepsAreStillAccepted) {
  // -1 freezes, an index above the frames wraps at the next advance, a size of 0
  // and the colour CUSTOM are sizes and colours: none of them is refused.
  Object *p_o = new Object;
  prepare(p_o);
  p_o->deserialize("sprite_index:2,sprite_slowdown_count:-1,shape:2,size:0,color:8,opacity:7,"
                   "pos-x:1e30,pos-y:-1e30,");
  EXPECT_EQ(Vector(1e30f, -1e30f), p_o->getPosition());
  playFrames(3);
  EXPECT_EQ(2, p_o->getAnimation().getIndex());
  EXPECT_EQ(-1, p_o->getAnimation().getSlowdownCount());
  EXPECT_EQ(TRIANGLE, p_o->getShape().getType());
  EXPECT_EQ(0.0f, p_o->getShape().getSize());
  EXPECT_EQ(CUSTOM, p_o->getShape().getColor());
  EXPECT_EQ(7, p_o->getShape().getOpacity());
  p_o->deserialize("sprite_index:5,sprite_slowdown_count:0,pos-x:5,pos-y:5,");
  EXPECT_EQ(5, p_o->getAnimation().getIndex());
  playFrames(2);
  EXPECT_EQ(0, p_o->getAnimation().getIndex());
  // The only warning allowed is the machine's own: no audio device.
  EXPECT_EQ(logCount("No audio device"), logCount("Warning!"));
}

} // namespace
