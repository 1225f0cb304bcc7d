// Times the world's frame with many moving objects: WorldManager::update, which finds
// collisions through the spatial index of the solid objects, against the same update
// finding them by scanning every solid object (the reference kept in tests/support),
// and WorldManager::draw with a window when one can be opened. N movers, half HARD and
// half SOFT, with random velocities, at the same density for every N; a mover that
// leaves the world comes back on the other side. Both sides start from the same world
// and must end the first frames with the same positions. The scan side stops once its
// frames get too slow. Then times the world's shut-down and deleteAllObjects, which
// must stay linear in the number of objects.
//
// Run it where "zn-font.ttf" is (build/testrun or run/), for example:
//   cd build/testrun && xvfb-run -a -s "-screen 0 1280x1024x24" ../world_bench
// Without a display it times the update only.
//
// Two further modes time the world alone:
//   world_bench growth   the update of 1,000, 10,000 and 100,000 movers at one mover per
//                        30 cells, and how much it grows from size to size (linear: 10x);
//                        "growth N [frames]" times N movers alone (for a profiler)
//   world_bench draw     drawing in the memory backend: 200 objects in view alone, and
//                        the same 200 among 100,000 (the rest out of view)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/ScanCollisions.h"
#include <zintar/core/Config.h>
#include <zintar/core/Event.h>
#include <zintar/core/EventOut.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/objects/Animation.h>
#include <zintar/objects/Object.h>
#include <zintar/resources/Frame.h>
#include <zintar/resources/Sprite.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

namespace {

const int SIZES[] = {100, 500, 1000, 2000, 5000, 10000};
// World cells per mover: the same density at every size.
const float CELLS_PER_MOVER = 40.0f;
const int WARM_UP_FRAMES = 3;
const int INDEX_FRAMES = 200;
// The scan side runs at most this many frames, or as many as fit in its time budget.
const int SCAN_FRAMES = 60;
const double SCAN_BUDGET_MS = 4000.0;
// The scan side stops before a size whose frame would take longer than this.
const double SCAN_SLOWEST_FRAME_MS = 1000.0;

// A one-cell mover that wraps around the world's edges.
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

struct Frames {
  double update_ms = 0;
  double draw_ms = -1; // below zero: not measured
  double checksum = 0; // of the positions after the warm-up frames
};

double nowMs() {
  return static_cast<double>(zn::platform::nowMicroseconds()) / 1000.0;
}

void fillWorld(int movers, zn::Sprite *p_sprite, float cells_per_mover = CELLS_PER_MOVER) {
  const float width = std::sqrt(movers * cells_per_mover * 2.0f);
  const float height = width / 2.0f;
  zn::WorldManager &world = zn::WorldManager::getInstance();
  world.setBoundary(zn::Box(zn::Vector(0, 0), width, height));
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  if (display.isStarted())
    world.setView(zn::Box(zn::Vector(0, 0), static_cast<float>(display.getHorizontalChars()),
                          static_cast<float>(display.getVerticalChars())));
  std::mt19937 rng(12345u + static_cast<unsigned>(movers));
  std::uniform_real_distribution<float> along_x(0, width);
  std::uniform_real_distribution<float> along_y(0, height);
  std::uniform_real_distribution<float> angle(0, 6.2831853f);
  std::uniform_real_distribution<float> speed(0.1f, 1.0f);
  for (int i = 0; i < movers; i++) {
    Mover *p_o = new Mover;
    if (p_sprite) {
      zn::Animation animation;
      animation.setSprite(p_sprite);
      p_o->setAnimation(animation);
    }
    p_o->setSolidness(i % 2 == 0 ? zn::HARD : zn::SOFT);
    p_o->setPosition(zn::Vector(along_x(rng), along_y(rng)));
    const float a = angle(rng);
    const float s = speed(rng);
    p_o->setVelocity(zn::Vector(std::cos(a) * s, std::sin(a) * s));
  }
}

// The middle frame time: a frame stalled by another process on the machine does not move it.
double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double positionChecksum() {
  const zn::ObjectList all = zn::WorldManager::getInstance().getSceneGraph().activeObjects();
  zn::ObjectListIterator li(&all);
  double sum = 0;
  int i = 1;
  for (li.first(); !li.isDone(); li.next(), i++)
    sum += i * (li.currentObject()->getPosition().getX() +
                3.0 * li.currentObject()->getPosition().getY());
  return sum;
}

// Runs frames of one side on a fresh world of the given movers.
template <typename Update>
Frames runFrames(int movers, int frames, zn::Sprite *p_sprite, bool with_display, Update update) {
  zn::WorldManager &world = zn::WorldManager::getInstance();
  world.startUp();
  fillWorld(movers, p_sprite);
  for (int f = 0; f < WARM_UP_FRAMES; f++)
    update();
  Frames result;
  result.checksum = positionChecksum();
  std::vector<double> update_times;
  std::vector<double> draw_times;
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  for (int f = 0; f < frames; f++) {
    const double t0 = nowMs();
    update();
    const double t1 = nowMs();
    update_times.push_back(t1 - t0);
    if (with_display) {
      world.draw();
      display.swapBuffers();
      draw_times.push_back(nowMs() - t1);
    }
  }
  result.update_ms = median(update_times);
  if (with_display)
    result.draw_ms = median(draw_times);
  world.shutDown();
  return result;
}

std::string ms(double value) {
  if (value < 0)
    return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

void timeFrames(zn::Sprite *p_sprite, bool with_display) {
  std::printf("Frame of N movers (half HARD, half SOFT, %.0f cells each), median ms per frame:\n",
              CELLS_PER_MOVER);
  std::printf("%7s  %12s %12s  %12s %12s  %9s  %s\n", "N", "index upd", "index draw", "scan upd",
              "scan draw", "scan/idx", "same");
  zn::WorldManager &world = zn::WorldManager::getInstance();
  double scan_frame_ms = 0;
  int scan_size = 0;
  bool scan_stopped = false;
  double index_at_1000 = 0;
  for (int movers : SIZES) {
    const Frames indexed =
        runFrames(movers, INDEX_FRAMES, p_sprite, with_display, [&world]() { world.update(); });
    if (movers == 1000)
      index_at_1000 = indexed.update_ms;
    // The scan grows as N squared: predict its frame from the last size measured.
    const double ratio = scan_size > 0 ? static_cast<double>(movers) / scan_size : 1.0;
    const double predicted = scan_frame_ms * ratio * ratio;
    if (!scan_stopped && predicted > SCAN_SLOWEST_FRAME_MS) {
      scan_stopped = true;
      std::printf("  (scan stopped: about %.0f ms a frame predicted at N = %d)\n", predicted,
                  movers);
    }
    if (scan_stopped) {
      std::printf("%7d  %12s %12s  %12s %12s  %9s  %s\n", movers, ms(indexed.update_ms).c_str(),
                  ms(indexed.draw_ms).c_str(), "-", "-", "-", "-");
    } else {
      int frames = SCAN_FRAMES;
      if (predicted > 0 && predicted * frames > SCAN_BUDGET_MS)
        frames = std::max(3, static_cast<int>(SCAN_BUDGET_MS / predicted));
      const Frames scanned =
          runFrames(movers, frames, p_sprite, with_display, []() { zn_test::scanUpdate(); });
      scan_frame_ms = scanned.update_ms;
      scan_size = movers;
      std::printf("%7d  %12s %12s  %12s %12s  %8.1fx  %s\n", movers, ms(indexed.update_ms).c_str(),
                  ms(indexed.draw_ms).c_str(), ms(scanned.update_ms).c_str(),
                  ms(scanned.draw_ms).c_str(), scanned.update_ms / indexed.update_ms,
                  scanned.checksum == indexed.checksum ? "yes" : "NO");
    }
    if (movers == 10000 && index_at_1000 > 0)
      std::printf("  index update from 1000 to 10000 movers grows %.1fx (linear: 10x)\n",
                  indexed.update_ms / index_at_1000);
    std::fflush(stdout);
  }
}

void fillForDeletion(int count) {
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
  fillForDeletion(count);
  const long long before = zn::platform::nowMicroseconds();
  delete_all(world);
  const long long taken = zn::platform::nowMicroseconds() - before;
  world.shutDown();
  return taken;
}

void timeDeletions(int largest) {
  std::printf("\nDeleting every object (a linear pass keeps us/object level):\n");
  std::printf("%8s  %14s %12s  %14s %12s\n", "objects", "shutDown us", "us/object", "deleteAll us",
              "us/object");
  for (int count = 1000; count <= largest; count *= 2) {
    const long long shut = timeDeletion(count, [](zn::WorldManager &world) { world.shutDown(); });
    const long long all =
        timeDeletion(count, [](zn::WorldManager &world) { world.deleteAllObjects(); });
    std::printf("%8d  %14lld %12.3f  %14lld %12.3f\n", count, shut,
                static_cast<double>(shut) / count, all, static_cast<double>(all) / count);
  }
}

// CPU time of this process in ms: on a busy machine a long frame is shared with other
// processes, and its wall time would grow with the load, not with the world.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// Median update time (CPU) of a world of movers at one per 30 cells.
double growthFrame(int movers, int frames) {
  zn::WorldManager &world = zn::WorldManager::getInstance();
  world.startUp();
  fillWorld(movers, nullptr, 30.0f);
  for (int f = 0; f < WARM_UP_FRAMES; f++)
    world.update();
  std::vector<double> times;
  for (int f = 0; f < frames; f++) {
    const double t0 = cpuMs();
    world.update();
    times.push_back(cpuMs() - t0);
  }
  world.shutDown();
  return median(times);
}

void timeGrowth() {
  std::printf("World update, movers at one per 30 cells (half HARD, half SOFT), median CPU:\n");
  const int sizes[] = {1000, 10000, 100000};
  const int frames[] = {200, 60, 20};
  double at[3];
  for (int i = 0; i < 3; i++) {
    at[i] = growthFrame(sizes[i], frames[i]);
    std::printf("  %7d movers  %10.3f ms a frame  %7.3f us a mover\n", sizes[i], at[i],
                at[i] * 1000.0 / sizes[i]);
    std::fflush(stdout);
  }
  std::printf("  growth 1000 -> 10000:   %.1fx (linear: 10x)\n", at[1] / at[0]);
  std::printf("  growth 10000 -> 100000: %.1fx (linear: 10x)\n", at[2] / at[1]);
}

// Median time of drawing a frame (the world's draw and the swap) of a world holding
// `shown` objects in view and `hidden` objects out of it.
double drawFrame(int shown, int hidden, zn::Sprite *p_sprite) {
  zn::WorldManager &world = zn::WorldManager::getInstance();
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  const float view_w = static_cast<float>(display.getHorizontalChars());
  const float view_h = static_cast<float>(display.getVerticalChars());
  world.startUp();
  const float side = std::sqrt((shown + hidden) * 30.0f);
  world.setBoundary(zn::Box(zn::Vector(0, 0), side + view_w, side + view_h));
  world.setView(zn::Box(zn::Vector(0, 0), view_w, view_h));
  std::mt19937 rng(777u);
  std::uniform_real_distribution<float> in_x(1, view_w - 1), in_y(1, view_h - 1);
  std::uniform_real_distribution<float> out_x(view_w + 2, view_w + side),
      out_y(view_h + 2, view_h + side);
  const int total = shown + hidden;
  int left_to_show = shown;
  for (int i = 0; i < total; i++) {
    zn::Object *p_o = new zn::Object;
    zn::Animation animation;
    animation.setSprite(p_sprite);
    p_o->setAnimation(animation);
    p_o->setSolidness(zn::SPECTRAL);
    p_o->setAltitude(i % 5);
    // The shown ones are spread among the others in the lists, not all first.
    const bool in_view = i % (total / shown) == 0 && left_to_show > 0;
    if (in_view)
      left_to_show--;
    if (in_view)
      p_o->setPosition(zn::Vector(in_x(rng), in_y(rng)));
    else
      p_o->setPosition(zn::Vector(out_x(rng), out_y(rng)));
  }
  std::vector<double> times;
  for (int f = 0; f < 3 + 100; f++) {
    const double t0 = nowMs();
    world.draw();
    display.swapBuffers();
    if (f >= 3)
      times.push_back(nowMs() - t0);
  }
  world.shutDown();
  return median(times);
}

void timeDrawing(zn::Sprite *p_sprite) {
  zn::Config::getInstance().loadConfig(
      "display_backend:memory,window_horizontal_chars:80,window_vertical_chars:24,");
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  if (display.startUp() != 0) {
    std::printf("The memory backend did not start.\n");
    return;
  }
  const double alone = drawFrame(200, 0, p_sprite);
  const double among = drawFrame(200, 99800, p_sprite);
  std::printf("Drawing (memory backend, 80 x 24 view), median ms a frame:\n");
  std::printf("  200 objects in view alone:            %8.3f\n", alone);
  std::printf("  200 in view among 100,000 objects:    %8.3f  (%.1fx)\n", among, among / alone);
  display.shutDown();
}

} // namespace

int main(int argc, char *argv[]) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int largest_deletion = argc > 1 ? std::atoi(argv[1]) : 32000;
  zn::LogManager::getInstance().startUp();
  zn::Sprite mover(1);
  mover.setWidth(1);
  mover.setHeight(1);
  mover.setLabel("mover");
  mover.addFrame(zn::Frame(1, 1, "o"));
  if (mode == "growth" || mode == "draw") {
    if (mode == "growth" && argc > 2) // one size alone, for a profiler
      std::printf("%d movers: %.3f ms a frame\n", std::atoi(argv[2]),
                  growthFrame(std::atoi(argv[2]), argc > 3 ? std::max(1, std::atoi(argv[3])) : 10));
    else if (mode == "growth")
      timeGrowth();
    else
      timeDrawing(&mover);
    zn::LogManager::getInstance().shutDown();
    return 0;
  }
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  const bool with_display = std::getenv("DISPLAY") && display.startUp() == 0;
  if (!with_display)
    std::printf("No window: draw times are not measured.\n");
  timeFrames(&mover, with_display);
  timeDeletions(largest_deletion);
  if (with_display)
    display.shutDown();
  zn::LogManager::getInstance().shutDown();
  return 0;
}
