// keep_inside_world: an item or enemy placed at a column near an edge of the world is
// moved in by whole cells until its box lies wholly inside; without the setting the
// original search leaves it where it was asked to be, cut by the edge.

#include "GameSession.h"
#include "GameTestObjects.h"
#include "rooms/Placement.h"
#include "screens/GameStart.h"
#include "support/GameHarness.h"
#include <zintar/core/Geometry.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
  const char *name;
  const char *settings;
  int first_column;
  bool inside;
};

class PlacementInside : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacementInside, TheBoxStaysInsideTheWorldOnlyWithTheSetting) {
  zn_test::GameHarness game(true, GetParam().settings);
  ASSERT_TRUE(game.started());
  GameSession::getInstance().loadSettings();
  loadResources();
  Dummy *p_chest = new Dummy("Item", zn::Vector(0, 0));
  ASSERT_EQ(0, p_chest->setSprite("chest"));
  placeObject(p_chest, GetParam().first_column);

  const zn::Box world = zn::WorldManager::getInstance().getBoundary();
  const zn::Box box = zn::getWorldBox(p_chest);
  const bool inside = box.getCorner().getX() >= 0 && box.getCorner().getY() >= 0 &&
                      box.getCorner().getX() + box.getHorizontal() <= world.getHorizontal() &&
                      box.getCorner().getY() + box.getVertical() <= world.getVertical();
  EXPECT_EQ(GetParam().inside, inside)
      << "box from (" << box.getCorner().getX() << ", " << box.getCorner().getY() << "), "
      << box.getHorizontal() << " x " << box.getVertical();
  // Whole cells, so the sprite sits on the grid.
  const zn::Vector at = p_chest->getPosition();
  EXPECT_EQ(at.getX(), static_cast<float>(static_cast<int>(at.getX())));
  EXPECT_EQ(at.getY(), static_cast<float>(static_cast<int>(at.getY())));
  EXPECT_FALSE(zn::WorldManager::getInstance().isMarkedForDelete(p_chest));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementInside,
    ::testing::Values(PlaceCase{"RightEdgeMovedIn", "keep_inside_world:true,", 99, true},
                      PlaceCase{"LeftEdgeMovedIn", "keep_inside_world:true,", 0, true},
                      PlaceCase{"MiddleStaysInside", "keep_inside_world:true,", 50, true},
                      PlaceCase{"RightEdgeCutWithoutTheSetting", "", 99, false},
                      PlaceCase{"LeftEdgeCutWithoutTheSetting", "", 0, false}),
    [](const ::testing::TestParamInfo<PlaceCase> &info) { return info.param.name; });

} // namespace
