// hud_rows: the world loses that many rows at each end and the view shows it that many
// rows down, so the HUD's boxes have rows of their own; a value that is not a whole number
// from 0 to 100, or that leaves the world no row, changes nothing and says so once.

#include "hud/HudBands.h"
#include "GameSession.h"
#include "screens/GameStart.h"
#include "support/GameHarness.h"
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct HudRowsCase {
  const char *name;
  const char *settings;
  int rows;            // rows kept at each end (0: none)
  const char *warning; // part of the one warning expected, or "" for none
};

class HudRows : public ::testing::TestWithParam<HudRowsCase> {};

TEST_P(HudRows, ShrinkTheWorldAndShiftTheViewOrChangeNothing) {
  const HudRowsCase &c = GetParam();
  zn_test::GameHarness game(false, c.settings);
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  populateWorld();

  const zn::WorldManager &world = zn::WorldManager::getInstance();
  const zn::Box boundary = world.getBoundary();
  const zn::Box view = world.getView();
  EXPECT_EQ(boundary.getCorner().getY(), 0);
  EXPECT_EQ(boundary.getHorizontal(), 100);
  EXPECT_EQ(boundary.getVertical(), 30 - 2 * c.rows);
  EXPECT_EQ(view.getCorner().getX(), 0);
  EXPECT_EQ(view.getCorner().getY(), -c.rows);
  EXPECT_EQ(view.getHorizontal(), 100);
  EXPECT_EQ(view.getVertical(), 30);

  const std::vector<zn::Object *> bands = game.objects("HudBands");
  if (c.rows == 0) {
    EXPECT_TRUE(bands.empty());
  } else {
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(dynamic_cast<HudBands *>(bands.front())->getRows(), c.rows);
  }
  // Warnings of the setting name it or come from the bands (without assets the sprites warn).
  const int warnings = game.countLog("hud_rows '") + game.countLog("HudBands::reserve()");
  if (*c.warning == '\0')
    EXPECT_EQ(warnings, 0) << game.log();
  else
    EXPECT_TRUE(warnings == 1 && game.countLog(c.warning) == 1) << game.log();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HudRows,
    ::testing::Values(HudRowsCase{"Three", "hud_rows:3,", 3, ""},
                      HudRowsCase{"OneRowOfWorldLeft", "hud_rows:14,", 14, ""},
                      HudRowsCase{"Absent", "", 0, ""}, HudRowsCase{"Zero", "hud_rows:0,", 0, ""},
                      HudRowsCase{"Negative", "hud_rows:-1,", 0, "hud_rows '-1'"},
                      HudRowsCase{"NotANumber", "hud_rows:three,", 0, "hud_rows 'three'"},
                      HudRowsCase{"AboveTheLimit", "hud_rows:101,", 0, "hud_rows '101'"},
                      HudRowsCase{"NoRowOfWorldLeft", "hud_rows:15,", 0, "leave no row"}),
    [](const ::testing::TestParamInfo<HudRowsCase> &info) { return info.param.name; });

// The bands belong to the screen, not to a run: the end of a run (which takes every object
// of play away) leaves them, so the start and end screens and the next run keep the rows.
TEST(HudBands, OutliveTheEndOfARun) {
  zn_test::GameHarness game(false, "hud_rows:3,");
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  populateWorld();
  game.frame(zn::Key::P, zn::KeyboardAction::KEY_PRESSED);
  ASSERT_NE(game.only("Player"), nullptr);
  GameSession::clearPlay();
  game.step();
  EXPECT_EQ(game.only("Player"), nullptr) << "play was cleared";
  EXPECT_NE(game.only("HudBands"), nullptr);
}

} // namespace
