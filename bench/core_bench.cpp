// Measures the game loop's pacing and the cost of event dispatch.
//
// Pacing: runs the real loop (headless, so no window is needed) for a number of
// frames, once idle and once with a varying amount of busy work per frame, and
// prints the mean, spread and extremes of the frame-to-frame intervals.
// Dispatch: sends a game event through the world manager to many registered
// objects and prints the time per event and per delivery.
//
//   ./build/core_bench [frames] [frame_time_ms]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include <zintar/core/Event.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

namespace {

// Notes the time of every step, does some busy work, ends the run after a count.
class FrameTimer : public zn::Object {
public:
  FrameTimer(int frame_count, int max_work_us) : frames(frame_count), max_work(max_work_us) {
    registerInterest(zn::STEP_EVENT);
  }
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::STEP_EVENT)
      return 0;
    const long long now = zn::platform::nowMicroseconds();
    stamps.push_back(now);
    if (max_work > 0) {
      const long long until = now + std::rand() % max_work;
      while (zn::platform::nowMicroseconds() < until) {
      }
    }
    if (static_cast<int>(stamps.size()) > frames)
      zn::GameManager::getInstance().setGameOver(true);
    return 1;
  }
  int frames;
  int max_work;
  std::vector<long long> stamps;
};

class Listener : public zn::Object {
public:
  Listener() { registerInterest("bench"); }
  int eventHandler(const zn::Event *) override {
    received++;
    return 1;
  }
  long received = 0;
};

void reportPacing(const char *title, const std::vector<long long> &stamps, int frame_time) {
  std::vector<double> intervals;
  for (size_t i = 1; i < stamps.size(); i++)
    intervals.push_back((stamps[i] - stamps[i - 1]) / 1000.0);
  double sum = 0;
  for (double v : intervals)
    sum += v;
  const double mean = sum / intervals.size();
  double squares = 0;
  int off_by_more_than_1ms = 0;
  for (double v : intervals) {
    squares += (v - mean) * (v - mean);
    if (std::fabs(v - frame_time) > 1.0)
      off_by_more_than_1ms++;
  }
  const double total = (stamps.back() - stamps.front()) / 1000.0;
  std::printf("%-28s frames %zu  mean %.3f ms  stddev %.3f ms  min %.3f  max %.3f  "
              ">1ms off %d  total %.1f ms (target %.1f)\n",
              title, intervals.size(), mean, std::sqrt(squares / intervals.size()),
              *std::min_element(intervals.begin(), intervals.end()),
              *std::max_element(intervals.begin(), intervals.end()), off_by_more_than_1ms, total,
              static_cast<double>(frame_time) * intervals.size());
}

void runPacing(const char *title, int frames, int max_work_us) {
  auto *p_timer = new FrameTimer(frames, max_work_us);
  zn::GameManager::getInstance().run();
  reportPacing(title, p_timer->stamps, zn::GameManager::getInstance().getFrameTime());
  zn::WorldManager::getInstance().markForDelete(p_timer);
  zn::WorldManager::getInstance().update();
}

void runDispatch(int listeners, int events) {
  std::vector<Listener *> objects;
  for (int i = 0; i < listeners; i++)
    objects.push_back(new Listener);
  zn::Event event;
  event.setType("bench");
  const long long start = zn::platform::nowMicroseconds();
  long delivered = 0;
  for (int i = 0; i < events; i++)
    delivered += zn::WorldManager::getInstance().onEvent(&event);
  const double elapsed_us = static_cast<double>(zn::platform::nowMicroseconds() - start);
  std::printf("dispatch to %5d objects: %9.2f us per event, %6.1f ns per delivery (%ld)\n",
              listeners, elapsed_us / events, elapsed_us * 1000.0 / delivered, delivered);
  for (Listener *p_l : objects)
    zn::WorldManager::getInstance().markForDelete(p_l);
  zn::WorldManager::getInstance().update();
}

} // namespace

int main(int argc, char **argv) {
  const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : 150;
  const int frame_time = argc > 2 ? std::max(1, std::atoi(argv[2])) : 33;
  const std::string dir = "/tmp/zn-core-bench-" + std::to_string(getpid());
  if (std::system(("mkdir -p " + dir).c_str()) != 0)
    return 1;
  FILE *p_config = std::fopen((dir + "/zn-config.txt").c_str(), "w");
  if (p_config == nullptr)
    return 1;
  std::fprintf(p_config, "headless:true,\nframe_time:%d,\n", frame_time);
  std::fclose(p_config);
  setenv("ZINTAR_CONFIG", (dir + "/zn-config.txt").c_str(), 1);
  setenv("ZINTAR_LOG", (dir + "/core-bench.log").c_str(), 1);
  // Sound output to a file, so the engine starts the same without a sound card.
  FILE *p_audio = std::fopen((dir + "/alsoft.conf").c_str(), "w");
  if (p_audio == nullptr)
    return 1;
  std::fprintf(p_audio, "[general]\ndrivers=wave\n[wave]\nfile=%s/out.wav\n", dir.c_str());
  std::fclose(p_audio);
  setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);

  if (zn::GameManager::getInstance().startUp() != 0) {
    std::fprintf(stderr, "core_bench: engine did not start (see %s/core-bench.log)\n", dir.c_str());
    return 1;
  }
  std::printf("frame_time %d ms\n", frame_time);
  runPacing("idle frames", frames, 0);
  runPacing("frames with 0-20 ms work", frames, 20000);
  for (int listeners : {10, 100, 1000, 10000})
    runDispatch(listeners, listeners >= 1000 ? 200 : 2000);
  return 0;
}
