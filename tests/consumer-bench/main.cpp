// The world's update as a game outside the engine's tree sees it: 1,000, 10,000 and
// 100,000 movers at one per 30 cells (half HARD, half SOFT, random velocities, wrapping
// round the world's edges), the median CPU time of a frame at each size and how much it
// grows from size to size (linear: 10x). Before timing, a sample of movers checks that
// the world's collisions are the ones a scan of every object finds.
//
// Usage: world_growth [largest]   (sizes from 1,000 up to largest, by tens; default 100000)
// Exit status 1 when the world does not start or answers a collision query wrongly; the
// times are figures to read, never a reason to fail.
#include <zintar/Zintar.h>
#include <zintar/core/EventOut.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace {

const float CELLS_PER_MOVER = 30.0f;
const int WARM_UP_FRAMES = 3;
const int CHECKED_MOVERS = 100;

// A one-cell mover that comes back on the other side when it leaves the world.
class Mover : public zn::Object {
public:
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::OUT_EVENT)
      return 0;
    const zn::Box bounds = zn::WorldManager::getInstance().getBoundary();
    const float w = bounds.getHorizontal();
    const float h = bounds.getVertical();
    const zn::Vector p = getPosition();
    setPosition(zn::Vector(p.getX() - w * std::floor(p.getX() / w),
                           p.getY() - h * std::floor(p.getY() / h)));
    return 1;
  }
};

void fillWorld(int movers) {
  const float width = std::sqrt(movers * CELLS_PER_MOVER * 2.0f);
  const float height = width / 2.0f;
  zn::WorldManager::getInstance().setBoundary(zn::Box(zn::Vector(0, 0), width, height));
  std::mt19937 rng(2024u + static_cast<unsigned>(movers));
  std::uniform_real_distribution<float> along_x(0, width);
  std::uniform_real_distribution<float> along_y(0, height);
  std::uniform_real_distribution<float> angle(0, 6.2831853f);
  std::uniform_real_distribution<float> speed(0.1f, 1.0f);
  for (int i = 0; i < movers; i++) {
    Mover *p_o = new Mover;
    p_o->setSolidness(i % 2 == 0 ? zn::HARD : zn::SOFT);
    p_o->setPosition(zn::Vector(along_x(rng), along_y(rng)));
    const float a = angle(rng);
    const float s = speed(rng);
    p_o->setVelocity(zn::Vector(std::cos(a) * s, std::sin(a) * s));
  }
}

// The solid objects other than p_o whose boxes meet p_o's box at `where`, by looking at
// every object.
int scanCollisions(const zn::ObjectList &all, const zn::Object *p_o, zn::Vector where) {
  const zn::Box moved = zn::getWorldBox(p_o, where);
  int count = 0;
  zn::ObjectListIterator li(&all);
  for (li.first(); !li.isDone(); li.next()) {
    const zn::Object *p_other = li.currentObject();
    if (p_other != p_o && p_other->isSolid() &&
        zn::boxIntersectsBox(zn::getWorldBox(p_other), moved))
      count++;
  }
  return count;
}

// Whether the world finds, for a spread of movers at their next positions, the
// collisions the scan finds. Prints the first difference.
bool collisionsAgree(int movers) {
  zn::WorldManager &world = zn::WorldManager::getInstance();
  const zn::ObjectList all = world.getSceneGraph().activeObjects();
  if (all.getCount() != movers) {
    std::printf("world_growth: %d movers made, %d active\n", movers, all.getCount());
    return false;
  }
  const int every = std::max(1, movers / CHECKED_MOVERS);
  int index = 0;
  zn::ObjectListIterator li(&all);
  for (li.first(); !li.isDone(); li.next(), index++) {
    if (index % every != 0)
      continue;
    const zn::Object *p_o = li.currentObject();
    const zn::Vector where = p_o->predictPosition();
    const int found = world.getCollisions(p_o, where).getCount();
    const int expected = scanCollisions(all, p_o, where);
    if (found != expected) {
      std::printf("world_growth: mover %d of %d collides with %d objects, a scan finds %d\n", index,
                  movers, found, expected);
      return false;
    }
  }
  return true;
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double cpuMs() {
  return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct FrameTimes {
  double cpu_ms;
  double wall_ms;
};

// Median times of a frame's update of a fresh world of movers; below zero when the
// world fails.
FrameTimes timeUpdate(int movers, int frames) {
  zn::WorldManager &world = zn::WorldManager::getInstance();
  if (world.startUp() != 0)
    return {-1, -1};
  fillWorld(movers);
  for (int f = 0; f < WARM_UP_FRAMES; f++)
    world.update();
  if (!collisionsAgree(movers)) {
    world.shutDown();
    return {-1, -1};
  }
  std::vector<double> cpu;
  std::vector<double> wall;
  for (int f = 0; f < frames; f++) {
    const double c0 = cpuMs();
    const auto w0 = std::chrono::steady_clock::now();
    world.update();
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count());
    cpu.push_back(cpuMs() - c0);
  }
  world.shutDown();
  return {median(cpu), median(wall)};
}

// Enough frames for a steady median, about a second of updates at each size.
int framesFor(int movers) {
  return std::max(20, std::min(200, 20000000 / movers / 10));
}

} // namespace

int main(int argc, char *argv[]) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (largest < 1000) {
    std::fprintf(stderr, "usage: world_growth [largest, at least 1000]\n");
    return 2;
  }
  zn::Config::getInstance().loadConfig();
  if (zn::LogManager::getInstance().startUp() != 0) {
    std::fprintf(stderr, "world_growth: the log did not start\n");
    return 1;
  }
  std::printf("World update, movers at one per %.0f cells (half HARD, half SOFT), median a "
              "frame:\n",
              CELLS_PER_MOVER);
  std::vector<int> sizes;
  std::vector<double> cpu;
  int status = 0;
  for (long long movers = 1000; movers <= largest; movers *= 10) {
    const int n = static_cast<int>(movers);
    const FrameTimes times = timeUpdate(n, framesFor(n));
    if (times.cpu_ms < 0) {
      status = 1;
      break;
    }
    std::printf("  %7d movers  %9.3f ms CPU  %9.3f ms wall  %7.3f us CPU a mover\n", n,
                times.cpu_ms, times.wall_ms, times.cpu_ms * 1000.0 / n);
    std::fflush(stdout);
    sizes.push_back(n);
    cpu.push_back(times.cpu_ms);
  }
  for (std::size_t i = 1; i < sizes.size(); i++)
    std::printf("  growth %d -> %d: %.1fx CPU (linear: 10x)\n", sizes[i - 1], sizes[i],
                cpu[i] / cpu[i - 1]);
  zn::LogManager::getInstance().shutDown();
  return status;
}
