// Measures how the world's shut-down and deleteAllObjects grow with the number of
// objects: fills the world with n objects (some inactive, some solid and visible at
// several altitudes), then times the call that deletes them all. Prints the time per
// object for each n; a linear shut-down keeps that figure about level as n grows.
//
//   ./build/world_bench [largest_n]

#include <cstdio>
#include <cstdlib>

#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

namespace {

void fillWorld(int count) {
  for (int i = 0; i < count; i++) {
    zn::Object *p_o = new zn::Object;
    p_o->setAltitude(i % 5);
    if (i % 3 == 0)
      p_o->setSolidness(zn::SPECTRAL);
    if (i % 10 == 0)
      p_o->setActive(false);
  }
}

// Microseconds taken by the deleting call on a world of count objects.
template <typename DeleteAll> long long timeDeletion(int count, DeleteAll delete_all) {
  zn::WorldManager &world = zn::WorldManager::getInstance();
  world.startUp();
  fillWorld(count);
  const long long before = zn::platform::nowMicroseconds();
  delete_all(world);
  const long long taken = zn::platform::nowMicroseconds() - before;
  world.shutDown();
  return taken;
}

} // namespace

int main(int argc, char *argv[]) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 32000;
  zn::LogManager::getInstance().startUp();
  std::printf("%8s  %14s %12s  %14s %12s\n", "objects", "shutDown us", "us/object", "deleteAll us",
              "us/object");
  for (int count = 1000; count <= largest; count *= 2) {
    const long long shut = timeDeletion(count, [](zn::WorldManager &world) { world.shutDown(); });
    const long long all =
        timeDeletion(count, [](zn::WorldManager &world) { world.deleteAllObjects(); });
    std::printf("%8d  %14lld %12.3f  %14lld %12.3f\n", count, shut,
                static_cast<double>(shut) / count, all, static_cast<double>(all) / count);
  }
  zn::LogManager::getInstance().shutDown();
  return 0;
}
