/*
 * Makes particle clouds and gives particles their memory. addParticles spreads each base value at
 * random with the helpers below, makes a Particle or Firework for each, and sets its position and
 * velocity. The second addParticles turns a built-in effect number and scale into those base
 * values. Each particle counts its age down on step events and marks itself for deletion when the
 * age runs out or it leaves the world. The class's own new and delete keep freed blocks on
 * per-size lists for the next particle of that size.
 */
#include <zintar/effects/Particle.h>

#include <zintar/core/EventOut.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/Shape.h>
#include <zintar/effects/Firework.h>
#include <zintar/world/WorldManager.h>

#include <cstdlib>
#include <new>

namespace zn {

namespace {

// A random fraction from 0 to 1 (this C library's rand() reaches RAND_MAX, not 32767).
float randomFraction() {
  return static_cast<float>(rand()) / static_cast<float>(RAND_MAX);
}

// v moved at random by up to half the spread either way.
float spreadFloat(float value, float spread) {
  if (spread == 0.0f) {
    return value;
  }
  // The result lies between value minus half the spread and value plus half: 5 with spread 2 gives
  // 4 to 6.
  return value + randomFraction() * spread - spread * 0.5f;
}

int spreadInt(int value, int spread) {
  if (spread == 0) {
    return value;
  }
  // rand() % spread gives 0 to spread-1, so 20 with spread 5 gives 18 to 22.
  return value + rand() % spread - spread / 2;
}

// The opacity wraps around instead of clamping; the spread counts as a signed byte.
unsigned char spreadOpacity(unsigned char opacity, unsigned char spread) {
  if (spread == 0) {
    return opacity;
  }
  const int signed_spread = static_cast<signed char>(spread);
  // Opacity 128 with spread 50 gives 103 to 152; 240 with spread 50 can reach 264, which the mask
  // turns into 8.
  const int spread_value = opacity + rand() % signed_spread - signed_spread / 2;
  return static_cast<unsigned char>(spread_value & 0xff);
}

unsigned char clampToByte(int value) {
  if (value < 0) {
    return 0;
  }
  if (value > 255) {
    return 255;
  }
  return static_cast<unsigned char>(value);
}

// All non-zero components move together by one random offset; zero components stay zero.
void spreadColor(unsigned char &r, unsigned char &g, unsigned char &b, unsigned char spread) {
  if (spread == 0) {
    return;
  }
  // With spread 50 the offset runs from -25 to 24, and a component pushed past 255 or below 0 is
  // clamped.
  const int offset = rand() % spread - static_cast<int>(spread / 2u);
  for (unsigned char *p_component : {&r, &g, &b}) {
    if (*p_component != 0) {
      *p_component = clampToByte(*p_component + offset);
    }
  }
}

Vector randomDirection(Vector direction, float direction_spread) {
  if (direction.getX() == 0.0f && direction.getY() == 0.0f) {
    // Each coordinate is the difference of two rand() calls over RAND_MAX, so it lies between -1
    // and 1 before normalizing.
    const float x = static_cast<float>(rand() - rand()) / static_cast<float>(RAND_MAX);
    const float y = static_cast<float>(rand() - rand()) / static_cast<float>(RAND_MAX);
    direction = Vector(x, y);
  } else {
    const float x = spreadFloat(direction.getX(), direction_spread);
    const float y = spreadFloat(direction.getY(), direction_spread);
    direction = Vector(x, y);
  }
  direction.normalize();
  return direction;
}

// Any class but 0 makes a Firework; addParticles has refused other classes by the time this is
// called.
Particle *makeParticle(int particle_class, float size, int age, unsigned char opacity,
                       unsigned char r, unsigned char g, unsigned char b) {
  if (particle_class == 0) {
    return new (std::nothrow) Particle(size, age, opacity, r, g, b);
  }
  return new (std::nothrow) Firework(size, age, opacity, r, g, b);
}

// Freed particles' memory, one free list (threaded through the blocks) per block size: a
// particle and a firework differ in size. Trivially destructible, so a particle deleted
// while the program exits still finds it. A sanitizer build frees every block, so use after
// free is still caught there.
struct FreeBlock {
  FreeBlock *p_next;
};
struct BlockShelf {
  std::size_t size;
  FreeBlock *p_first;
};
// Four shelves are claimed in order of first use, one per block size; blocks of a fifth size find
// no shelf and go straight to malloc and free.
constexpr int SHELVES = 4;
BlockShelf shelves[SHELVES] = {};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool KEEP_BLOCKS = false;
#else
constexpr bool KEEP_BLOCKS = true;
#endif

// The shelf for blocks of this size, a new one while there is room, or null.
BlockShelf *shelfFor(std::size_t size) {
  // A new size claims the first empty shelf even when the call is takeBlock, so that size's blocks
  // are kept once they are given back.
  for (BlockShelf &shelf : shelves) {
    if (shelf.size == size)
      return &shelf;
    if (shelf.size == 0) {
      shelf.size = size;
      return &shelf;
    }
  }
  return nullptr;
}

void *takeBlock(std::size_t size) {
  BlockShelf *p_shelf = KEEP_BLOCKS ? shelfFor(size) : nullptr;
  if (p_shelf != nullptr && p_shelf->p_first != nullptr) {
    FreeBlock *p_block = p_shelf->p_first;
    p_shelf->p_first = p_block->p_next;
    return p_block;
  }
  // The block is at least as big as a FreeBlock, so it can hold the list link when it is given
  // back.
  return std::malloc(size < sizeof(FreeBlock) ? sizeof(FreeBlock) : size);
}

void giveBackBlock(void *p, std::size_t size) {
  if (p == nullptr)
    return;
  BlockShelf *p_shelf = KEEP_BLOCKS ? shelfFor(size) : nullptr;
  if (p_shelf == nullptr) {
    std::free(p);
    return;
  }
  // The freed block's first bytes are reused as the link to the next free block, and it becomes
  // the head of its shelf's list.
  FreeBlock *p_block = static_cast<FreeBlock *>(p);
  p_block->p_next = p_shelf->p_first;
  p_shelf->p_first = p_block;
}

} // namespace

void *Particle::operator new(std::size_t size) {
  void *p = takeBlock(size);
  // Throws like the global new when no block can be had.
  if (p == nullptr)
    throw std::bad_alloc();
  return p;
}

void *Particle::operator new(std::size_t size, const std::nothrow_t &) noexcept {
  return takeBlock(size);
}

// The size picks the shelf, so a block returns to the list of blocks of the same size.
void Particle::operator delete(void *p, std::size_t size) noexcept {
  giveBackBlock(p, size);
}

Particle::Particle(float size, int new_age, unsigned char opacity, unsigned char r, unsigned char g,
                   unsigned char b)
    : age(new_age) {
  setSolidness(SPECTRAL);
  setType("Particle");
  setAltitude(3);
  // Particles are many and short-lived: give the object number back.
  setId(0);
  Object::releaseLastId();
  Shape shape;
  shape.setType(CIRCLE);
  shape.setColor(r, g, b);
  shape.setSize(size);
  shape.setOpacity(opacity);
  setShape(shape);
  registerInterest(STEP_EVENT);
}

int Particle::eventHandler(const Event *p_e) {
  if (p_e->getType() == STEP_EVENT) {
    // A particle made with age 1, or with an age the spread made zero or negative, is marked for
    // deletion on its first step.
    age--;
    if (age <= 0) {
      WorldManager::getInstance().markForDelete(this);
    }
    return 1;
  }
  if (p_e->getType() == OUT_EVENT) {
    // Leaving the world also ends the particle at once, whatever age it has left.
    WorldManager::getInstance().markForDelete(this);
    return 1;
  }
  return 0;
}

std::string Particle::serialize(std::string attr) {
  LogManager::getInstance().writeLog(
      1, "Particle::serialize(): Warning!  Particles attributes are not serialized");
  return Object::serialize(attr);
}

int Particle::deserialize(std::string str) {
  LogManager::getInstance().writeLog(
      1, "Particle::deserialize(): Warning! Cannot deserialize particles.");
  return Object::deserialize(str);
}

int addParticles(int count, int /*count_spread*/, Vector position, float position_spread,
                 Vector direction, float direction_spread, float size, float size_spread,
                 float speed, float speed_spread, int age, int age_spread, unsigned char opacity,
                 unsigned char opacity_spread, unsigned char r, unsigned char g, unsigned char b,
                 unsigned char color_spread, int particle_class) {
  LogManager &log_manager = LogManager::getInstance();
  // Outside a running world the particles would belong to nobody and never be freed.
  if (!WorldManager::getInstance().isStarted()) {
    log_manager.writeLog(5, "addParticles(): WorldManager not started, no particles made.");
    return -1;
  }
  for (int i = 0; i < count; i++) {
    const unsigned char p_opacity = spreadOpacity(opacity, opacity_spread);
    const int p_age = spreadInt(age, age_spread);
    const float p_size = spreadFloat(size, size_spread);
    unsigned char p_r = r, p_g = g, p_b = b;
    spreadColor(p_r, p_g, p_b, color_spread);
    // The class is checked inside the loop, after the values are spread, so with an unknown class
    // the first pass returns and no particle is made.
    if (particle_class != 0 && particle_class != 1) {
      log_manager.writeLog("addParticles(): Type %d not defined.", particle_class);
      return -1;
    }
    // The pointer is not kept here; the particle ends itself through markForDelete when its age
    // runs out or it leaves the world.
    Particle *p_particle = makeParticle(particle_class, p_size, p_age, p_opacity, p_r, p_g, p_b);
    if (!p_particle) {
      log_manager.writeLog("addParticles(): Error!  Unable to create new Particle!");
      return -1;
    }
    const Vector p_direction = randomDirection(direction, direction_spread);
    const float p_speed = spreadFloat(speed, speed_spread);
    // The direction is a unit vector, so the velocity's length is the spread speed: direction (0,
    // -1) at speed 0.2 gives (0, -0.2).
    const Vector velocity(p_direction.getX() * p_speed, p_direction.getY() * p_speed);
    const Vector p_position(spreadFloat(position.getX(), position_spread),
                            spreadFloat(position.getY(), position_spread));
    p_particle->setPosition(p_position);
    p_particle->setVelocity(velocity);
  }
  return 0;
}

namespace {

// The base values of one built-in effect, before the colour is chosen.
struct EffectValues {
  int count, count_spread;
  float position_spread;
  Vector direction;
  float direction_spread, size, size_spread, speed, speed_spread;
  int age, age_spread;
  unsigned char opacity, opacity_spread, r, g, b, color_spread;
  int particle_class;
};

bool effectValues(int type, float s, EffectValues &v) {
  switch (type) {
  case 0: // smoke: grey puffs rising slowly
    v = {static_cast<int>(20 * s),
         0,
         0,
         Vector(0, -1),
         0.15f * s,
         5 * s / 1.5f,
         0.15f * s,
         0.2f,
         0.05f,
         static_cast<int>(20 * s),
         static_cast<int>(5 * s),
         128,
         50,
         128,
         128,
         128,
         50,
         0};
    return true;
  case 1: { // burst in every direction
    // At s = 1 the speed is (0.25 + 1) * 0.08 = 0.1, and the speed spread equals it, so burst
    // speeds run from 0.05 to 0.15.
    const float speed = (0.25f * s + 1) * 0.08f;
    v = {static_cast<int>(50 * s),
         static_cast<int>(20 * s),
         0,
         Vector(0, 0),
         0,
         1.5f * s,
         0,
         speed,
         speed,
         static_cast<int>(15 * s),
         static_cast<int>(15 * s),
         255,
         75,
         255,
         69,
         0,
         0,
         0};
    return true;
  }
  case 2: // sparkles
    v = {static_cast<int>(50 * s),
         0,
         0,
         Vector(0, 0),
         0,
         2.5f * s,
         0,
         (0.25f * s + 1) * 0.08f,
         0,
         static_cast<int>(10 * s),
         0,
         255,
         75,
         255,
         20,
         147,
         0,
         0};
    return true;
  case 3: { // fireworks thrown upwards
    // At s = 3 the speed is (1 + 1) * 0.1 = 0.2; the colour spread of 255 scatters the non-zero
    // components by an offset from -127 to 127.
    const float speed = (s / 3 + 1) * 0.1f;
    v = {static_cast<int>(4 * s),
         static_cast<int>(5 * s),
         0,
         Vector(0, -1),
         1.5f,
         2 * s,
         0,
         speed,
         speed,
         static_cast<int>(20 * s),
         static_cast<int>(20 * s),
         255,
         75,
         255,
         69,
         0,
         255,
         1};
    return true;
  }
  default:
    return false;
  }
}

} // namespace

int addParticles(int type, Vector position, float scale, Color color) {
  // The values start zeroed, and an unknown type returns 0 before any particle is made.
  EffectValues v{};
  if (!effectValues(type, scale, v)) {
    return 0;
  }
  // CUSTOM keeps the effect's own colour; colorToRGB leaves unknown colours alone too.
  colorToRGB(color, v.r, v.g, v.b);
  // The effect's count spread is passed on, but addParticles does not apply it, so exactly v.count
  // particles are made.
  return addParticles(v.count, v.count_spread, position, v.position_spread, v.direction,
                      v.direction_spread, v.size, v.size_spread, v.speed, v.speed_spread, v.age,
                      v.age_spread, v.opacity, v.opacity_spread, v.r, v.g, v.b, v.color_spread,
                      v.particle_class);
}

} // namespace zn
