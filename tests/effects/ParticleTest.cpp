// Particles and the effect clouds of addParticles, in a headless world driven frame by frame.

#include "support/GameHarness.h"
#include <zintar/core/LogManager.h>
#include <zintar/core/Vector.h>
#include <zintar/effects/Firework.h>
#include <zintar/effects/Particle.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using zn_test::GameHarness;

namespace {

// Ints rather than unsigned char, so differences such as g - 200 can go negative and failure
// messages print numbers.
struct Rgb {
  int r, g, b;
};

Rgb colorOf(const zn::Object *p_o) {
  unsigned char r = 0, g = 0, b = 0;
  p_o->getShape().getRGB(r, g, b);
  return {r, g, b};
}

// A Firework casts to Particle too; an object of the given type that is no Particle comes back
// null, which MakesTheTableValues asserts against.
std::vector<zn::Particle *> particles(const GameHarness &game, const std::string &type) {
  std::vector<zn::Particle *> found;
  for (zn::Object *p_o : game.objects(type)) {
    found.push_back(dynamic_cast<zn::Particle *>(p_o));
  }
  return found;
}

} // namespace

TEST(Particle, IsASpectralCircleThatTakesNoObjectNumber) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  const int next_before = zn::Object::getNextId();
  zn::Particle *p_particle = new zn::Particle(3.5f, 10, 200, 10, 20, 30);
  EXPECT_EQ(p_particle->getId(), 0);
  // Making the particle must not advance the shared id counter.
  EXPECT_EQ(zn::Object::getNextId(), next_before);
  EXPECT_EQ(p_particle->getType(), "Particle");
  EXPECT_EQ(p_particle->getSolidness(), zn::SPECTRAL);
  EXPECT_EQ(p_particle->getAltitude(), 3);
  const zn::Shape shape = p_particle->getShape();
  EXPECT_EQ(shape.getType(), zn::CIRCLE);
  EXPECT_EQ(shape.getColor(), zn::CUSTOM);
  EXPECT_FLOAT_EQ(shape.getSize(), 3.5f);
  EXPECT_EQ(shape.getOpacity(), 200);
  const Rgb rgb = colorOf(p_particle);
  EXPECT_EQ(rgb.r, 10);
  EXPECT_EQ(rgb.g, 20);
  EXPECT_EQ(rgb.b, 30);
}

// The two plain objects get consecutive ids only if the burst and fireworks clouds between them
// took no numbers.
TEST(Particle, ACloudUsesNoObjectNumbers) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  zn::Object *p_before = new zn::Object;
  ASSERT_EQ(zn::addParticles(1, zn::Vector(10, 10), 1.0f, zn::RED), 0);
  ASSERT_EQ(zn::addParticles(3, zn::Vector(10, 10), 2.0f, zn::CUSTOM), 0);
  ASSERT_FALSE(game.objects("Particle").empty());
  ASSERT_FALSE(game.objects("Firework").empty());
  zn::Object *p_after = new zn::Object;
  EXPECT_EQ(p_after->getId(), p_before->getId() + 1);
}

// Particles lose one age per step, so age 1 is gone after the first step and age 3 after the
// third.
TEST(Particle, AgeCountsDownByStepsThenItIsDeleted) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  new zn::Particle(2, 1, 255, 255, 0, 0);
  new zn::Particle(2, 3, 255, 255, 0, 0);
  game.step();
  EXPECT_EQ(game.objects("Particle").size(), 1u) << "age 1 is gone after the first step";
  game.step();
  EXPECT_EQ(game.objects("Particle").size(), 1u);
  game.step();
  EXPECT_TRUE(game.objects("Particle").empty());
}

// At x 99.4, moving one unit right per step, the first step leaves it still overlapping the
// 100-wide world; the second takes it wholly outside.
TEST(Particle, LeavingTheWorldDeletesItAtTheEndOfThatFrame) {
  GameHarness game; // 100 x 30 world
  ASSERT_TRUE(game.started());
  zn::Particle *p_particle = new zn::Particle(2, 1000, 255, 255, 0, 0);
  p_particle->setPosition(zn::Vector(99.4f, 10));
  p_particle->setVelocity(zn::Vector(1, 0));
  game.step();
  EXPECT_EQ(game.objects("Particle").size(), 1u) << "still overlaps the boundary";
  game.step();
  EXPECT_TRUE(game.objects("Particle").empty());
}

TEST(Particle, UnknownClassIsRefusedWithItsMessage) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  // Flushing is turned on before the call so the refusal message can be counted right after it.
  zn::LogManager::getInstance().setFlush(true);
  // The last argument, 2, is the particle class; an unknown class returns -1, logs once and makes
  // nothing.
  EXPECT_EQ(zn::addParticles(5, 0, zn::Vector(5, 5), 0, zn::Vector(1, 0), 0, 1, 0, 0.1f, 0, 10, 0,
                             255, 0, 255, 255, 255, 0, 2),
            -1);
  EXPECT_EQ(game.countLog("addParticles(): Type 2 not defined."), 1);
  EXPECT_TRUE(game.objects("Particle").empty());
}

TEST(Particle, UnknownEffectTypeMakesNothing) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  EXPECT_EQ(zn::addParticles(4, zn::Vector(5, 5), 1.0f, zn::RED), 0);
  // Types outside 0 to 3 still return 0 but add nothing.
  EXPECT_EQ(zn::addParticles(-1, zn::Vector(5, 5), 1.0f, zn::RED), 0);
  EXPECT_EQ(game.objects("Particle").size() + game.objects("Firework").size(), 0u);
}

TEST(Particle, NoParticlesWithoutARunningWorld) {
  // Particles made outside a running world would belong to nobody and leak.
  EXPECT_FALSE(zn::WorldManager::getInstance().isStarted());
  const int next_before = zn::Object::getNextId();
  // With no world started the call returns -1 before making anything, so the id counter is
  // unchanged.
  EXPECT_EQ(zn::addParticles(1, zn::Vector(5, 5), 1.0f, zn::RED), -1);
  EXPECT_EQ(zn::Object::getNextId(), next_before);
}

TEST(Particle, FullFormPlacesMovesAndSpreadsEachParticle) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  // Each value is followed by its spread, and results fall in value ± spread / 2: position 4 gives
  // x 48 to 52, size 3 with spread 1 gives 2.5 to 3.5, age 30 with spread 10 gives 25 to 34.
  ASSERT_EQ(zn::addParticles(40, 0, zn::Vector(50, 15), 4.0f, zn::Vector(1, 0), 0, 3.0f, 1.0f, 0.5f,
                             0.2f, 30, 10, 100, 20, 0, 200, 100, 40, 0),
            0);
  const auto cloud = particles(game, "Particle");
  ASSERT_EQ(cloud.size(), 40u);
  for (const zn::Particle *p : cloud) {
    EXPECT_GE(p->getPosition().getX(), 48.0f);
    EXPECT_LE(p->getPosition().getX(), 52.0f);
    EXPECT_GE(p->getPosition().getY(), 13.0f);
    EXPECT_LE(p->getPosition().getY(), 17.0f);
    EXPECT_FLOAT_EQ(p->getDirection().getX(), 1.0f) << "a spread of 0 keeps the direction";
    EXPECT_FLOAT_EQ(p->getDirection().getY(), 0.0f);
    EXPECT_GE(p->getSpeed(), 0.4f - 1e-5f);
    EXPECT_LE(p->getSpeed(), 0.6f + 1e-5f);
    EXPECT_GE(p->getAge(), 25);
    EXPECT_LE(p->getAge(), 34);
    EXPECT_GE(p->getShape().getSize(), 2.5f);
    EXPECT_LE(p->getShape().getSize(), 3.5f);
    EXPECT_GE(p->getShape().getOpacity(), 90);
    EXPECT_LE(p->getShape().getOpacity(), 109);
    const Rgb rgb = colorOf(p);
    EXPECT_EQ(rgb.r, 0) << "zero components stay zero";
    // Red 0 stays 0 while green and blue move by the same offset, drawn from the colour spread 40:
    // blue 100 lands in 80 to 119.
    EXPECT_EQ(rgb.g - 200, rgb.b - 100) << "one offset moves every component";
    EXPECT_GE(rgb.b, 80);
    EXPECT_LE(rgb.b, 119);
    EXPECT_LE(rgb.g, 255) << "clamped";
  }
}

// The four built-in effects at scale 1: counts, classes, colours and the ranges of each value.
struct EffectCase {
  const char *name;
  int type;
  zn::Color color;
  const char *object_type;
  size_t count;
  int age_min, age_max;
  float size_min, size_max;
  float speed_min, speed_max;
  // The range can pass 255, for example 218 to 292, meaning 218 to 255 then 0 to 36 after
  // wrapping.
  int opacity_low, opacity_high; // a range that may wrap past 255
  bool direction_random;         // else mostly upwards
};

void PrintTo(const EffectCase &c, std::ostream *os) {
  *os << c.name;
}

class ParticleEffect : public ::testing::TestWithParam<EffectCase> {};

// Walks every value from low to high and compares it modulo 256, so 292 matches opacity 36.
bool opacityInRange(int opacity, int low, int high) {
  for (int value = low; value <= high; value++) {
    if (value % 256 == opacity) {
      return true;
    }
  }
  return false;
}

TEST_P(ParticleEffect, MakesTheTableValues) {
  const EffectCase c = GetParam();
  GameHarness game;
  ASSERT_TRUE(game.started());
  // A fixed seed for the C random generator makes the count of upward directions repeat from run
  // to run.
  srand(7);
  ASSERT_EQ(zn::addParticles(c.type, zn::Vector(50, 15), 1.0f, c.color), 0);
  const auto cloud = particles(game, c.object_type);
  ASSERT_EQ(cloud.size(), c.count);
  int upward = 0;
  for (const zn::Particle *p : cloud) {
    ASSERT_NE(p, nullptr);
    EXPECT_GE(p->getAge(), c.age_min);
    EXPECT_LE(p->getAge(), c.age_max);
    EXPECT_GE(p->getShape().getSize(), c.size_min - 1e-4f);
    EXPECT_LE(p->getShape().getSize(), c.size_max + 1e-4f);
    EXPECT_GE(p->getSpeed(), c.speed_min - 1e-5f);
    EXPECT_LE(p->getSpeed(), c.speed_max + 1e-5f);
    EXPECT_TRUE(opacityInRange(p->getShape().getOpacity(), c.opacity_low, c.opacity_high))
        << static_cast<int>(p->getShape().getOpacity());
    EXPECT_NEAR(p->getDirection().getMagnitude(), 1.0f, 1e-4f);
    // A negative y is upward, since y grows downward as the falling firework test shows.
    upward += p->getDirection().getY() < 0 ? 1 : 0;
    const Rgb rgb = colorOf(p);
    switch (c.type) {
    case 0: // grey moved together by one offset from -25 to +24
      EXPECT_EQ(rgb.r, rgb.g);
      EXPECT_EQ(rgb.g, rgb.b);
      EXPECT_GE(rgb.r, 103);
      EXPECT_LE(rgb.r, 152);
      break;
    case 1: // yellow
      EXPECT_EQ(rgb.r, 255);
      EXPECT_EQ(rgb.g, 255);
      EXPECT_EQ(rgb.b, 0);
      break;
    case 2: // cyan
      EXPECT_EQ(rgb.r, 0);
      EXPECT_EQ(rgb.g, 255);
      EXPECT_EQ(rgb.b, 255);
      break;
    case 3: // orange-red moved by an offset from -127 to +127, clamped
      EXPECT_GE(rgb.r, 128);
      EXPECT_LE(rgb.g, 196);
      EXPECT_EQ(rgb.b, 0);
      // For example r 200 means an offset of -55, so g is 69 - 55 = 14; r 150 would take g below
      // 0, which clamps to 0.
      if (rgb.r < 255) { // unclamped: the offset is r - 255, and it moved g too
        EXPECT_EQ(rgb.g, std::max(0, 69 + rgb.r - 255));
      } else {
        EXPECT_GE(rgb.g, 69);
      }
      break;
    }
  }
  // Smoke and fireworks must all head upward; the random-direction effects must give some of each.
  if (!c.direction_random) {
    EXPECT_EQ(upward, static_cast<int>(cloud.size()));
  } else {
    EXPECT_GT(upward, 0);
    EXPECT_LT(upward, static_cast<int>(cloud.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParticleEffect,
    ::testing::Values(EffectCase{"Smoke", 0, zn::CUSTOM, "Particle", 20, 18, 22, 5 / 1.5f - 0.075f,
                                 5 / 1.5f + 0.075f, 0.175f, 0.225f, 103, 152, false},
                      EffectCase{"BurstYellow", 1, zn::YELLOW, "Particle", 50, 8, 22, 1.5f, 1.5f,
                                 0.05f, 0.15f, 218, 292, true},
                      EffectCase{"SparkleCyan", 2, zn::CYAN, "Particle", 50, 10, 10, 2.5f, 2.5f,
                                 0.1f, 0.1f, 218, 292, true},
                      EffectCase{"Fireworks", 3, zn::CUSTOM, "Firework", 4, 10, 29, 2.0f, 2.0f,
                                 0.0667f, 0.2f, 218, 292, false}),
    [](const ::testing::TestParamInfo<EffectCase> &info) { return info.param.name; });

TEST(Particle, ScaleMultipliesCountSizeAndAge) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  // Scale 0.75 on the sparkle effect: 50 particles become 37, size 2.5 becomes 1.875 and age 10
  // becomes 7, each truncated.
  ASSERT_EQ(zn::addParticles(2, zn::Vector(50, 15), 0.75f, zn::GREEN), 0);
  const auto cloud = particles(game, "Particle");
  ASSERT_EQ(cloud.size(), 37u); // (int)(50 * 0.75)
  for (const zn::Particle *p : cloud) {
    EXPECT_FLOAT_EQ(p->getShape().getSize(), 2.5f * 0.75f);
    EXPECT_EQ(p->getAge(), 7); // (int)(10 * 0.75)
    const Rgb rgb = colorOf(p);
    EXPECT_EQ(rgb.r, 0);
    EXPECT_EQ(rgb.g, 255);
    EXPECT_EQ(rgb.b, 0);
  }
}

TEST(Particle, UnsupportedColourKeepsTheEffectsOwn) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  // Colour 9 is no named colour, so the sparkle effect keeps its own (255, 20, 147).
  ASSERT_EQ(zn::addParticles(2, zn::Vector(50, 15), 1.0f, static_cast<zn::Color>(9)), 0);
  for (const zn::Particle *p : particles(game, "Particle")) {
    const Rgb rgb = colorOf(p);
    EXPECT_EQ(rgb.r, 255);
    EXPECT_EQ(rgb.g, 20);
    EXPECT_EQ(rgb.b, 147);
  }
}

// A deleted particle's memory goes to the next particle of its size, so a steady stream of
// particles allocates nothing; a firework, larger, never gets a particle's block. The
// sanitizer build frees every block instead, to catch use after free.
TEST(Particle, TheNextParticleOfTheSameSizeReusesADeletedOnesMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build frees every particle";
#endif
  GameHarness game;
  ASSERT_TRUE(game.started());
  zn::Particle *p_first = new zn::Particle(1, 10, 255, 1, 2, 3);
  zn::Particle *p_firework = new zn::Firework(1, 10, 255, 1, 2, 3);
  const void *first_block = p_first;
  const void *firework_block = p_firework;
  // Deleting both leaves a particle block and a larger firework block ready for reuse.
  delete p_first;
  delete p_firework;
  zn::Particle *p_second = new zn::Particle(2, 20, 255, 4, 5, 6);
  zn::Particle *p_third = new zn::Particle(2, 20, 255, 4, 5, 6);
  EXPECT_EQ(static_cast<const void *>(p_second), first_block);
  // The third particle, the same size as the second, must not be handed the firework's block.
  EXPECT_NE(static_cast<const void *>(p_third), firework_block) << "a block of another size";
  EXPECT_EQ(p_second->getAge(), 20) << "the reused block holds a whole new particle";
  // A nothrow new of a firework still gets the firework's freed block.
  zn::Particle *p_second_firework = new (std::nothrow) zn::Firework(1, 10, 255, 1, 2, 3);
  EXPECT_EQ(static_cast<const void *>(p_second_firework), firework_block);
  // Only the second and third particles count as Particle; the reused firework is of type
  // Firework.
  EXPECT_EQ(particles(game, "Particle").size(), 2u);
}
