/*
 * Checks Object's text form, written as "key:value," items. serialize writes every attribute for
 * "ALL", the listed attributes for a comma-ended selection, or for "" only the attributes whose
 * modified flag is set, and it clears the flags of whatever it wrote. deserialize reads the same
 * items back. It applies position, box and shape only when every key of the group is present, and
 * it turns away numbers out of range or not finite with a log line. keys and value take the output
 * apart with splitItems, and ALL_KEYS is the order of a full write.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/WorldTestSupport.h"
#include <zintar/core/GameManager.h>
#include <zintar/core/KeyValue.h>
#include <zintar/core/Match.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

using zn::Box;
using zn::Object;
using zn::Path;
using zn::Vector;
using zn_test::WorldEnv;

namespace {

// Keeps items in their written order, so comparing with ALL_KEYS checks the order as well as the
// set.
std::vector<std::string> keys(const std::string &text) {
  std::vector<std::string> out;
  for (const zn::KeyValueItem &item : zn::splitItems(text))
    out.push_back(item.key);
  return out;
}

// "<missing>" tells an absent key apart from a present key whose value is empty, such as path with
// no nodes.
std::string value(const std::string &text, const std::string &key) {
  for (const zn::KeyValueItem &item : zn::splitItems(text))
    if (item.key == key)
      return item.value;
  return "<missing>";
}

// The full write for an object with no interests; with interests, event_name[i] items follow
// event_count.
const std::vector<std::string> ALL_KEYS = {
    "id",
    "is_active",
    "is_visible",
    "event_count",
    "box-corner-x",
    "box-corner-y",
    "box-horizontal",
    "box-vertical",
    "pos-x",
    "pos-y",
    "type",
    "sprite_name",
    "sprite_index",
    "sprite_slowdown_count",
    "altitude",
    "solidness",
    "no_soft",
    "x_direction",
    "y_direction",
    "speed",
    "x_acceleration",
    "y_acceleration",
    "shape",
    "size",
    "color",
    "opacity",
    "follow_path",
    "path",
    "path_index",
    "avoid_collisions",
};

Path pathOf(const std::vector<Vector> &nodes) {
  Path path;
  path.setNodes(nodes);
  return path;
}

} // namespace

TEST(ObjectSerialize, AllOfANewObject) {
  WorldEnv env;
  Object *p_o = new Object;
  // A full write ends in a comma and contains no blanks.
  const std::string text = p_o->serialize("ALL");
  EXPECT_EQ(keys(text), ALL_KEYS);
  EXPECT_EQ(text.back(), ',');
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_EQ(value(text, "id"), std::to_string(p_o->getId()));
  EXPECT_EQ(value(text, "is_active"), "true");
  EXPECT_EQ(value(text, "event_count"), "0");
  // The default box is 0.99 wide, centred on the object, so its corner is at -0.5.
  EXPECT_EQ(value(text, "box-corner-x"), "-0.5");
  EXPECT_EQ(value(text, "box-horizontal"), "0.99");
  EXPECT_EQ(value(text, "pos-x"), "1");
  EXPECT_EQ(value(text, "pos-y"), "1");
  EXPECT_EQ(value(text, "type"), "(Undefined)");
  EXPECT_EQ(value(text, "altitude"), "2");
  EXPECT_EQ(value(text, "solidness"), "0");
  EXPECT_EQ(value(text, "no_soft"), "false");
  EXPECT_EQ(value(text, "shape"), "-1");
  EXPECT_EQ(value(text, "path"), "");
  EXPECT_EQ(value(text, "path_index"), "0");
  // Writing "ALL" cleared every modified flag.
  EXPECT_FALSE(p_o->isModified());
}

TEST(ObjectSerialize, EmptyStringWritesWhatChangedSinceLastTime) {
  WorldEnv env;
  Object *p_o = new Object;
  // A new object has its flags set, so the first write of changes is a full write, and the second
  // has nothing to write.
  EXPECT_EQ(keys(p_o->serialize("")), ALL_KEYS);
  EXPECT_EQ(p_o->serialize(""), "");
  p_o->setSpeed(2.5f);
  EXPECT_EQ(p_o->serialize(""), "speed:2.5,");
  p_o->setVelocity(Vector(0, -3));
  p_o->setType("Bat");
  // setVelocity(0,-3) sets direction (0,-1) and speed 3, and the items follow the fixed key order
  // rather than the order of the setters.
  EXPECT_EQ(p_o->serialize(""), "type:Bat,x_direction:0,y_direction:-1,speed:3,");
  EXPECT_EQ(p_o->serialize(""), "");
}

TEST(ObjectSerialize, NamedSelection) {
  WorldEnv env;
  Object *p_o = new Object;
  p_o->registerInterest("coin");
  p_o->setPath(pathOf({Vector(2, 3.5f), Vector(-1, 0.25f)}));
  struct Case {
    const char *attributes;
    std::vector<std::string> keys;
  };
  // Output keeps the fixed key order whatever the order of the selection, FOLLOW_PATH brings path
  // and path_index with it, and an unknown name writes nothing.
  const Case cases[] = {
      {"POSITION,", {"pos-x", "pos-y"}},
      {"TYPE,POSITION,", {"pos-x", "pos-y", "type"}},
      {"FOLLOW_PATH,", {"follow_path", "path", "path_index"}},
      {"EVENTS,", {"event_count", "event_name[0]"}},
      {"AVOID_COLLISIONS,ID,", {"id", "avoid_collisions"}},
      {"NOTHING,", {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(keys(p_o->serialize(c.attributes)), c.keys) << c.attributes;
  // Each node is written as "x y|".
  EXPECT_EQ(value(p_o->serialize("PATH,"), "path"), "2 3.5|-1 0.25|");
  EXPECT_EQ(value(p_o->serialize("EVENTS,"), "event_name[0]"), "coin");
}

TEST(ObjectSerialize, SelectionClearsOnlyTheSelectedFlags) {
  WorldEnv env;
  Object *p_o = new Object;
  p_o->serialize("POSITION,");
  EXPECT_FALSE(p_o->isModified(zn::POSITION));
  EXPECT_TRUE(p_o->isModified(zn::TYPE));
  // Position was cleared by the selected write, while type is still pending.
  const std::string rest = p_o->serialize("");
  EXPECT_EQ(value(rest, "pos-x"), "<missing>");
  EXPECT_EQ(value(rest, "type"), "(Undefined)");
}

TEST(ObjectSerialize, MissingTrailingCommaWarns) {
  WorldEnv env;
  Object *p_o = new Object;
  // Without its comma the name is not used: nothing is written, a warning is logged and the flag
  // stays set.
  EXPECT_EQ(p_o->serialize("POSITION"), "");
  EXPECT_TRUE(
      env.logHas("Object::serialize(): Warning! Attribute 'POSITION' missing trailing ','"));
  EXPECT_TRUE(p_o->isModified(zn::POSITION)) << "nothing was written, nothing cleared";
  // TYPE has its comma and is written; POSITION lacks one and warns again, making two warnings in
  // all.
  EXPECT_EQ(keys(p_o->serialize("TYPE,POSITION")), std::vector<std::string>{"type"});
  EXPECT_EQ(env.logCount("missing trailing ','"), 2);
  p_o->serialize("ALL");
  p_o->serialize("");
  EXPECT_EQ(env.logCount("missing trailing ','"), 2) << "ALL and the empty string are fine";
}

TEST(ObjectSerialize, RoundTripIntoAFreshObject) {
  WorldEnv env;
  Object *p_o = new Object;
  // A 3 by 2 box centred on the object puts its corner at (-1.5, -1), which the copy must get
  // back.
  env.setBoxSize(p_o, 3, 2);
  p_o->setType("Knight");
  p_o->setPosition(Vector(12.25f, 7.5f));
  p_o->setAltitude(3);
  p_o->setSolidness(zn::SOFT);
  p_o->setNoSoft(true);
  p_o->setAvoidCollisions(true);
  p_o->setVelocity(Vector(-1.5f, 2));
  p_o->setAcceleration(Vector(0.125f, -0.5f));
  p_o->registerInterest("zn-step");
  p_o->registerInterest("coin");
  zn::Shape shape = p_o->getShape();
  shape.setType(zn::SQUARE);
  shape.setColor(zn::CYAN);
  shape.setSize(7.5f);
  shape.setOpacity(200);
  p_o->setShape(shape);
  p_o->setPath(pathOf({Vector(1.5f, 2.25f), Vector(13, 7.5f), Vector(-3.75f, 0)}));
  Path aimed = p_o->getPath();
  aimed.setIndex(1);
  p_o->setPath(aimed);
  p_o->setFollowPath(true);
  p_o->setVisible(false);

  const std::string text = p_o->serialize("ALL");
  Object *p_copy = new Object;
  EXPECT_EQ(p_copy->deserialize(text), 0);

  // The copy's full write equals the original's, id included, because the id is read back too.
  EXPECT_EQ(p_copy->serialize("ALL"), text);
  EXPECT_EQ(p_copy->getBox(), Box(Vector(-1.5f, -1), 3, 2));
  EXPECT_EQ(p_copy->getPath(), aimed);
  EXPECT_EQ(p_copy->getDirection(), p_o->getDirection());
  // Speed is the length of (-1.5, 2): sqrt(2.25 + 4) = 2.5.
  EXPECT_FLOAT_EQ(p_copy->getSpeed(), 2.5f);
  EXPECT_EQ(p_copy->getEventCount(), 2);
  EXPECT_EQ(p_copy->getShape().getType(), zn::SQUARE);
  // The copy took its place in the scene graph's lists too.
  zn::SceneGraph &graph = zn::WorldManager::getInstance().getSceneGraph();
  EXPECT_TRUE(graph.objectsOfType("Knight").contains(p_copy));
  EXPECT_FALSE(graph.visibleObjects(2).contains(p_copy));
  EXPECT_TRUE(graph.solidObjects().contains(p_copy));
  // Both objects' "zn-step" interests share a single slot of the game manager.
  EXPECT_EQ(zn::GameManager::getInstance().getEventCount(), 1);
  EXPECT_EQ(zn::GameManager::getInstance().getInterestList(0).getCount(), 2);
}

TEST(ObjectSerialize, EventCountReplacesEveryInterest) {
  WorldEnv env;
  Object *p_o = new Object;
  p_o->registerInterest("coin");
  p_o->registerInterest("map");
  p_o->registerInterest("loot");
  // Without event_count the object's interests are left as they were.
  p_o->deserialize("pos-x:4,");
  EXPECT_EQ(p_o->getEventCount(), 3) << "no event_count: interests stay";
  // event_count 2 replaces all three interests and reads only event_name[0] and [1], so [2] is
  // skipped.
  p_o->deserialize("event_count:2,event_name[0]:life,event_name[1]:zn-step,event_name[2]:x,");
  ASSERT_EQ(p_o->getEventCount(), 2);
  EXPECT_EQ(p_o->getEventName(0), "life");
  EXPECT_EQ(p_o->getEventName(1), "zn-step");
  zn::WorldManager &world = zn::WorldManager::getInstance();
  // "zn-step" goes to the game manager, so the world lists "life" alone.
  ASSERT_EQ(world.getEventCount(), 1);
  EXPECT_EQ(world.getEventName(0), "life");
}

TEST(ObjectSerialize, IncompleteGroupsAreIgnored) {
  WorldEnv env;
  Object *p_o = new Object;
  // pos-x without pos-y, the box without box-vertical and the shape without opacity are each
  // incomplete, so all three are skipped.
  p_o->deserialize("pos-x:3,box-corner-x:-4,box-corner-y:-4,box-horizontal:8,shape:1,size:3,"
                   "color:2,");
  EXPECT_EQ(p_o->getPosition(), Vector(1, 1));
  EXPECT_EQ(p_o->getBox(), Box(Vector(-0.5f, -0.5f), 0.99f, 0.99f));
  EXPECT_EQ(p_o->getShape().getType(), zn::UNDEFINED_SHAPE);
  // Both groups are complete now; opacity 300 is kept as its low byte, 300 & 0xFF = 44.
  p_o->deserialize("pos-x:3,pos-y:4.5,shape:1,size:3,color:2,opacity:300,");
  EXPECT_EQ(p_o->getPosition(), Vector(3, 4.5f));
  EXPECT_EQ(p_o->getShape().getType(), zn::SQUARE);
  EXPECT_EQ(p_o->getShape().getColor(), zn::GREEN);
  EXPECT_EQ(p_o->getShape().getOpacity(), 300 & 0xFF);
}

TEST(ObjectSerialize, DirectionWithoutSpeedGivesUnitSpeed) {
  WorldEnv env;
  Object *p_o = new Object;
  // A direction without speed sets the speed to 1, replacing 4, and a zero direction sets it to 0.
  p_o->setSpeed(4);
  p_o->deserialize("x_direction:0.6,y_direction:0.8,");
  EXPECT_FLOAT_EQ(p_o->getSpeed(), 1);
  EXPECT_FLOAT_EQ(p_o->getDirection().getY(), 0.8f);
  p_o->deserialize("x_direction:0,y_direction:0,");
  EXPECT_EQ(p_o->getSpeed(), 0);
  p_o->deserialize("x_direction:0,y_direction:1,speed:2.5,");
  EXPECT_FLOAT_EQ(p_o->getSpeed(), 2.5f);
  EXPECT_EQ(p_o->getDirection(), Vector(0, 1));
}

TEST(ObjectSerialize, PathNodesAreReadWithTheirBlank) {
  WorldEnv env;
  Object *p_o = new Object;
  // The blank after "path:" and the one after the last bar are passed over. Following starts aimed
  // from (1,1) at (1.5,2.5), so x is 0.5 / sqrt(2.5).
  p_o->deserialize("path: 1.5 2.5|3 4| ,follow_path:true,");
  EXPECT_EQ(p_o->getPath(), pathOf({Vector(1.5f, 2.5f), Vector(3, 4)}));
  EXPECT_TRUE(p_o->getFollowPath());
  EXPECT_FLOAT_EQ(p_o->getDirection().getX(), 0.5f / std::sqrt(0.25f + 2.25f))
      << "aimed at the first node";
}

TEST(ObjectSerialize, MalformedPathNodeStopsTheReading) {
  WorldEnv env;
  Object *p_o = new Object;
  // "34|" has no blank between its numbers, so reading stops there and only the node before it is
  // kept.
  p_o->deserialize("path:1 2|34|5 6|,");
  EXPECT_EQ(p_o->getPath(), pathOf({Vector(1, 2)}));
  EXPECT_TRUE(env.logHas("Object::deserialize(): malformed node 34|5 6|."));
  EXPECT_TRUE(env.logHas("\tNot added."));
  p_o->deserialize("path:12|,");
  EXPECT_EQ(p_o->getPath().getNodeCount(), 0);
  p_o->deserialize("path:7 8,");
  EXPECT_EQ(p_o->getPath().getNodeCount(), 0) << "a node needs its bar";
}

TEST(ObjectSerialize, BadNumbersNeverCrash) {
  WorldEnv env;
  Object *p_o = new Object;
  // Each value is bad in its own way. An oversized id is held at INT_MAX, and "abc" reads as
  // altitude 0. Solidness -5 is turned away, so HARD stays. The speed, nan and "-" values leave
  // speed and position unchanged. event_count above 100 is refused, and path_index -7 leaves index
  // 0.
  p_o->deserialize("id:99999999999999999999,altitude:abc,solidness:-5,speed:1e999,"
                   "event_count:2000000000,event_name[0]:coin,pos-x:nan,pos-y:-,"
                   "path:x y|1e40 -1e40|,path_index:-7,opacity:-1,");
  EXPECT_EQ(p_o->getId(), INT_MAX);
  EXPECT_EQ(p_o->getAltitude(), 0);
  EXPECT_EQ(p_o->getSolidness(), zn::HARD);
  EXPECT_TRUE(
      env.logHas("Object::setSolidness(): Solidness -5 not one of HARD, SOFT or SPECTRAL."));
  EXPECT_EQ(p_o->getEventCount(), 1);
  EXPECT_TRUE(env.logHas("event_count 2000000000 above maximum (100)"));
  // A node beyond float's range ends the path read, as a malformed one does.
  EXPECT_EQ(p_o->getPath().getNodeCount(), 1);
  EXPECT_TRUE(env.logHas("path node '1e40 -1e40' is not two finite numbers"));
  EXPECT_EQ(p_o->getPath().getIndex(), 0);
  EXPECT_EQ(p_o->getPosition(), Vector(1, 1));
  EXPECT_EQ(p_o->getSpeed(), 0.0f);
  EXPECT_TRUE(env.logHas("speed '1e999' is not a finite number"));
  // The counter cannot wrap past the largest id.
  EXPECT_EQ((new Object)->getId(), INT_MAX);
}

TEST(ObjectSerialize, EmptyTextAppliesNothing) {
  WorldEnv env;
  Object *p_o = new Object;
  // Another parse runs first, so an empty text must not apply that parse's values.
  zn::match("pos-x:7,pos-y:7,type:Other,", ""); // someone else's parse
  EXPECT_EQ(p_o->deserialize(""), 0);
  EXPECT_EQ(p_o->getPosition(), Vector(1, 1));
  EXPECT_EQ(p_o->getType(), "(Undefined)");
}

TEST(ObjectSerialize, ToStringForms) {
  // Floats are written with up to six significant digits, in exponent form when longer, and bools
  // as words.
  EXPECT_EQ(zn::toString(-42), "-42");
  EXPECT_EQ(zn::toString(0.99f), "0.99");
  EXPECT_EQ(zn::toString(2.0f), "2");
  EXPECT_EQ(zn::toString(1234567.0f), "1.23457e+06");
  EXPECT_EQ(zn::toString(true), "true");
  EXPECT_EQ(zn::toString(false), "false");
}
