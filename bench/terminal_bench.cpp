// Bytes written to the terminal and CPU time per frame while the knight walks right
// through Torv's rooms, in the terminal backend, against the same walk in the memory
// backend (which draws the grid and writes nothing). Target: under 2 KB per frame on
// average while walking.
//
// The real game runs in this process (one child process per backend, so that each gets
// fresh engine singletons); a scripted input source presses P and then holds D, and the
// frames run without waiting (frame_time 1). The terminal's bytes go to a file, whose
// size is checked against the count. Run it from the run/ folder (zn-config.txt, the
// font and the asset folders beside it):
//   cd run && ../build/terminal_bench [frames of walking, default 900]

#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/InputManager.h>
#include <zintar/display/TerminalScreen.h>
#include <zintar/effects/Splash.h>
#include <zintar/objects/Object.h>

#include "events/EventMoved.h"
#include "screens/GameStart.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Presses P once play may start, then holds D; while `detour_key` is set, holds that
// key instead (to get round what blocks the way).
class WalkRight : public zn::InputSource {
public:
  bool started = false;
  zn::Key detour_key = zn::UNDEFINED_KEY;
  bool isReady() const override { return true; }
  bool pollInput(zn::InputReport &report) override {
    if (!started || rounds_queued >= 2)
      return false;
    report = zn::InputReport();
    report.kind = zn::InputKind::KEY_PRESS;
    report.key = rounds_queued == 0 ? zn::P : zn::D;
    rounds_queued++;
    return true;
  }
  bool isKeyDown(zn::Key key) const override {
    return started && key == (detour_key != zn::UNDEFINED_KEY ? detour_key : zn::D);
  }
  bool isButtonDown(zn::MouseButton) const override { return false; }
  zn::Vector pointerPosition() const override { return zn::Vector(); }

private:
  int rounds_queued = 0;
};

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Frames the knight may stand still before a detour, and how long a detour lasts.
constexpr long STUCK_FRAMES = 20;
constexpr long DETOUR_FRAMES = 12;

// Counts the bytes of every frame from the first step of the walk, and ends the game
// after the given number of frames. When the knight stops getting further right, it
// sends it up or down for a while.
class Meter : public zn::Object {
public:
  Meter(long walk_frames, WalkRight &walk_script)
      : frames_wanted(walk_frames), script(walk_script) {
    setType("Meter");
    setSolidness(zn::SPECTRAL);
    setVisible(false);
    registerInterest(zn::STEP_EVENT);
    registerInterest(MOVE_EVENT);
  }
  int eventHandler(const zn::Event *p_event) override {
    if (p_event->getType() == MOVE_EVENT) {
      const float x = static_cast<const EventMoved *>(p_event)->getPosition().getX();
      if (x != knight_x)
        last_progress = frames;
      knight_x = x;
      return 1;
    }
    if (p_event->getType() != zn::STEP_EVENT)
      return 0;
    steer();
    if (frames == 0)
      cpu_start = cpuSeconds();
    const zn::TerminalScreen *p_screen = zn::DisplayManager::getInstance().getTerminalScreen();
    // The bytes of the frame presented last (the walk's frames, from the second step on).
    if (frames > 0 && p_screen != nullptr) {
      const std::size_t bytes = p_screen->getLastFrameBytes();
      total_bytes += bytes;
      largest = bytes > largest ? bytes : largest;
    }
    if (++frames > frames_wanted)
      zn::GameManager::getInstance().setGameOver(true);
    return 1;
  }
  void steer() {
    if (script.detour_key != zn::UNDEFINED_KEY && frames - detour_start >= DETOUR_FRAMES) {
      script.detour_key = zn::UNDEFINED_KEY;
      last_progress = frames;
    } else if (script.detour_key == zn::UNDEFINED_KEY && frames - last_progress > STUCK_FRAMES) {
      script.detour_key = detours++ % 2 == 0 ? zn::W : zn::S;
      detour_start = frames;
    }
  }
  long frames_wanted;
  WalkRight &script;
  float knight_x = -1;
  long last_progress = 0;
  long detour_start = 0;
  int detours = 0;
  long frames = 0;
  double cpu_start = 0;
  std::size_t total_bytes = 0;
  std::size_t largest = 0;
};

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One walk in a backend with a seed, in this (child) process; writes its figures to
// <folder>/<backend>.result.
int walk(const std::string &run, int seed, long walk_frames, const std::string &folder) {
  // "terminal-256" and "terminal-24bit" are the terminal backend in 256 and in 24-bit colours.
  const std::string backend = run.substr(0, run.find('-'));
  setenv("TERM", "xterm-256color", 1);
  if (run == "terminal-24bit")
    setenv("COLORTERM", "truecolor", 1);
  else
    unsetenv("COLORTERM");
  const std::string config = folder + "/" + run + ".txt";
  std::ofstream(config) << "display_backend:" << backend << ",frame_time:1,random_seed:" << seed
                        << ",logfile:" << folder << "/" << run << ".log,"
                        << readFile("zn-config.txt");
  setenv("ZINTAR_CONFIG", config.c_str(), 1);
  // The terminal's bytes go to a file; there is no terminal to read keys from.
  const int out = open((folder + "/" + run + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = open("/dev/null", O_RDONLY);
  if (out < 0 || in < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(in, STDIN_FILENO) < 0)
    return 1;
  zn::GameManager &game = zn::GameManager::getInstance();
  if (game.startUp() != 0)
    return 1;
  auto p_script = std::make_unique<WalkRight>();
  WalkRight *p_walk = p_script.get();
  zn::InputManager::getInstance().setInputSource(std::move(p_script));
  zn::splash();
  loadResources();
  populateWorld();
  p_walk->started = true;
  Meter *p_meter = new Meter(walk_frames, *p_walk);
  game.run();
  const double cpu_seconds = cpuSeconds() - p_meter->cpu_start;
  const long frames = p_meter->frames - 1;
  std::ofstream(folder + "/" + run + ".result") << frames << " " << p_meter->total_bytes << " "
                                                << p_meter->largest << " " << cpu_seconds << "\n";
  game.shutDown();
  return 0;
}

// "floor count N" lines of a log: one per room walked into.
int countRooms(const std::string &log) {
  int rooms = 0;
  for (std::size_t at = log.find("floor count"); at != std::string::npos;
       at = log.find("floor count", at + 1))
    rooms++;
  return rooms;
}

// The figures of one backend over several walks.
struct Totals {
  long frames = 0;
  std::size_t bytes = 0;
  std::size_t largest = 0;
  double cpu = 0;
  int rooms = 0;
  long long written = 0;
};

// Runs one walk in a child process and adds its figures; false when it failed.
bool walkOnce(const std::string &backend, int seed, long frames_left, const std::string &folder,
              Totals &totals) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0)
    _exit(walk(backend, seed, frames_left, folder));
  int status = 0;
  waitpid(child, &status, 0);
  std::istringstream result(readFile(folder + "/" + backend + ".result"));
  long frames = 0;
  std::size_t bytes = 0, largest = 0;
  double cpu = 0;
  if (!(result >> frames >> bytes >> largest >> cpu) || frames <= 0)
    return false;
  totals.frames += frames;
  totals.bytes += bytes;
  totals.largest = largest > totals.largest ? largest : totals.largest;
  totals.cpu += cpu;
  totals.rooms += countRooms(readFile(folder + "/" + backend + ".log"));
  struct stat out {};
  if (stat((folder + "/" + backend + ".out").c_str(), &out) == 0)
    totals.written += static_cast<long long>(out.st_size);
  return true;
}

} // namespace

int main(int argc, char **argv) {
  const long walk_frames = argc > 1 ? std::atol(argv[1]) : 900;
  if (walk_frames < 10 || access("zn-config.txt", R_OK) != 0) {
    std::fprintf(stderr, "usage: cd run && terminal_bench [frames of walking >= 10]\n");
    return 2;
  }
  char folder_template[] = "/tmp/zn-terminal-bench-XXXXXX";
  const std::string folder = mkdtemp(folder_template);
  std::printf("terminal_bench: %ld frames of walking right (a new walk with the next seed "
              "whenever the knight dies); files in %s\n",
              walk_frames, folder.c_str());
  const char *backends[] = {"terminal-256", "terminal-24bit", "memory"};
  double cpu_per_frame[3] = {0, 0, 0};
  for (int i = 0; i < 3; i++) {
    Totals totals;
    int walks = 0;
    for (int seed = 1; totals.frames < walk_frames && walks < 40; seed++, walks++)
      if (!walkOnce(backends[i], seed, walk_frames - totals.frames, folder, totals)) {
        std::printf("  %-14s  failed (see %s/%s.log)\n", backends[i], folder.c_str(), backends[i]);
        return 1;
      }
    cpu_per_frame[i] = totals.cpu / static_cast<double>(totals.frames);
    std::printf("  %-14s  %ld frames in %d walks, %d rooms walked into, CPU %.3f ms per frame",
                backends[i], totals.frames, walks, totals.rooms, cpu_per_frame[i] * 1000.0);
    if (i < 2)
      std::printf(
          "\n                  %.0f bytes per frame on average (target < 2048), largest frame "
          "%zu bytes, %lld bytes written in all",
          static_cast<double>(totals.bytes) / static_cast<double>(totals.frames), totals.largest,
          totals.written);
    std::printf("\n");
  }
  std::printf("  terminal output costs %.3f ms (256 colours) and %.3f ms (24-bit) of CPU per "
              "frame over the memory backend\n",
              (cpu_per_frame[0] - cpu_per_frame[2]) * 1000.0,
              (cpu_per_frame[1] - cpu_per_frame[2]) * 1000.0);
  return 0;
}
