/*
 * Tests of ViewObject placement, event handling and serialization against the WorldManager
 * singleton. Before each test the fixture makes the world and view 80 x 24 from the origin, so
 * screen places can be computed from that size. env gives the warning tests access to logged
 * lines. Some tests remove their objects with markForDelete followed by update before the next
 * case.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/WorldTestSupport.h"
#include <zintar/core/Box.h>
#include <zintar/core/Event.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Vector.h>
#include <zintar/objects/EventPath.h>
#include <zintar/objects/EventView.h>
#include <zintar/objects/Path.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/world/WorldManager.h>

using namespace zn;

namespace {

// The world manager with an 80 x 24 view whose corner is the world's origin.
class ViewObjectTest : public ::testing::Test {
protected:
  // With a width of 80, top centre is column 40 and the left and right places are one sixth and
  // five sixths across.
  void SetUp() override {
    WorldManager &world = WorldManager::getInstance();
    world.setBoundary(Box(Vector(0, 0), 80, 24));
    world.setView(Box(Vector(0, 0), 80, 24));
  }

  // The places are fractions of the view, such as 80 / 6, so the coordinates are compared as
  // floats rather than exactly.
  void expectAt(const ViewObject *p_v, float x, float y) {
    EXPECT_FLOAT_EQ(x, p_v->getPosition().getX());
    EXPECT_FLOAT_EQ(y, p_v->getPosition().getY());
  }

  zn_test::WorldEnv env;
};

using ViewObjectPlacement = ViewObjectTest;
using ViewObjectEvents = ViewObjectTest;
using ViewObjectSerialize = ViewObjectTest;

// A new object sits at row 1, not row 0, because its frame takes the row above. It is spectral at
// altitude 4 and registers only VIEW_EVENT.
TEST_F(ViewObjectPlacement, NewObjectSitsTopCentreWithBorderAndValue) {
  ViewObject *p_v = new ViewObject;
  expectAt(p_v, 40, 1);
  EXPECT_EQ(TOP_CENTER, p_v->getLocation());
  EXPECT_EQ("", p_v->getViewString());
  EXPECT_EQ(0, p_v->getValue());
  EXPECT_TRUE(p_v->getBorder());
  EXPECT_TRUE(p_v->getDrawValue());
  EXPECT_EQ(WHITE, p_v->getColor());
  EXPECT_EQ(SPECTRAL, p_v->getSolidness());
  EXPECT_EQ(4, p_v->getAltitude());
  EXPECT_EQ("ViewObject", p_v->getType());
  ASSERT_EQ(1, p_v->getEventCount());
  EXPECT_EQ(VIEW_EVENT, p_v->getEventName(0));
  // The loop relies on the attributes from VIEW_STRING to DRAW_VALUE being consecutive enum
  // values, and every one of them starts marked as modified.
  for (int a = VIEW_STRING; a <= DRAW_VALUE; a++)
    EXPECT_TRUE(p_v->isModified(static_cast<ViewObjectAttribute>(a))) << a;
}

TEST_F(ViewObjectPlacement, NineLocationsWithAndWithoutBorder) {
  // With a frame the rows are 1, 12 and 22, which keeps a free row for the frame above and below
  // at the edges. Without a frame they are 0, 11 and 23.
  const float left = 80.0f / 6, centre = 40, right = 80.0f * 5 / 6;
  const struct {
    ViewObjectLocation place;
    float x, y_border, y_plain;
  } cases[] = {
      {TOP_LEFT, left, 1, 0},      {TOP_CENTER, centre, 1, 0},      {TOP_RIGHT, right, 1, 0},
      {CENTER_LEFT, left, 12, 11}, {CENTER_CENTER, centre, 12, 11}, {CENTER_RIGHT, right, 12, 11},
      {BOTTOM_LEFT, left, 22, 23}, {BOTTOM_CENTER, centre, 22, 23}, {BOTTOM_RIGHT, right, 22, 23},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.place);
    ViewObject *p_v = new ViewObject;
    // Starting elsewhere makes setLocation itself responsible for the expected position.
    p_v->setPosition(Vector(3, 3)); // somewhere else first
    p_v->setLocation(c.place);
    expectAt(p_v, c.x, c.y_border);
    EXPECT_EQ(c.place, p_v->getLocation());
    // Turning the frame off and on again moves the object between rows and keeps its location.
    p_v->setBorder(false);
    expectAt(p_v, c.x, c.y_plain);
    EXPECT_EQ(c.place, p_v->getLocation());
    p_v->setBorder(true);
    expectAt(p_v, c.x, c.y_border);
  }
}

// A 120 x 30 view puts top centre at (60, 1) and bottom right at (100, 28), that is 120 * 5 / 6
// and 30 - 2.
TEST_F(ViewObjectPlacement, LocationsFollowTheViewSize) {
  WorldManager::getInstance().setBoundary(Box(Vector(0, 0), 120, 30));
  WorldManager::getInstance().setView(Box(Vector(0, 0), 120, 30));
  ViewObject *p_v = new ViewObject;
  expectAt(p_v, 60, 1);
  p_v->setLocation(BOTTOM_RIGHT);
  expectAt(p_v, 100, 28);
}

// There are nine locations, 0 to 8, so 9 is the first value out of range. Each bad value logs
// exactly one warning and leaves the object at bottom left, (13.33, 22).
TEST_F(ViewObjectPlacement, OutOfRangeLocationWarnsAndChangesNothing) {
  ViewObject *p_v = new ViewObject;
  p_v->setLocation(BOTTOM_LEFT);
  for (int place : {9, -1, 1000}) {
    p_v->setLocation(static_cast<ViewObjectLocation>(place));
    EXPECT_EQ(1, env.logCount("ViewObject::setLocation(): Warning! Location out of range (" +
                              std::to_string(place) + "). Ignored."));
    EXPECT_EQ(BOTTOM_LEFT, p_v->getLocation());
    expectAt(p_v, 80.0f / 6, 22);
  }
}

TEST_F(ViewObjectPlacement, SetPositionForgetsTheLocation) {
  ViewObject *p_v = new ViewObject;
  // Serializing "ALL" clears every modified flag, so the checks below see only new changes.
  p_v->serialize("ALL"); // clears the flags
  // The same position changes nothing.
  EXPECT_EQ(0, p_v->setPosition(Vector(40, 1)));
  EXPECT_EQ(TOP_CENTER, p_v->getLocation());
  EXPECT_FALSE(p_v->isModified(LOCATION));

  // A different position drops the location to -1 and marks both LOCATION and POSITION.
  EXPECT_EQ(0, p_v->setPosition(Vector(10, 5)));
  EXPECT_EQ(-1, p_v->getLocation());
  EXPECT_TRUE(p_v->isModified(LOCATION));
  EXPECT_TRUE(p_v->isModified(POSITION));
  // Without a location the frame no longer decides the row.
  p_v->setBorder(false);
  // Without a location, changing the frame does not move the object.
  expectAt(p_v, 10, 5);
  EXPECT_FALSE(p_v->getBorder());
}

TEST_F(ViewObjectPlacement, PositionIsInViewCoordinates) {
  ViewObject *p_v = new ViewObject;
  WorldManager::getInstance().setBoundary(Box(Vector(0, 0), 200, 100));
  WorldManager::getInstance().setView(Box(Vector(50, 20), 80, 24));
  p_v->setLocation(TOP_LEFT);
  // The place is relative to the view's corner, not to the world.
  expectAt(p_v, 80.0f / 6, 1);
}

// With a matching tag, a delta of 5 gives 120 + 5 = 125 and an absolute 5 gives 5. A delta of -130
// gives -10, with no clamping at zero. Another tag or an empty tag returns 0 and leaves the value
// at 120.
TEST_F(ViewObjectEvents, ViewEventsWithTheTagChangeTheValue) {
  const struct {
    std::string tag;
    int value;
    bool delta;
    int result;
    int expected;
  } cases[] = {
      {"Points", 5, true, 1, 125}, {"Points", 5, false, 1, 5}, {"Points", -130, true, 1, -10},
      {"Lives", 5, true, 0, 120},  {"", 5, false, 0, 120},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tag + " " + std::to_string(c.value));
    ViewObject *p_v = new ViewObject;
    p_v->setViewString("Points");
    p_v->setValue(120);
    EventView event(c.tag, c.value, c.delta);
    EXPECT_EQ(c.result, p_v->eventHandler(&event));
    EXPECT_EQ(c.expected, p_v->getValue());
    WorldManager::getInstance().markForDelete(p_v);
    WorldManager::getInstance().update();
  }
}

TEST_F(ViewObjectEvents, ViewEventsReachEveryViewObjectThroughTheWorld) {
  ViewObject *p_points = new ViewObject;
  p_points->setViewString("Points");
  ViewObject *p_lives = new ViewObject;
  p_lives->setViewString("Lives");
  p_lives->setValue(3);
  EventView event("Lives", -1, true);
  // onEvent returns 2 with two view objects alive, although only the object tagged Lives changes.
  EXPECT_EQ(2, WorldManager::getInstance().onEvent(&event));
  EXPECT_EQ(2, p_lives->getValue());
  EXPECT_EQ(0, p_points->getValue());
}

// Setting the value it already holds still counts as handled but marks nothing; a real change
// marks VALUE.
TEST_F(ViewObjectEvents, UnchangedValueIsNotMarked) {
  ViewObject *p_v = new ViewObject;
  p_v->setViewString("Points");
  p_v->setValue(7);
  p_v->serialize("ALL");
  EventView same("Points", 7, false);
  EXPECT_EQ(1, p_v->eventHandler(&same));
  EXPECT_FALSE(p_v->isModified(VALUE));
  EventView more("Points", 1, true);
  p_v->eventHandler(&more);
  EXPECT_TRUE(p_v->isModified(VALUE));
}

TEST_F(ViewObjectEvents, EventView) {
  EventView event;
  EXPECT_EQ("zn-view", event.getType());
  EXPECT_EQ("", event.getTag());
  event.setTag("atk");
  event.setValue(-3);
  event.setDelta(true);
  EXPECT_EQ("atk", event.getTag());
  EXPECT_EQ(-3, event.getValue());
  EXPECT_TRUE(event.getDelta());
}

// A path event with status 2 is handled here as well. It turns path following on and gives the
// object the two-node path.
TEST_F(ViewObjectEvents, PathEventsReachThePathHandling) {
  ViewObject *p_v = new ViewObject;
  Path path;
  path.setNodes({Vector(5, 5), Vector(6, 5)});
  EventPath event;
  event.setStatus(2);
  event.setPath(path);
  EXPECT_EQ(1, p_v->eventHandler(&event));
  EXPECT_TRUE(p_v->getFollowPath());
  EXPECT_EQ(2u, p_v->getPath().getNodes().size());
}

// The event has the view type but is not an EventView, so the cast fails, the failure is logged, 0
// is returned and the value stays 4.
TEST_F(ViewObjectEvents, ViewTypedEventOfAnotherClassIsRefused) {
  ViewObject *p_v = new ViewObject;
  p_v->setValue(4);
  Event impostor;
  impostor.setType(VIEW_EVENT);
  EXPECT_EQ(0, p_v->eventHandler(&impostor));
  EXPECT_EQ(4, p_v->getValue());
  EXPECT_TRUE(env.logHas("ViewObject::eventHandler(): Error! Dynamic cast to EventView failed."));
}

TEST_F(ViewObjectEvents, OtherEventsAreLeftToTheObject) {
  ViewObject *p_v = new ViewObject;
  Event other;
  other.setType("coin");
  EXPECT_EQ(0, p_v->eventHandler(&other));
}

// "ALL" writes the base object's items, such as avoid_collisions, first. Then come the six view
// items in a fixed order. YELLOW is written as 3 and TOP_CENTER as 1. Afterwards nothing is
// marked, so "" writes nothing.
TEST_F(ViewObjectSerialize, AllWritesTheViewItemsAfterTheObjectItems) {
  ViewObject *p_v = new ViewObject;
  p_v->setViewString("Points");
  p_v->setValue(-12);
  p_v->setColor(YELLOW);
  const std::string text = p_v->serialize("ALL");
  const std::string view_items = "view_string:Points,view_value:-12,view_border:true,"
                                 "view_color:3,view_location:1,view_draw_value:true,";
  ASSERT_GE(text.size(), view_items.size());
  EXPECT_EQ(view_items, text.substr(text.size() - view_items.size()));
  EXPECT_NE(std::string::npos, text.find("avoid_collisions:false,"));
  EXPECT_LT(text.find("avoid_collisions:"), text.find("view_string:"));
  EXPECT_FALSE(p_v->isModified());
  EXPECT_EQ("", p_v->serialize(""));
}

// The empty string writes only marked attributes. Moving to TOP_LEFT marks the position as well,
// and 80 / 6 is written as 13.3333.
TEST_F(ViewObjectSerialize, EmptyStringWritesOnlyWhatChanged) {
  ViewObject *p_v = new ViewObject;
  p_v->serialize("");
  p_v->setValue(0);       // unchanged: not marked
  p_v->setColor(WHITE);   // unchanged
  p_v->setViewString(""); // unchanged
  EXPECT_FALSE(p_v->isModified());
  p_v->setColor(RED);
  EXPECT_TRUE(p_v->isModified());
  EXPECT_EQ("view_color:1,", p_v->serialize(""));
  p_v->setLocation(TOP_LEFT);
  EXPECT_EQ("pos-x:13.3333,pos-y:1,view_location:0,", p_v->serialize(""));
}

// Each attribute is selected when its name appears in the list, but the output keeps the fixed
// order: asking for COLOR then BORDER writes the border first.
TEST_F(ViewObjectSerialize, NamedAttributesSelectBySubstring) {
  const struct {
    std::string attributes;
    std::string expected;
  } cases[] = {
      {"VIEW_STRING,", "view_string:Lives,"},
      {"COLOR,BORDER,", "view_border:false,view_color:2,"},
      // "DRAW_VALUE," contains "VALUE,".
      {"DRAW_VALUE,", "view_value:3,view_draw_value:true,"},
      {"LOCATION,", "view_location:6,"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.attributes);
    ViewObject *p_v = new ViewObject;
    p_v->setViewString("Lives");
    p_v->setValue(3);
    p_v->setColor(GREEN);
    p_v->setLocation(BOTTOM_LEFT);
    p_v->setBorder(false);
    EXPECT_EQ(c.expected, p_v->serialize(c.attributes));
  }
}

TEST_F(ViewObjectSerialize, RoundTripIntoAFreshObject) {
  ViewObject *p_original = new ViewObject;
  p_original->setViewString("drblty");
  p_original->setValue(42);
  p_original->setColor(CYAN);
  p_original->setLocation(BOTTOM_RIGHT);
  p_original->setBorder(false);
  const std::string text = p_original->serialize("ALL");

  ViewObject *p_copy = new ViewObject;
  EXPECT_EQ(0, p_copy->deserialize(text));
  EXPECT_EQ("drblty", p_copy->getViewString());
  EXPECT_EQ(42, p_copy->getValue());
  EXPECT_EQ(CYAN, p_copy->getColor());
  EXPECT_FALSE(p_copy->getBorder());
  EXPECT_EQ(BOTTOM_RIGHT, p_copy->getLocation());
  // Bottom right without a frame puts the copy on the last row, 23.
  expectAt(p_copy, 80.0f * 5 / 6, 23);
  EXPECT_TRUE(p_copy->getDrawValue());
}

// The location is read before the frame, so turning the frame off afterwards moves CENTER_CENTER
// from row 12 to row 11.
TEST_F(ViewObjectSerialize, ReadingTurnsDrawValueOffAndMovesToTheLocation) {
  ViewObject *p_v = new ViewObject;
  p_v->deserialize("view_draw_value:false,view_location:4,view_border:false,");
  EXPECT_FALSE(p_v->getDrawValue());
  EXPECT_EQ(CENTER_CENTER, p_v->getLocation());
  expectAt(p_v, 40, 11);
}

// Location 9 and color 99 each log a warning and are skipped, so the default place (40, 1) and
// WHITE remain.
TEST_F(ViewObjectSerialize, BadViewNumbersAreWarnedAndIgnored) {
  ViewObject *p_v = new ViewObject;
  p_v->deserialize("view_location:9,view_color:99,");
  EXPECT_TRUE(
      env.logHas("ViewObject::setLocation(): Warning! Location out of range (9). Ignored."));
  EXPECT_TRUE(env.logHas("ViewObject::deserialize(): Warning! Color 99 not supported. Ignored."));
  EXPECT_EQ(TOP_CENTER, p_v->getLocation());
  EXPECT_EQ(WHITE, p_v->getColor());
  expectAt(p_v, 40, 1);
}

} // namespace
