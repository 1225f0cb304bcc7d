// Enemies and fireballs in a headless 100 x 30 world, driven by events and steps.

#include "GameTestObjects.h"
#include "actors/AttackGuy.h"
#include "actors/Bat.h"
#include "actors/BlockGuy.h"
#include "actors/Fireball.h"
#include "actors/GenEnemies.h"
#include "actors/Knight.h"
#include "actors/Skull.h"
#include "events/EventMoved.h"
#include "events/EventWeapon.h"
#include "hud/AttkDisplay.h"
#include "hud/DrbltyDisplay.h"
#include "items/Weapon.h"
#include "rooms/RoomRegistry.h"
#include "support/BlockSprite.h"
#include "support/GameHarness.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/effects/Particle.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

using zn_test::GameHarness;

namespace {

// A sword stroke holding the weapon, standing far from the enemies, so that only the hits a
// test delivers count. A stroke lasts 10 steps: tests that wait longer make a new one.
AttackGuy *strokeWith(const Weapon &weapon) {
  // The anchor is spectral and sits at (3, 3), and the stroke is built around it; AttackGuy is
  // handed the anchor's address, a weapon and the count 1.
  zn::Object anchor;
  anchor.setSolidness(zn::SPECTRAL);
  anchor.setPosition(zn::Vector(3, 3));
  // make_unique copies the weapon, so each stroke owns its own copy. Wear and breakage land on
  // that copy, which tests reach through getWeapon(), never on the argument.
  return new AttackGuy(&anchor, std::make_unique<Weapon>(weapon), 1);
}

// The knight that an ended stroke turned back into strikes again, with the same weapon.
AttackGuy *strikeAgain(GameHarness &game) {
  // The SPACE press only yields a stroke if a knight is there to swing. When no stroke results,
  // the dynamic_cast gives null, which callers assert against.
  game.key(zn::Key::SPACE, zn::KeyboardAction::KEY_PRESSED);
  return dynamic_cast<AttackGuy *>(game.only("Attack"));
}

// The stroke touching the enemy, as the world reports it when the enemy moves into it.
void hit(Enemy *p_enemy, AttackGuy *p_stroke) {
  // Enemy first, stroke second, at the enemy's own position. The event goes straight into the
  // enemy's handler, so no movement or world collision check is needed for a hit to land.
  zn::EventCollision collision(p_enemy, p_stroke, p_enemy->getPosition());
  p_enemy->eventHandler(&collision);
}

// The EventMoved goes out through the world manager to every object that listens, which is how
// bats, knights and skulls learn the position they chase or aim at.
void sendMove(zn::Vector position) {
  EventMoved moved(position);
  zn::WorldManager::getInstance().onEvent(&moved);
}

// Counts the objects of one type name that are also of class T. The type "Enemy" holds bats and
// knights alike, so countOf<Bat> picks out the bats among them.
template <typename T> int countOf(const GameHarness &game, const std::string &type) {
  int n = 0;
  for (zn::Object *p_o : game.objects(type)) {
    n += dynamic_cast<T *>(p_o) != nullptr ? 1 : 0;
  }
  return n;
}

// The engine started headless with the log flushed at every line.
struct Game : GameHarness {
  // Flushing each line means the log lines that countLog looks for are written out as soon as they
  // are logged.
  Game() { zn::LogManager::getInstance().setFlush(true); }
};

} // namespace

TEST(Enemy, BatSurvivesOneHitOfAttackOneAndDiesOnTheSecondCountingHit) {
  Game game;
  ASSERT_TRUE(game.started());
  Bat *p_bat = new Bat;
  AttackGuy *p_stroke = strokeWith({"DEFAULT", 1, 0});
  const Weapon &fists = *p_stroke->getWeapon();
  EXPECT_EQ(p_bat->getHp(), 2);

  hit(p_bat, p_stroke);
  EXPECT_EQ(p_bat->getHp(), 1);
  // The hit starts the bat's immunity, so the second hit on the next line leaves its hit points at
  // 1.
  EXPECT_FALSE(p_bat->canBeHit());
  hit(p_bat, p_stroke); // immune: does not count
  EXPECT_EQ(p_bat->getHp(), 1);
  // Four steps end the immunity that follows a first hit, as the next test traces.
  game.steps(4);
  ASSERT_EQ(game.objects("Enemy").size(), 1u);
  ASSERT_TRUE(p_bat->canBeHit());

  hit(p_bat, p_stroke);
  // The bat dies at hit points 0, but it leaves the world only when the step's frame ends.
  game.step();
  EXPECT_TRUE(game.objects("Enemy").empty());
  EXPECT_EQ(fists.durability, 0) << "a weapon of durability 0 never wears";
  EXPECT_EQ(fists.attack, 1);
}

TEST(Enemy, ImmunityLastsFourStepsAfterTheFirstHitThenEight) {
  Game game;
  ASSERT_TRUE(game.started());
  const Weapon fists{"DEFAULT", 1, 0};
  Knight *p_knight = new Knight;
  ASSERT_EQ(p_knight->getHp(), 10);

  // Each row: steps to wait, then one hit; the hit points expected after it.
  struct Round {
    int steps;
    int hp_after;
  };
  // Worked trace from 10 hit points. The first hit gives 9. Waiting 3 steps is still inside the
  // 4-step immunity, so it stays 9. One more step makes 4 and the hit gives 8. From then on
  // immunity is 8 steps: 7 steps is not enough (8), one more gives 7, a wait of 8 gives 6, 7 is
  // not enough (6), and one more gives 5.
  const Round rounds[] = {{0, 9}, {3, 9}, {1, 8}, {7, 8}, {1, 7}, {8, 6}, {7, 6}, {1, 5}};
  for (const Round &round : rounds) {
    game.steps(round.steps);
    // A new stroke each round, so the 10-step life of a stroke never runs out during the longer
    // waits.
    hit(p_knight, strokeWith(fists));
    EXPECT_EQ(p_knight->getHp(), round.hp_after) << "after waiting " << round.steps;
  }
}

TEST(Enemy, WeaponOfDurabilityOneBreaksIntoFistsAndTheDisplaysShowIt) {
  Game game;
  ASSERT_TRUE(game.started());
  AttkDisplay *p_attack = new AttkDisplay;
  // Both displays listen for weapon events and start at the fists' values 1 and 0, so each change
  // the loot and the breakage cause shows up as a new value.
  p_attack->registerInterest(WEAPON_EVENT);
  p_attack->setValue(1);
  DrbltyDisplay *p_durability = new DrbltyDisplay;
  p_durability->registerInterest(WEAPON_EVENT);
  p_durability->setValue(0);

  AttackGuy *p_stroke = strokeWith({"Rsty Swrd", 3, 1});
  const Weapon &sword = *p_stroke->getWeapon();
  // Broadcasting the stroke's own weapon stands in for picking the sword up, so the displays read
  // 3 and 1.
  EventWeapon looted(p_stroke->getWeapon());
  zn::WorldManager::getInstance().onEvent(&looted);
  EXPECT_EQ(p_attack->getValue(), 3);
  EXPECT_EQ(p_durability->getValue(), 1);

  Knight *p_knight = new Knight;
  hit(p_knight, p_stroke);
  // 10 - 3 = 7: the breaking hit still deals the sword's attack of 3, and only afterwards does the
  // weapon become fists of attack 1 and durability 0.
  EXPECT_EQ(p_knight->getHp(), 7) << "the stroke keeps the attack it began with";
  EXPECT_EQ(sword.name, "Fists");
  EXPECT_EQ(sword.attack, 1);
  EXPECT_EQ(sword.durability, 0);
  EXPECT_EQ(p_attack->getValue(), 1);
  EXPECT_EQ(p_durability->getValue(), 0);
}

TEST(Enemy, WearShowsOnlyWhenTheWeaponBreaks) {
  Game game;
  ASSERT_TRUE(game.started());
  EventRecorder *p_recorder = new EventRecorder({WEAPON_EVENT});
  Knight *p_knight = new Knight;
  AttackGuy *p_stroke = strokeWith({"Dull Swrd", 1, 3});
  const Weapon *p_sword = p_stroke->getWeapon();
  hit(p_knight, p_stroke);
  game.steps(4);
  hit(p_knight, p_stroke);
  // Two counting hits take durability 3 down to 1 without any weapon event, since nothing broke.
  EXPECT_EQ(p_sword->durability, 1);
  EXPECT_EQ(p_recorder->count(WEAPON_EVENT), 0);
  // Counting from the second hit, 8 steps also end the knight's longer immunity, so the third hit
  // counts.
  game.steps(8); // the stroke has ended; the knight holds the worn sword
  AttackGuy *p_second = strikeAgain(game);
  ASSERT_NE(p_second, nullptr);
  ASSERT_EQ(p_second->getWeapon(), p_sword);
  hit(p_knight, p_second);
  EXPECT_EQ(p_sword->durability, 0);
  EXPECT_EQ(p_recorder->count(WEAPON_EVENT), 1);
  // Three hits of attack 1 each: 10 - 3 = 7.
  EXPECT_EQ(p_knight->getHp(), 7);
}

TEST(Enemy, NegativeDurabilityNeverBreaksAndNegativeAttackHeals) {
  Game game;
  ASSERT_TRUE(game.started());
  Bat *p_bat = new Bat;
  AttackGuy *p_stroke = strokeWith({"Rsty Swrd", -2, -1});
  const Weapon &cursed = *p_stroke->getWeapon();
  hit(p_bat, p_stroke);
  // A negative attack adds hit points: 2 - (-2) = 4.
  EXPECT_EQ(p_bat->getHp(), 4);
  // Durability still drops by one per hit, from -1 to -2, but it only moves further from zero, so
  // the sword keeps its name and never turns into fists.
  EXPECT_EQ(cursed.durability, -2);
  EXPECT_EQ(cursed.name, "Rsty Swrd");
}

TEST(Enemy, DyingBurstsIntoRedParticles) {
  Game game;
  ASSERT_TRUE(game.started());
  Bat *p_bat = new Bat;
  const zn::Vector place = p_bat->getPosition();
  // Attack 5 against 2 hit points kills the bat at once, and the next step lets its death effects
  // appear.
  hit(p_bat, strokeWith({"Avg Swrd", 5, 0}));
  game.step();
  const auto particles = game.objects("Particle");
  ASSERT_EQ(particles.size(), 50u);
  for (zn::Object *p_o : particles) {
    unsigned char r = 0, g = 0, b = 0;
    p_o->getShape().getRGB(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    EXPECT_LT(std::fabs(p_o->getPosition().getX() - place.getX()), 2.0f);
  }
  // A coin is dropped 32 times in 100, at the whole-number cell of the enemy's position.
  for (zn::Object *p_coin : game.objects("Coin")) {
    // The coin drop is random, so this loop may run zero times. It only checks the cell rounding
    // when a coin was dropped.
    EXPECT_FLOAT_EQ(p_coin->getPosition().getX(), std::floor(p_coin->getPosition().getX()));
  }
}

TEST(Enemy, BatsAndKnightsChaseTheLastMovePosition) {
  Game game;
  ASSERT_TRUE(game.started());
  Bat *p_bat = new Bat;
  Knight *p_knight = new Knight;
  // (50, 15) is the middle of the 100 by 30 world.
  EXPECT_EQ(p_bat->getTarget(), zn::Vector(50, 15)) << "the middle of the world to start";
  sendMove(zn::Vector(0, 0));
  EXPECT_EQ(p_knight->getTarget(), zn::Vector(0, 0));
  const float bat_x = p_bat->getPosition().getX();
  const float knight_x = p_knight->getPosition().getX();
  game.steps(3);
  // The window 0.4 ± 0.25 spans 0.15 to 0.65, which holds two or three steps of 0.2. The knight's
  // 1.2 ± 0.7 spans 0.5 to 1.9 in the same way for 0.6 a step.
  EXPECT_NEAR(bat_x - p_bat->getPosition().getX(), 0.4f, 0.25f) << "0.2 cells a step";
  EXPECT_NEAR(knight_x - p_knight->getPosition().getX(), 1.2f, 0.7f) << "0.6 cells a step";
  // A target of (0, 0) lies up and to the left of any place inside the world, so both parts of the
  // bat's direction are negative.
  EXPECT_LT(p_bat->getDirection().getX(), 0);
  EXPECT_LT(p_bat->getDirection().getY(), 0);
}

TEST(Enemy, LeavingTheWorldKillsBatsButNotSkulls) {
  Game game;
  ASSERT_TRUE(game.started());
  Bat *p_bat = new Bat;
  // At x = 99 with velocity 2, and its target beyond the right edge, the bat leaves the 100-column
  // world within the two steps.
  p_bat->setPosition(zn::Vector(99, 5));
  p_bat->setVelocity(zn::Vector(2, 0));
  sendMove(zn::Vector(200, 5)); // the player last seen beyond the right edge
  Skull *p_skull = new Skull;
  p_skull->setPosition(zn::Vector(99, 10));
  // The skull is moved past the right edge too, to show that being outside the world does not
  // remove it.
  zn::WorldManager::getInstance().moveObject(p_skull, zn::Vector(102, 10));
  game.step();
  game.step();
  EXPECT_EQ(countOf<Bat>(game, "Enemy"), 0);
  EXPECT_EQ(game.objects("Skull").size(), 1u);
}

TEST(Enemy, SpawnPlacementClimbsFiveRowsAtATimeAndGivesUpAboveRowZero) {
  Game game;
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(zn_test::loadBlockSprite(game.dir(), "floor-wall", 100, 1));
  // Each wall uses the 100 by 1 sprite loaded above and sits at x = 50 on one row.
  auto wall_at = [](float row) {
    Dummy *p_wall = new Dummy("Collidable", zn::Vector(50, row), zn::Solidness::HARD);
    p_wall->setSprite("floor-wall");
  };
  wall_at(30);
  wall_at(25);
  Bat *p_bat = new Bat;
  // Placement tries row 30 first and climbs five rows at a time: 30 and 25 are walled, so 20 is
  // the first free row.
  EXPECT_FLOAT_EQ(p_bat->getPosition().getY(), 20);
  EXPECT_GE(p_bat->getPosition().getX(), 50);
  EXPECT_LT(p_bat->getPosition().getX(), 100);

  // Walls on rows 20, 15, 10, 5 and 0 leave no free row at all for the knight made next.
  for (float row = 20; row >= 0; row -= 5) {
    wall_at(row);
  }
  new Knight;
  game.step();
  EXPECT_EQ(countOf<Knight>(game, "Enemy"), 0) << "no free place: removed at the frame's end";
  EXPECT_EQ(countOf<Bat>(game, "Enemy"), 1);
}

TEST(Enemy, WallsOfTheRoomBeingLeftTakeNoRoomFromNewEnemies) {
  Game game;
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(zn_test::loadBlockSprite(game.dir(), "floor-wall", 100, 1));
  // The old room's walls are marked during the room change and go at the end of the frame.
  for (float row = 30; row >= 0; row -= 5) {
    Dummy *p_wall = new Dummy("Collidable", zn::Vector(50, row), zn::Solidness::HARD);
    p_wall->setSprite("floor-wall");
    // Walls already marked for deletion still exist when the bat is placed, yet it takes the
    // bottom row. Placement therefore ignores them, and the step then removes them.
    zn::WorldManager::getInstance().markForDelete(p_wall);
  }
  Bat *p_bat = new Bat;
  game.step();
  EXPECT_EQ(countOf<Bat>(game, "Enemy"), 1);
  EXPECT_FLOAT_EQ(p_bat->getPosition().getY(), 30) << "the bottom row is free once they go";
}

TEST(Enemy, GenEnemiesSpawnsByFloor) {
  Game game;
  ASSERT_TRUE(game.started());
  RoomRegistry &registry = RoomRegistry::getInstance();
  // For each floor, genEnemies under several seeds; the kinds made must follow the draws.
  const int floors[] = {1, 9, 10, 20, 30, 40};
  for (int floor : floors) {
    // genNewRoom raises the floor until it reaches the wanted one; each floor's rounds run in the
    // room reached.
    while (registry.getFloor() < floor) {
      registry.genNewRoom();
    }
    for (unsigned seed = 1; seed <= 12; seed++) {
      srand(seed);
      // These draws copy what genEnemies will see after the same srand, so a, b and c decide bat,
      // skull and knight in that order. For example, on floor 20 with b = 70 and c = 45, both a
      // skull (70 < 80) and a knight (45 < 50) are expected.
      const int a = rand() % 100, b = rand() % 100, c = rand() % 100;
      // Counts are taken just before genEnemies, so only the enemies it makes show up in the
      // differences below.
      const int bats = countOf<Bat>(game, "Enemy");
      const int skulls = static_cast<int>(game.objects("Skull").size());
      const int knights = countOf<Knight>(game, "Enemy");
      srand(seed);
      genEnemies();
      const bool bat = floor < 10 ? a < 80 : true;
      const bool skull = floor < 10 ? false : floor < 20 ? b < 60 : floor < 40 ? b < 80 : true;
      const bool knight = floor < 10   ? false
                          : floor < 20 ? c < 20
                          : floor < 30 ? c < 50
                          : floor < 40 ? c < 80
                                       : true;
      EXPECT_EQ(countOf<Bat>(game, "Enemy") - bats, bat ? 1 : 0) << floor << " " << seed;
      EXPECT_EQ(static_cast<int>(game.objects("Skull").size()) - skulls, skull ? 1 : 0)
          << floor << " " << seed;
      EXPECT_EQ(countOf<Knight>(game, "Enemy") - knights, knight ? 1 : 0) << floor << " " << seed;
    }
  }
  EXPECT_GT(game.countLog("gen Enemies called"), 0);
  EXPECT_GT(game.countLog("new enemy spawned"), 0);
}

TEST(Enemy, SkullFiresEverySeventyFiveFramesTowardTheLastMove) {
  Game game;
  ASSERT_TRUE(game.started());
  Skull *p_skull = new Skull;
  const zn::Vector skull_at = p_skull->getPosition();
  sendMove(zn::Vector(10, 10));
  EXPECT_EQ(p_skull->getPlayerPos(), zn::Vector(10, 10));

  // The 74th step fires nothing, and the 75th fires the first shot.
  game.steps(74);
  EXPECT_TRUE(game.objects("Fireball").empty());
  game.step();
  const auto fired = game.objects("Fireball");
  ASSERT_EQ(fired.size(), 1u);
  Fireball *p_fireball = dynamic_cast<Fireball *>(fired.front());
  ASSERT_NE(p_fireball, nullptr);
  EXPECT_EQ(p_fireball->getOrigin(), skull_at);
  EXPECT_FLOAT_EQ(p_fireball->getSpeed(), 1.0f);
  // The expected direction is the unit vector from the skull toward the last move at (10, 10).
  zn::Vector aim(10 - skull_at.getX(), 10 - skull_at.getY());
  aim.normalize();
  EXPECT_NEAR(p_fireball->getDirection().getX(), aim.getX(), 1e-5f);
  EXPECT_NEAR(p_fireball->getDirection().getY(), aim.getY(), 1e-5f);
  EXPECT_EQ(game.countLog("player pos x : 10 y : 10"), 1);

  sendMove(zn::Vector(90, 2));
  game.steps(74);
  EXPECT_EQ(game.countLog("player pos x :"), 1);
  game.step();
  EXPECT_EQ(game.countLog("player pos x : 90 y : 2"), 1);
}

TEST(Enemy, SkullAimsAtTheCornerUntilThePlayerHasMoved) {
  Game game;
  ASSERT_TRUE(game.started());
  new Skull;
  game.steps(75);
  // Without any move event, the skull aims at (0, 0).
  EXPECT_EQ(game.countLog("player pos x : 0 y : 0"), 1);
}

TEST(Enemy, BlockedFireballFliesBackAndDestroysItsSkull) {
  Game game;
  ASSERT_TRUE(game.started());
  Skull *p_skull = new Skull;
  const zn::Vector skull_at = p_skull->getPosition();
  // The player last seen straight left of the skull, blocking in the fireball's way.
  sendMove(zn::Vector(skull_at.getX() - 20, skull_at.getY()));
  zn::Object anchor;
  anchor.setSolidness(zn::SPECTRAL);
  anchor.setPosition(zn::Vector(skull_at.getX() - 12, skull_at.getY()));
  new BlockGuy(&anchor, std::make_unique<Weapon>(Weapon{"DEFAULT", 1, 0}), 1);

  game.steps(75);
  ASSERT_EQ(game.objects("Fireball").size(), 1u);
  // At speed 1 the fireball needs about 12 steps to reach the block and about as many to come
  // back. The 30-step cap stops the loop if the skull never goes.
  for (int frame = 0; frame < 30 && !game.objects("Skull").empty(); frame++) {
    game.step();
  }
  EXPECT_TRUE(game.objects("Skull").empty());
  EXPECT_TRUE(game.objects("Fireball").empty());
  EXPECT_EQ(game.objects("Block").size(), 1u);
}

TEST(Enemy, FireballsTurnBackOnlyAtABlockAndPassThePlayer) {
  Game game;
  ASSERT_TRUE(game.started());
  Fireball *p_fireball = new Fireball(zn::Vector(60, 10));
  p_fireball->setVelocity(zn::Vector(-1, 0));
  Dummy player("Player", zn::Vector(50, 10), zn::Solidness::HARD);
  zn::EventCollision touch(p_fireball, &player, zn::Vector(50, 10));
  p_fireball->eventHandler(&touch);
  // Touching the player does not turn the fireball: it keeps flying left.
  EXPECT_FLOAT_EQ(p_fireball->getDirection().getX(), -1.0f);
  Dummy block("Block", zn::Vector(50, 10), zn::Solidness::HARD);
  zn::EventCollision blocked(p_fireball, &block, zn::Vector(50, 10));
  p_fireball->eventHandler(&blocked);
  // Only a block turns it around, and the speed stays 1.
  EXPECT_FLOAT_EQ(p_fireball->getDirection().getX(), 1.0f) << "back toward the skull";
  EXPECT_FLOAT_EQ(p_fireball->getSpeed(), 1.0f);
}

TEST(Enemy, FireballsThatLeaveTheWorldForGoodAreRemoved) {
  Game game;
  ASSERT_TRUE(game.started());
  Fireball *p_leaving = new Fireball(zn::Vector(8, 10)); // starts at column 3
  p_leaving->setVelocity(zn::Vector(-1, 0));
  Fireball *p_returning = new Fireball(zn::Vector(0, 10)); // starts outside, at column -5
  p_returning->setVelocity(zn::Vector(1, 0));
  Fireball *p_staying = new Fireball(zn::Vector(60, 10));
  p_staying->setVelocity(zn::Vector(0, 0));
  // Worked trace at one column a step: the leaving fireball goes 3 → 0 in three steps and is still
  // there, then reaches -5 after eight and is gone. The returning one goes from -5 to 3, so only
  // leaving removes a fireball, not starting outside.
  game.steps(3);
  EXPECT_EQ(game.objects("Fireball").size(), 3u);
  game.steps(5);
  const auto left = game.objects("Fireball");
  ASSERT_EQ(left.size(), 2u);
  for (zn::Object *p_o : left) {
    EXPECT_NE(p_o, p_leaving);
  }
  EXPECT_GT(p_returning->getPosition().getX(), 0) << "it came back in";
}

TEST(Enemy, WorldShutDownMakesNoCoinsOrParticles) {
  Game game;
  ASSERT_TRUE(game.started());
  for (int i = 0; i < 20; i++) {
    new Bat;
  }
  new Fireball(zn::Vector(50, 10));
  // The next id is recorded so that any object made during shut down, such as a coin or a
  // particle, would show up as a raise.
  const int next_id = zn::Object::getNextId();
  zn::GameManager::getInstance().shutDown();
  // 20 bats drop at least one coin in all but 4 runs out of 10,000 when effects are made.
  EXPECT_EQ(zn::Object::getNextId(), next_id);
  EXPECT_EQ(zn::WorldManager::getInstance().getSceneGraph().activeObjects().getCount(), 0);
}

TEST(Enemy, StepAndChaseLinesAreWrittenOnlyAtLogLevelTen) {
  Game game;
  ASSERT_TRUE(game.started());
  new Bat;
  new Knight;
  struct Case {
    int level;
    // Two enemies each write one line of each kind per step, and three steps make 6 at level 10.
    int lines_per_kind; // two enemies, three steps
  };
  for (const Case &c : {Case{0, 0}, Case{9, 0}, Case{10, 6}}) {
    SCOPED_TRACE("log level " + std::to_string(c.level));
    // The level stays set across cases, which run 0, 9, then 10, so each case counts only the
    // lines added during its own three steps.
    zn::LogManager::getInstance().setLogLevel(c.level);
    const int steps_before = game.countLog("Step event");
    const int chases_before = game.countLog("Chase called");
    game.steps(3);
    EXPECT_EQ(game.countLog("Step event") - steps_before, c.lines_per_kind);
    EXPECT_EQ(game.countLog("Chase called") - chases_before, c.lines_per_kind);
  }
}
