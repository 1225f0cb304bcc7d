/*
 * Tests the geometry helpers and the Vector and Box value types: box overlap and containment with
 * edges included, distance and range checks, vector arithmetic and normalising, the world box of
 * an object, collision normals, and conversion between world and view coordinates. Parameterised
 * suites carry named cases, and each case's name appears in the listings through PrintTo. The
 * GeometryObjects fixture gives each test a temporary log and configuration, and deletes in
 * TearDown every object it created.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/Box.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Vector.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

using zn::Box;
using zn::Vector;

namespace {

// Builds a Box from its corner (x, y), width w and height h.
Box box(float x, float y, float w, float h) {
  return Box(Vector(x, y), w, h);
}

struct OverlapCase {
  const char *name;
  Box a;
  Box b;
  bool overlap;
};

// Names the case in test listings.
void PrintTo(const OverlapCase &c, std::ostream *os) {
  *os << c.name;
}

class BoxOverlap : public ::testing::TestWithParam<OverlapCase> {};

// Each case is checked in both argument orders, so swapping the arguments must not change the
// result. Example: SharedEdge spans x 0 to 2 and x 2 to 4, and touching counts as overlap; Apart
// starts at 2.5 and does not. Boxes of size zero act as points.
TEST_P(BoxOverlap, InclusiveEdgesAndSymmetric) {
  const OverlapCase &c = GetParam();
  EXPECT_EQ(zn::boxIntersectsBox(c.a, c.b), c.overlap);
  EXPECT_EQ(zn::boxIntersectsBox(c.b, c.a), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxOverlap,
    ::testing::Values(OverlapCase{"SharedEdge", box(0, 0, 2, 2), box(2, 0, 2, 2), true},
                      OverlapCase{"Apart", box(0, 0, 2, 2), box(2.5f, 0, 1, 1), false},
                      OverlapCase{"SharedCorner", box(0, 0, 2, 2), box(2, 2, 1, 1), true},
                      OverlapCase{"Inside", box(0, 0, 10, 10), box(3, 3, 1, 1), true},
                      OverlapCase{"CrossShape", box(0, 4, 10, 1), box(4, 0, 1, 10), true},
                      OverlapCase{"XOverlapOnly", box(0, 0, 2, 2), box(1, 3, 2, 2), false},
                      OverlapCase{"YOverlapOnly", box(0, 0, 2, 2), box(3, 1, 2, 2), false},
                      OverlapCase{"PointOnCorner", box(1, 1, 0, 0), box(1, 1, 2, 2), true},
                      OverlapCase{"PointInside", box(2, 2, 0, 0), box(1, 1, 2, 2), true},
                      OverlapCase{"PointOutside", box(3.5f, 2, 0, 0), box(1, 1, 2, 2), false},
                      OverlapCase{"NegativeCorners", box(-3, -3, 2, 2), box(-1, -1, 1, 1), true}),
    [](const ::testing::TestParamInfo<OverlapCase> &info) { return info.param.name; });

TEST(Geometry, BoxContainsPositionEdgesIncluded) {
  // This box covers x from 1 to 3 and y from 1 to 4, so (3,4) is the far corner and is inside,
  // while 3.01 and 0.99 lie just outside.
  const Box b = box(1, 1, 2, 3);
  EXPECT_TRUE(zn::boxContainsPosition(b, Vector(1, 1)));
  EXPECT_TRUE(zn::boxContainsPosition(b, Vector(3, 4)));
  EXPECT_TRUE(zn::boxContainsPosition(b, Vector(2, 2.5f)));
  EXPECT_FALSE(zn::boxContainsPosition(b, Vector(3.01f, 2)));
  EXPECT_FALSE(zn::boxContainsPosition(b, Vector(2, 0.99f)));
}

TEST(Geometry, DistanceAndRange) {
  EXPECT_FLOAT_EQ(zn::distance(Vector(0, 0), Vector(3, 4)), 5.0f);
  EXPECT_FLOAT_EQ(zn::distance(Vector(3, 4), Vector(0, 0)), 5.0f);
  EXPECT_FLOAT_EQ(zn::distance(Vector(-1, -1), Vector(-1, -1)), 0.0f);
  EXPECT_TRUE(zn::valueInRange(0, 0, 4));
  EXPECT_TRUE(zn::valueInRange(4, 0, 4));
  EXPECT_FALSE(zn::valueInRange(4.5f, 0, 4));
  EXPECT_FALSE(zn::valueInRange(-1, 0, 4));
}

TEST(Vector, NormalizeScaleAndMagnitude) {
  Vector zero;
  // Normalising a zero vector leaves it zero instead of dividing by its zero length.
  zero.normalize();
  EXPECT_TRUE(zero.isZero());

  Vector v(3, 4);
  EXPECT_FLOAT_EQ(v.getMagnitude(), 5.0f);
  // (3,4) has length 5, so normalising gives (0.6,0.8), and scaling by 10 gives (6,8).
  v.normalize();
  EXPECT_FLOAT_EQ(v.getX(), 0.6f);
  EXPECT_FLOAT_EQ(v.getY(), 0.8f);
  v.scale(10);
  EXPECT_FLOAT_EQ(v.getX(), 6.0f);
  EXPECT_FLOAT_EQ(v.getY(), 8.0f);
}

TEST(Vector, ArithmeticAndComparison) {
  Vector a(1, 2);
  const Vector b(3, -5);
  EXPECT_EQ(a + b, Vector(4, -3));
  EXPECT_EQ(a - b, Vector(-2, 7));
  a += b;
  EXPECT_EQ(a, Vector(4, -3));
  EXPECT_NE(a, Vector(4, -3.0001f));
  EXPECT_FALSE(Vector(0, 1).isZero());

  // A NaN component makes == false even for the same vector, and != must still report true.
  const Vector not_a_number(std::nanf(""), 0);
  EXPECT_FALSE(not_a_number == not_a_number);
  EXPECT_TRUE(not_a_number != not_a_number);
}

TEST(Box, EqualityComparesCornerAndSizes) {
  EXPECT_EQ(box(1, 2, 3, 4), box(1, 2, 3, 4));
  EXPECT_NE(box(1, 2, 3, 4), box(1, 2, 3, 5));
  EXPECT_NE(box(1, 2, 3, 4), box(1, 2.5f, 3, 4));
  // A default Box has its corner at the origin and both sizes zero.
  EXPECT_EQ(Box(), box(0, 0, 0, 0));
}

// Objects for the collision-normal cases; the world does not need to run.
class GeometryObjects : public ::testing::Test {
protected:
  void SetUp() override { dir = zn_test::useTempLogAndConfig(); }
  // Each object is recorded in owned, so TearDown deletes it.
  zn::Object *makeAt(Vector where) {
    auto *p_o = new zn::Object;
    p_o->setPosition(where);
    owned.push_back(p_o);
    return p_o;
  }
  void TearDown() override {
    for (zn::Object *p_o : owned)
      delete p_o;
  }
  std::string dir;
  std::vector<zn::Object *> owned;
};

TEST_F(GeometryObjects, WorldBoxIsOwnBoxMovedToPosition) {
  zn::Object *p_o = makeAt(Vector(5, 3));
  const Box own = p_o->getBox();
  // The world box is the object's own box with its corner moved by the position; the second call
  // moves it by the given vector instead.
  EXPECT_EQ(zn::getWorldBox(p_o),
            Box(own.getCorner() + Vector(5, 3), own.getHorizontal(), own.getVertical()));
  EXPECT_EQ(zn::getWorldBox(p_o, Vector(-2, 7)),
            Box(own.getCorner() + Vector(-2, 7), own.getHorizontal(), own.getVertical()));
}

struct NormalCase {
  const char *name;
  Vector mover_at;
  Vector velocity;
  Vector other_at;
  Vector normal;
};

// Names the case in test listings.
void PrintTo(const NormalCase &c, std::ostream *os) {
  *os << c.name;
}

class CollisionNormal : public GeometryObjects, public ::testing::WithParamInterface<NormalCase> {};

// The mover moves into the other object at (5,4), and the normal points back against the movement.
// Example: FromAbove starts at (5,3) with velocity (0,1) and gets (0,-1). FastFromLeft moves 4 per
// step and still gets (-1,0), and the diagonal case gets (-1,-1), which is not unit length.
TEST_P(CollisionNormal, PointsBackTowardsTheMover) {
  const NormalCase &c = GetParam();
  zn::Object *p_mover = makeAt(c.mover_at);
  p_mover->setVelocity(c.velocity);
  zn::Object *p_other = makeAt(c.other_at);
  // On failure the components are printed, so the wrong normal can be seen.
  EXPECT_EQ(zn::getNormal(p_mover, p_other), c.normal)
      << zn::getNormal(p_mover, p_other).getX() << "," << zn::getNormal(p_mover, p_other).getY();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionNormal,
    ::testing::Values(
        NormalCase{"FromAbove", Vector(5, 3), Vector(0, 1), Vector(5, 4), Vector(0, -1)},
        NormalCase{"FromBelow", Vector(5, 5), Vector(0, -1), Vector(5, 4), Vector(0, 1)},
        NormalCase{"FromLeft", Vector(4, 4), Vector(1, 0), Vector(5, 4), Vector(-1, 0)},
        NormalCase{"FromRight", Vector(6, 4), Vector(-1, 0), Vector(5, 4), Vector(1, 0)},
        NormalCase{"FastFromLeft", Vector(1, 4), Vector(4, 0), Vector(5, 4), Vector(-1, 0)},
        NormalCase{"DiagonalFromAboveLeft", Vector(4, 3), Vector(1, 1), Vector(5, 4),
                   Vector(-1, -1)}),
    [](const ::testing::TestParamInfo<NormalCase> &info) { return info.param.name; });

TEST_F(GeometryObjects, NoTouchingSideGivesZeroAndMessage) {
  // The log manager is started so the message can be written, and it is shut down before the file
  // is read.
  ASSERT_EQ(zn::LogManager::getInstance().startUp(), 0);
  zn::Object *p_mover = makeAt(Vector(0, 0));
  p_mover->setVelocity(Vector(1, 0));
  zn::Object *p_other = makeAt(Vector(20, 20));
  EXPECT_EQ(zn::getNormal(p_mover, p_other), Vector(0, 0));
  zn::LogManager::getInstance().shutDown();
  EXPECT_NE(zn_test::readFile(dir + "/test.log")
                .find("getNormal(): collision not detected. Returning (0,0)."),
            std::string::npos);
}

TEST_F(GeometryObjects, ViewConversionUsesTheViewCorner) {
  // With the view's corner at (10,5), world (12,7) becomes view (2,2), and viewToWorld turns it
  // back.
  zn::WorldManager::getInstance().setView(box(10, 5, 80, 24));
  EXPECT_EQ(zn::worldToView(Vector(12, 7)), Vector(2, 2));
  EXPECT_EQ(zn::viewToWorld(Vector(2, 2)), Vector(12, 7));
}

} // namespace
