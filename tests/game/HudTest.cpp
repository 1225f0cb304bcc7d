// The head-up display: points and the life every 25 of them, weapon values, lives and the
// flash of the life sprite, in a headless world driven by events and steps.

#include "GameTestObjects.h"
#include "events/EventCoin.h"
#include "events/EventLife.h"
#include "events/EventLifeLost.h"
#include "events/EventWeapon.h"
#include "hud/AttkDisplay.h"
#include "hud/DrbltyDisplay.h"
#include "hud/LifeDisplay.h"
#include "hud/LifeGetSprite.h"
#include "hud/Points.h"
#include "items/Weapon.h"
#include "support/GameHarness.h"
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/EventView.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

using zn_test::GameHarness;

namespace {

// Every test here builds this harness, which also sets the log manager's flush flag before the
// test body runs.
struct Game : GameHarness {
  Game() { zn::LogManager::getInstance().setFlush(true); }
};

// The temporary event lives until the end of the full expression that calls send, so every handler
// the world manager runs sees a live event; no handler may keep its address after that.
void send(zn::Event &&event) {
  zn::WorldManager::getInstance().onEvent(&event);
}

// All n coin events go out back to back with no step between them, so they land in one frame; with
// n of zero or less nothing is sent.
void coins(int n) {
  for (int i = 0; i < n; i++) {
    send(EventCoin());
  }
}

// The sprite is searched for among the objects the harness lists under the type "(Undefined)", and
// dynamic_cast keeps only the LifeGetSprite ones, since other objects may be listed under the same
// type.
int lifeSprites(const GameHarness &game) {
  int n = 0;
  for (zn::Object *p_o : game.objects("(Undefined)")) {
    n += dynamic_cast<LifeGetSprite *>(p_o) != nullptr ? 1 : 0;
  }
  return n;
}

} // namespace

// Three coins at five points each take the value from 0 to 15.
TEST(Hud, PointsSitTopLeftInBlueAndCountFivePerCoin) {
  Game game;
  ASSERT_TRUE(game.started());
  Points *p_points = new Points;
  EXPECT_EQ(p_points->getValue(), 0);
  EXPECT_EQ(p_points->getViewString(), "points");
  EXPECT_EQ(p_points->getColor(), zn::BLUE);
  EXPECT_EQ(p_points->getLocation(), zn::TOP_LEFT);
  coins(3);
  EXPECT_EQ(p_points->getValue(), 15);
}

// The life is given at a step, not at the coin: after five coins the score is 25 with no life yet,
// and the next step gives one. Fifty more steps at 25 give nothing more. Then 1 coin (30), a step,
// 4 coins (50) and a step give the second life.
TEST(Hud, FiveCoinsGiveOneLifeAtTheNextStepAndNoneWhileTheScoreStays) {
  Game game;
  ASSERT_TRUE(game.started());
  Points *p_points = new Points;
  EventRecorder *p_lives = new EventRecorder({LIFE_EVENT});
  game.steps(3);
  EXPECT_EQ(p_lives->count(LIFE_EVENT), 0) << "a score of 0 gives nothing";
  for (int coin = 0; coin < 5; coin++) { // one coin a frame
    game.step();
    coins(1);
  }
  EXPECT_EQ(p_points->getValue(), 25);
  EXPECT_EQ(p_lives->count(LIFE_EVENT), 0) << "awarded at the step, not at the coin";
  game.step();
  EXPECT_EQ(p_lives->count(LIFE_EVENT), 1);
  game.steps(50);
  EXPECT_EQ(p_lives->count(LIFE_EVENT), 1);
  coins(1);
  game.step();
  coins(4);
  game.step();
  EXPECT_EQ(p_points->getValue(), 50);
  EXPECT_EQ(p_lives->count(LIFE_EVENT), 2);
}

// The score goes from 20 to 30 within one frame, so no step ever sees 25; the test expects no life
// for that skipped multiple.
TEST(Hud, TwoCoinsInOneFrameFromTwentyToThirtyGiveNoLife) {
  Game game;
  ASSERT_TRUE(game.started());
  Points *p_points = new Points;
  EventRecorder *p_lives = new EventRecorder({LIFE_EVENT});
  coins(4);
  game.step();
  coins(2);
  game.step();
  EXPECT_EQ(p_points->getValue(), 30);
  EXPECT_EQ(p_lives->count(LIFE_EVENT), 0);
}

// A view event for the "points" string still moves the value, here from 0 to 20, and the coin
// handler adds its 5 on top of whatever the view event left, giving 25.
TEST(Hud, PointsStillFollowViewEvents) {
  Game game;
  ASSERT_TRUE(game.started());
  Points *p_points = new Points;
  zn::EventView view("points", 20, true);
  zn::WorldManager::getInstance().onEvent(&view);
  EXPECT_EQ(p_points->getValue(), 20);
  coins(1);
  EXPECT_EQ(p_points->getValue(), 25);
}

// The displays keep the numbers read when the weapon event arrives, not a link to the weapon, so
// wearing the sword afterwards leaves 8 on screen. An event of another type is not handled and the
// handler returns 0.
TEST(Hud, WeaponDisplaysKeepTheLastAnnouncedValues) {
  Game game;
  ASSERT_TRUE(game.started());
  AttkDisplay *p_attack = new AttkDisplay;
  p_attack->registerInterest(WEAPON_EVENT);
  p_attack->setValue(1);
  DrbltyDisplay *p_durability = new DrbltyDisplay;
  p_durability->registerInterest(WEAPON_EVENT);
  p_durability->setValue(0);
  Weapon sword{"Blssd Swrd", 5, 8};
  send(EventWeapon(&sword));
  sword.durability = 3; // worn without an event: the display keeps 8
  EXPECT_EQ(p_attack->getValue(), 5);
  EXPECT_EQ(p_durability->getValue(), 8);
  Weapon fists{"Fists", 1, 0};
  send(EventWeapon(&fists));
  EXPECT_EQ(p_attack->getValue(), 1);
  EXPECT_EQ(p_durability->getValue(), 0);
  EventCoin other;
  EXPECT_EQ(p_attack->eventHandler(&other), 0);
}

// The count starts at 1, a gained life makes 2, and two lost lives bring it to 0.
TEST(Hud, LivesCountUpAndDownAndShowZeroAtTheEnd) {
  Game game;
  ASSERT_TRUE(game.started());
  LifeDisplay *p_lives = new LifeDisplay;
  EXPECT_EQ(p_lives->getValue(), 1);
  EXPECT_EQ(p_lives->getViewString(), "Lives");
  EXPECT_EQ(p_lives->getColor(), zn::YELLOW);
  EXPECT_EQ(p_lives->getLocation(), zn::BOTTOM_LEFT);
  send(EventLife());
  EXPECT_EQ(p_lives->getValue(), 2);
  send(EventLifeLost());
  send(EventLifeLost());
  EXPECT_EQ(p_lives->getValue(), 0);
}

// The sprite sits at (50, 15), the middle of the 100 x 30 world, and stays hidden until a life
// arrives. It then shows on steps 1 to 14 and is hidden on step 15. The second life at step 7 does
// not restart the flash, though it still counts, so the value ends at 3.
TEST(Hud, LifeSpriteFlashesFifteenStepsInTheMiddleOfTheWorld) {
  Game game;
  ASSERT_TRUE(game.started());
  LifeDisplay *p_lives = new LifeDisplay;
  const LifeGetSprite *p_sprite = p_lives->getLifeSprite();
  ASSERT_NE(p_sprite, nullptr);
  EXPECT_EQ(p_sprite->getPosition(), zn::Vector(50, 15));
  EXPECT_EQ(p_sprite->getAltitude(), 4);
  EXPECT_EQ(p_sprite->getSolidness(), zn::SPECTRAL);
  EXPECT_FALSE(p_sprite->isVisible());

  send(EventLife());
  for (int frame = 1; frame <= 14; frame++) {
    game.step();
    EXPECT_TRUE(p_sprite->isVisible()) << "frame " << frame;
    EXPECT_TRUE(p_lives->isFlashing());
    if (frame == 7) {
      send(EventLife()); // a life during the flash extends nothing
    }
  }
  game.step();
  EXPECT_FALSE(p_sprite->isVisible());
  EXPECT_FALSE(p_lives->isFlashing());
  EXPECT_EQ(p_lives->getFlashSteps(), 15);
  EXPECT_EQ(p_lives->getValue(), 3);
}

// Marking only the display for deletion and stepping once takes its sprite away as well.
TEST(Hud, LifeSpriteGoesWithItsDisplay) {
  Game game;
  ASSERT_TRUE(game.started());
  LifeDisplay *p_lives = new LifeDisplay;
  EXPECT_EQ(lifeSprites(game), 1);
  zn::WorldManager::getInstance().markForDelete(p_lives);
  game.step();
  EXPECT_EQ(lifeSprites(game), 0);
}

// Shutting the game down leaves no active object in the scene graph, display and sprite included.
TEST(Hud, WorldShutDownReleasesTheDisplayAndItsSpriteOnce) {
  Game game;
  ASSERT_TRUE(game.started());
  new LifeDisplay;
  new Points;
  zn::GameManager::getInstance().shutDown();
  EXPECT_EQ(zn::WorldManager::getInstance().getSceneGraph().activeObjects().getCount(), 0);
}

TEST(Hud, DisplayMadeOutsideTheWorldFreesItsOwnSprite) {
  // Without a running world nothing deletes the sprite but its display.
  LifeDisplay *p_lives = new LifeDisplay;
  // The sprite exists even though no world is running.
  EXPECT_NE(p_lives->getLifeSprite(), nullptr);
  delete p_lives; // a double free or a leak here fails under the sanitizer build
}
