// Fireworks: double step handling, falling motion and the trail they leave.

#include "support/GameHarness.h"
#include <zintar/effects/Firework.h>
#include <zintar/effects/Particle.h>
#include <zintar/objects/Object.h>

#include <gtest/gtest.h>

using zn_test::GameHarness;

TEST(Firework, AgeTwentyLivesTenStepsLeavingTwoTrailParticlesPerStep) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  // Arguments run size, age, opacity, red, green, blue, as ParticleTest checks for Particle; the
  // age falls by two each step, so 20 lasts ten steps.
  zn::Firework *p_firework = new zn::Firework(4.0f, 20, 255, 200, 100, 50);
  p_firework->setPosition(zn::Vector(50, 5));
  EXPECT_EQ(p_firework->getType(), "Firework");
  // Like a particle, the firework takes no object number, so its id stays 0.
  EXPECT_EQ(p_firework->getId(), 0);

  for (int frame = 1; frame <= 9; frame++) {
    game.step();
    ASSERT_EQ(game.objects("Firework").size(), 1u) << "frame " << frame;
    // Trail particles live 5 steps: at most the last five frames' pairs remain.
    const size_t expected_trail = 2u * static_cast<size_t>(frame < 5 ? frame : 5);
    // Frame 3 expects 6 particles; from frame 5 on, each new pair replaces the pair laid five
    // frames earlier, so the count holds at 10.
    EXPECT_EQ(game.objects("Particle").size(), expected_trail) << "frame " << frame;
  }
  // The tenth step takes the age from 2 to 0 and the firework is deleted, while the pairs laid in
  // steps 6 to 10 remain.
  game.step();
  EXPECT_TRUE(game.objects("Firework").empty()) << "marked in its tenth step";
  EXPECT_EQ(game.objects("Particle").size(), 10u) << "its last trail stays behind";
  game.steps(5);
  EXPECT_TRUE(game.objects("Particle").empty());
}

TEST(Firework, TrailParticlesAreHalfSizeStillAndOfItsColour) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  // An opacity of 90 shows the trail does not copy it: each trail particle is 255, half of size 4,
  // age 5, still, at (50, 5).
  zn::Firework *p_firework = new zn::Firework(4.0f, 20, 90, 200, 100, 50);
  p_firework->setPosition(zn::Vector(50, 5));
  game.step();
  const auto trail = game.objects("Particle");
  ASSERT_EQ(trail.size(), 2u);
  for (zn::Object *p_o : trail) {
    const auto *p_trail = dynamic_cast<zn::Particle *>(p_o);
    ASSERT_NE(p_trail, nullptr);
    EXPECT_FLOAT_EQ(p_trail->getShape().getSize(), 2.0f);
    EXPECT_EQ(p_trail->getShape().getOpacity(), 255);
    EXPECT_EQ(p_trail->getAge(), 5);
    EXPECT_FLOAT_EQ(p_trail->getSpeed(), 0.0f);
    EXPECT_EQ(p_trail->getPosition(), zn::Vector(50, 5));
    unsigned char r = 0, g = 0, b = 0;
    p_trail->getShape().getRGB(r, g, b);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 50);
  }
}

TEST(Firework, FallsFasterEveryStep) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  zn::Firework *p_firework = new zn::Firework(2.0f, 100, 255, 255, 0, 0);
  p_firework->setPosition(zn::Vector(50, 5));
  float previous_y = 5;
  float previous_drop = 0;
  for (int frame = 0; frame < 5; frame++) {
    game.step();
    const float y = p_firework->getPosition().getY();
    const float drop = y - previous_y;
    // Frame 0 only records its drop, having none before it to compare with.
    if (frame > 0) {
      EXPECT_GT(drop, previous_drop) << "frame " << frame;
    }
    previous_drop = drop;
    previous_y = y;
  }
  EXPECT_NEAR(p_firework->getSpeed(), 0.05f, 1e-4f) << "five steps of 0.01";
}
