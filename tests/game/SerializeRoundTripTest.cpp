// Serialization round trips for every kind of object the game makes: an object written with
// "ALL" and read into a fresh object reproduces itself, text and state. Also the selection
// rules for a view object's own attributes.

#include "actors/AttackGuy.h"
#include "actors/Bat.h"
#include "actors/BlockGuy.h"
#include "actors/Fireball.h"
#include "actors/Knight.h"
#include "actors/Skull.h"
#include "actors/SwordGuy.h"
#include "hud/AttkDisplay.h"
#include "hud/DrbltyDisplay.h"
#include "hud/LifeDisplay.h"
#include "hud/LifeGetSprite.h"
#include "hud/Points.h"
#include "items/Chest.h"
#include "items/Coin.h"
#include "items/PowerUp.h"
#include "items/Weapon.h"
#include "rooms/Collidable.h"
#include "rooms/MapPiece.h"
#include "rooms/RoomRegistry.h"
#include "screens/GameStart.h"
#include "support/GameHarness.h"
#include <zintar/core/LogManager.h>
#include <zintar/effects/Particle.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/Path.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/Sprite.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using zn::Object;
using zn::Vector;
using zn::ViewObject;
using zn_test::GameHarness;

namespace {

// Floats come back through six significant digits.
void expectNear(float expected, float actual, const char *what) {
  EXPECT_NEAR(expected, actual, 1e-5f * std::fmax(1.0f, std::fabs(expected))) << what;
}

void expectNear(Vector expected, Vector actual, const char *what) {
  expectNear(expected.getX(), actual.getX(), what);
  expectNear(expected.getY(), actual.getY(), what);
}

void expectSameViewState(const ViewObject &original, const ViewObject &copy) {
  EXPECT_EQ(original.getViewString(), copy.getViewString());
  EXPECT_EQ(original.getValue(), copy.getValue());
  EXPECT_EQ(original.getBorder(), copy.getBorder());
  EXPECT_EQ(original.getColor(), copy.getColor());
  EXPECT_EQ(original.getLocation(), copy.getLocation());
  EXPECT_EQ(original.getDrawValue(), copy.getDrawValue());
}

// Every attribute the text carries, compared one by one, so that a failure names it.
void expectSameState(const Object &original, const Object &copy) {
  EXPECT_EQ(original.getId(), copy.getId());
  EXPECT_EQ(original.getType(), copy.getType());
  EXPECT_EQ(original.isActive(), copy.isActive());
  EXPECT_EQ(original.isVisible(), copy.isVisible());
  EXPECT_EQ(original.getAltitude(), copy.getAltitude());
  EXPECT_EQ(original.getSolidness(), copy.getSolidness());
  EXPECT_EQ(original.getNoSoft(), copy.getNoSoft());
  EXPECT_EQ(original.getAvoidCollisions(), copy.getAvoidCollisions());

  expectNear(original.getPosition(), copy.getPosition(), "position");
  expectNear(original.getBox().getCorner(), copy.getBox().getCorner(), "box corner");
  expectNear(original.getBox().getHorizontal(), copy.getBox().getHorizontal(), "box width");
  expectNear(original.getBox().getVertical(), copy.getBox().getVertical(), "box height");
  expectNear(original.getDirection(), copy.getDirection(), "direction");
  expectNear(original.getSpeed(), copy.getSpeed(), "speed");
  expectNear(original.getAcceleration(), copy.getAcceleration(), "acceleration");

  const zn::Animation animation = original.getAnimation();
  const zn::Animation copied_animation = copy.getAnimation();
  EXPECT_EQ(animation.getName(), copied_animation.getName());
  EXPECT_EQ(animation.getSprite(), copied_animation.getSprite());
  EXPECT_EQ(animation.getIndex(), copied_animation.getIndex());
  EXPECT_EQ(animation.getSlowdownCount(), copied_animation.getSlowdownCount());

  const zn::Path path = original.getPath();
  const zn::Path copied_path = copy.getPath();
  ASSERT_EQ(path.getNodeCount(), copied_path.getNodeCount());
  for (int i = 0; i < path.getNodeCount(); i++)
    expectNear(path.getNodes()[i], copied_path.getNodes()[i], "path node");
  EXPECT_EQ(path.getIndex(), copied_path.getIndex());
  EXPECT_EQ(original.getFollowPath(), copy.getFollowPath());

  ASSERT_EQ(original.getEventCount(), copy.getEventCount());
  for (int i = 0; i < original.getEventCount(); i++)
    EXPECT_EQ(original.getEventName(i), copy.getEventName(i)) << "event " << i;

  const zn::Shape shape = original.getShape();
  const zn::Shape copied_shape = copy.getShape();
  EXPECT_EQ(shape.getType(), copied_shape.getType());
  expectNear(shape.getSize(), copied_shape.getSize(), "shape size");
  EXPECT_EQ(shape.getColor(), copied_shape.getColor());
  EXPECT_EQ(shape.getOpacity(), copied_shape.getOpacity());

  const ViewObject *p_view = dynamic_cast<const ViewObject *>(&original);
  const ViewObject *p_view_copy = dynamic_cast<const ViewObject *>(&copy);
  ASSERT_EQ(p_view != nullptr, p_view_copy != nullptr);
  if (p_view != nullptr)
    expectSameViewState(*p_view, *p_view_copy);
}

// Reads the text into the blank and checks that it became the original.
void expectRoundTrip(Object *p_original, Object *p_blank) {
  const std::string text = p_original->serialize("ALL");
  SCOPED_TRACE(text);
  EXPECT_EQ(p_blank->deserialize(text), 0);
  expectSameState(*p_original, *p_blank);
  EXPECT_EQ(p_blank->serialize("ALL"), text);
}

// Where a world object heads: fractions that six digits keep exactly, aimed at the
// second node, so positions, paths and the path index all have something to carry.
void sendAlongPath(Object *p_object) {
  p_object->setPosition(p_object->getPosition() + Vector(0.25f, 0.5f));
  zn::Path path;
  path.setNodes({Vector(10.5f, 4.25f), Vector(62.75f, 20.5f), Vector(90, 3.125f)});
  path.setIndex(1);
  p_object->setPath(path);
  p_object->setFollowPath(true);
  p_object->setAcceleration(Vector(0.125f, -0.0625f));
  // Mid-animation: on the last frame, part-way through showing it.
  zn::Animation animation = p_object->getAnimation();
  if (animation.getSprite() != nullptr && animation.getSprite()->getFrameCount() > 1) {
    animation.setIndex(animation.getSprite()->getFrameCount() - 1);
    animation.setSlowdownCount(1);
    p_object->setAnimation(animation, false);
  }
}

struct Kind {
  const char *name;
  // The original, made as the game makes it and given some state of its own.
  std::function<Object *()> make;
  // The fresh object the text is read into.
  std::function<Object *()> make_blank;
};

Object *plainObject() {
  return new Object;
}

template <typename T> Object *viewObject() {
  return new T;
}

Object *attackDisplay() {
  // As the game's start sets it up.
  ViewObject *p_display = new AttkDisplay;
  p_display->setLocation(zn::TOP_CENTER);
  p_display->setViewString("atk");
  p_display->setColor(zn::RED);
  p_display->registerInterest("weapon");
  p_display->setValue(4);
  return p_display;
}

Object *durabilityDisplay() {
  ViewObject *p_display = new DrbltyDisplay;
  p_display->setViewString("drblty");
  p_display->setColor(zn::GREEN);
  p_display->registerInterest("weapon");
  p_display->setValue(-3);
  // Placed by position rather than at one of the nine places.
  p_display->setPosition(Vector(70.5f, 2));
  p_display->setBorder(false);
  return p_display;
}

Object *lifeDisplay() {
  LifeDisplay *p_lives = new LifeDisplay;
  p_lives->setValue(3);
  return p_lives;
}

Object *points() {
  Points *p_points = new Points;
  p_points->setValue(35);
  p_points->setBorder(false);
  return p_points;
}

Object *gameStart() {
  GameStart *p_start = new GameStart;
  p_start->setActive(false); // as it is once play has begun
  return p_start;
}

template <typename T> Object *walking(T *p_object) {
  sendAlongPath(p_object);
  return p_object;
}

Object *particle() {
  zn::Particle *p_particle = new zn::Particle(1.5f, 20, 200, 255, 128, 0);
  p_particle->setPosition(Vector(33.5f, 12.25f));
  p_particle->setVelocity(Vector(0.5f, -0.25f));
  return p_particle;
}

const Kind KINDS[] = {
    // A room builds its walls when made: the text goes into a plain object instead.
    {"MapPiece", [] { return walking(new MapPiece(3)); }, plainObject},
    {"Collidable", [] { return walking(new Collidable("2C", 41, 17)); },
     [] { return new Collidable("0A", 1, 1); }},
    {"SwordGuy", [] { return walking(new SwordGuy(50, 15)); },
     [] { return new SwordGuy(Vector(2, 2), std::make_unique<Weapon>(), 1); }},
    {"AttackGuy",
     [] {
       return walking(
           new AttackGuy(nullptr, std::make_unique<Weapon>(Weapon{"Avg Swrd", 4, 6}), 2));
     },
     [] { return new AttackGuy(nullptr, std::make_unique<Weapon>(), 1); }},
    {"BlockGuy",
     [] {
       return walking(
           new BlockGuy(nullptr, std::make_unique<Weapon>(Weapon{"Dull Swrd", 2, 3}), 3));
     },
     [] { return new BlockGuy(nullptr, std::make_unique<Weapon>(), 1); }},
    {"GameStart", gameStart, viewObject<GameStart>},
    {"Bat", [] { return walking(new Bat); }, [] { return new Bat; }},
    {"Knight", [] { return walking(new Knight); }, [] { return new Knight; }},
    {"Skull", [] { return walking(new Skull); }, [] { return new Skull; }},
    {"Fireball", [] { return walking(new Fireball(Vector(60, 12))); },
     [] { return new Fireball(Vector(20, 5)); }},
    {"Chest", [] { return walking(new Chest); }, [] { return new Chest; }},
    {"Coin", [] { return walking(new Coin); }, [] { return new Coin(Vector(3, 3)); }},
    {"PowerUp", [] { return walking(new PowerUp); }, [] { return new PowerUp; }},
    {"Points", points, viewObject<Points>},
    {"AttkDisplay", attackDisplay, viewObject<AttkDisplay>},
    {"DrbltyDisplay", durabilityDisplay, viewObject<DrbltyDisplay>},
    {"LifeDisplay", lifeDisplay, viewObject<LifeDisplay>},
    {"LifeGetSprite", [] { return walking(new LifeGetSprite); }, [] { return new LifeGetSprite; }},
    {"Particle", particle, [] { return new zn::Particle(1, 1, 255, 0, 0, 0); }},
};

// The game started headless with every sprite loaded.
class GameWithAssets {
protected:
  GameWithAssets() : game(true) {
    zn::LogManager::getInstance().setFlush(true);
    loadResources();
  }
  GameHarness game;
};

class SerializeRoundTrip : public ::testing::TestWithParam<Kind>, protected GameWithAssets {};

} // namespace

TEST_P(SerializeRoundTrip, FreshObjectBecomesTheOriginal) {
  ASSERT_TRUE(game.started());
  Object *p_original = GetParam().make();
  ASSERT_NE(p_original, nullptr);
  Object *p_blank = GetParam().make_blank();
  expectRoundTrip(p_original, p_blank);
  EXPECT_EQ(game.countLog("not found"), 0) << game.log();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SerializeRoundTrip, ::testing::ValuesIn(KINDS),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                           return std::string(info.param.name);
                         });

namespace {

class SerializeRoundTripGame : public ::testing::Test, protected GameWithAssets {};

} // namespace

// An object written a second time with "ALL" still carries its sprite: a snapshot does not
// depend on what was written before.
TEST_F(SerializeRoundTripGame, SecondSnapshotStillCarriesTheSprite) {
  ASSERT_TRUE(game.started());
  Object *p_bat = new Bat;
  p_bat->serialize("ALL");
  const std::string second = p_bat->serialize("ALL");
  EXPECT_NE(second.find("sprite_name:bat,"), std::string::npos) << second;
  Object *p_copy = new Object;
  p_copy->deserialize(second);
  EXPECT_EQ(p_copy->getAnimation().getName(), "bat");
  EXPECT_EQ(p_copy->getAnimation().getSprite(), p_bat->getAnimation().getSprite());
  // Named, the animation is written too; the empty string still writes only changes.
  EXPECT_NE(p_bat->serialize("ANIMATION,").find("sprite_name:bat,"), std::string::npos);
  EXPECT_EQ(p_bat->serialize(""), "");
}

// Every object of a game in play, after a stroke and a room change, read into a plain
// object (or view object) of the engine.
TEST_F(SerializeRoundTripGame, EveryObjectOfAGameInPlay) {
  ASSERT_TRUE(game.started());
  populateWorld();
  game.frame(zn::Key::P, zn::KeyboardAction::KEY_PRESSED);
  ASSERT_NE(game.only("Player"), nullptr);
  RoomRegistry::getInstance().genNewRoom();
  new Bat;
  new Skull;
  for (int frame = 0; frame < 4; frame++)
    game.frame(zn::Key::D, zn::KeyboardAction::KEY_DOWN);
  game.frame(zn::Key::SPACE, zn::KeyboardAction::KEY_PRESSED);
  game.steps(3);
  ASSERT_NE(game.only("Attack"), nullptr) << "the stroke is under way";

  const std::vector<Object *> originals = game.allObjects();
  ASSERT_GE(originals.size(), 10u);
  for (Object *p_original : originals) {
    SCOPED_TRACE(p_original->getType());
    const bool is_view = dynamic_cast<ViewObject *>(p_original) != nullptr;
    Object *p_blank = is_view ? new ViewObject : new Object;
    expectRoundTrip(p_original, p_blank);
  }
}

// After one setter, the empty string writes exactly that change's items; a name without
// its comma selects nothing and warns.
TEST_F(SerializeRoundTripGame, ViewObjectWritesOnlyWhatChanged) {
  ASSERT_TRUE(game.started());
  struct Change {
    const char *what;
    std::function<void(ViewObject *)> apply;
    std::string expected;
  };
  // The view is 100 x 30; a new view object sits at the top centre (50, 1).
  const Change changes[] = {
      {"view string", [](ViewObject *p) { p->setViewString("atk"); }, "view_string:atk,"},
      {"value", [](ViewObject *p) { p->setValue(-7); }, "view_value:-7,"},
      {"same value", [](ViewObject *p) { p->setValue(0); }, ""},
      {"border of a placed object", [](ViewObject *p) { p->setBorder(false); },
       "pos-x:50,pos-y:0,view_border:false,view_location:1,"},
      {"position", [](ViewObject *p) { p->setPosition(Vector(12.5f, 3)); },
       "pos-x:12.5,pos-y:3,view_location:-1,"},
      {"location", [](ViewObject *p) { p->setLocation(zn::BOTTOM_CENTER); },
       "pos-x:50,pos-y:28,view_location:7,"},
  };
  for (const Change &change : changes) {
    SCOPED_TRACE(change.what);
    ViewObject *p_view = new ViewObject;
    EXPECT_NE(p_view->serialize(""), "");
    ASSERT_FALSE(p_view->isModified());
    change.apply(p_view);
    EXPECT_EQ(p_view->serialize(""), change.expected);
    EXPECT_FALSE(p_view->isModified());
  }

  // An object placed by position keeps its place when the border goes.
  ViewObject *p_placed = new ViewObject;
  p_placed->setPosition(Vector(12.5f, 3));
  p_placed->serialize("");
  p_placed->setBorder(false);
  EXPECT_EQ(p_placed->serialize(""), "view_border:false,");
}

TEST_F(SerializeRoundTripGame, ViewNameWithoutCommaWarnsAndSelectsNothing) {
  ASSERT_TRUE(game.started());
  ViewObject *p_view = new ViewObject;
  p_view->setViewString("atk");
  EXPECT_EQ(p_view->serialize("VIEW_STRING"), "");
  EXPECT_EQ(game.countLog("Object::serialize(): Warning! Attribute 'VIEW_STRING' missing "
                          "trailing ','"),
            1);
  EXPECT_TRUE(p_view->isModified(zn::VIEW_STRING)) << "nothing written, nothing cleared";
  EXPECT_EQ(p_view->serialize("COLOR,VIEW_STRING"), "view_color:7,");
  EXPECT_EQ(game.countLog("missing trailing ','"), 2);
  EXPECT_EQ(p_view->serialize("VIEW_STRING,"), "view_string:atk,");
}

// A fireball flying at any angle comes back with the same direction text: the unit vector
// read from six digits is not normalised again.
TEST_F(SerializeRoundTripGame, FireballDirectionAtEveryAngle) {
  ASSERT_TRUE(game.started());
  Fireball *p_fireball = new Fireball(Vector(60, 12));
  Object *p_copy = new Object;
  int differing = 0;
  for (int degrees = 0; degrees < 360; degrees++) {
    const float radians = static_cast<float>(degrees) * 3.14159265f / 180.0f;
    p_fireball->setVelocity(Vector(0.75f * std::cos(radians), 0.75f * std::sin(radians)));
    const std::string text = p_fireball->serialize("DIRECTION,SPEED,");
    p_copy->deserialize(text);
    if (p_copy->serialize("DIRECTION,SPEED,") != text) {
      ADD_FAILURE() << degrees << " degrees: " << text;
      if (++differing == 5)
        break;
    }
    expectNear(p_fireball->getDirection(), p_copy->getDirection(), "direction");
    expectNear(0.75f, p_copy->getSpeed(), "speed");
  }
  // Without the speed the written direction gives speed 1.
  p_copy->deserialize("x_direction:0.6,y_direction:0.8,");
  EXPECT_FLOAT_EQ(p_copy->getSpeed(), 1);
  p_copy->deserialize("x_direction:3,y_direction:4,");
  EXPECT_FLOAT_EQ(p_copy->getSpeed(), 5) << "a direction that is not a unit is normalised";
  expectNear(Vector(0.6f, 0.8f), p_copy->getDirection(), "normalised direction");
}

// A coin carried along a path to its end: the copy knows the path is used up, and a copy
// taken half-way aims at the same node.
TEST_F(SerializeRoundTripGame, PathWalkedHalfWayAndToItsEnd) {
  ASSERT_TRUE(game.started());
  Coin *p_coin = new Coin(Vector(10, 10));
  p_coin->setSpeed(0.5f);
  zn::Path path;
  path.setNodes({Vector(12, 10), Vector(12, 13), Vector(14.5f, 13)});
  p_coin->setPath(path);
  p_coin->setFollowPath(true);
  for (int step = 0; step < 100 && p_coin->getPath().getIndex() < 2; step++)
    game.step();
  ASSERT_EQ(p_coin->getPath().getIndex(), 2) << "under way to the last node";
  ASSERT_TRUE(p_coin->getFollowPath());
  expectRoundTrip(p_coin, new Object);

  for (int step = 0; step < 100 && p_coin->getFollowPath(); step++)
    game.step();
  ASSERT_TRUE(p_coin->getPath().isAtEnd()) << "arrived";
  Object *p_copy = new Object;
  expectRoundTrip(p_coin, p_copy);
  EXPECT_TRUE(p_copy->getPath().isAtEnd());
}

// A knight that holds a path but no longer follows it, heading elsewhere: the copy heads
// where the knight heads, not at the path's node.
TEST_F(SerializeRoundTripGame, PathHeldButNotFollowed) {
  ASSERT_TRUE(game.started());
  Knight *p_knight = new Knight;
  sendAlongPath(p_knight);
  p_knight->setFollowPath(false);
  p_knight->setVelocity(Vector(-0.6f, 0));
  Object *p_copy = new Knight;
  expectRoundTrip(p_knight, p_copy);
  expectNear(Vector(-1, 0), p_copy->getDirection(), "direction");
}
