// CPU time of the real game over scripted play, with no audio device at all and with
// OpenAL's null device (which mixes as a sound card would, into nothing). Without a device
// the game makes no audio objects, so it should cost no more than with one; the figure to
// watch is the ratio no-device / null-device (target: at most 1.5).
//
// Each run has a private Xvfb server; keys go in through XTest. Run it from the run/ folder
// (where zn-config.txt and zn-font.ttf are, with the asset folders beside it):
//   cd run && ../build/audio_bench [seconds of play, default 20] [torv binary]
// The games' logs and error streams are kept in a temporary folder named in the output.

#include "support/PrivateXvfb.h"
#include "support/XInput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Holds the key down for the time, then lets it go.
void press(zn_test::XInput &input, const std::string &key, int hold_ms) {
  input.keyDown(key);
  pause(hold_ms);
  input.keyUp(key);
}

// User plus system CPU time of a running process, in seconds; -1 when unreadable.
double cpuSeconds(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close_paren = stat.rfind(')');
  if (close_paren == std::string::npos)
    return -1;
  std::istringstream fields(stat.substr(close_paren + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; i++) {
    if (i == 14)
      utime = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15)
      stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Result {
  bool ok = false;
  double cpu = 0;
  double wall = 0;
  long error_bytes = 0;
  bool clean_exit = false;
};

Result play(const std::string &binary, const std::string &drivers, const std::string &dir,
            double seconds) {
  Result result;
  zn_test::PrivateXvfb display("1280x1024x24");
  if (display.name().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return result;
  }
  const std::string log_path = dir + "/torv-" + drivers + ".log";
  const std::string err_path = dir + "/torv-" + drivers + ".err";
  const pid_t game = fork();
  if (game == 0) {
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
    unsetenv("ALSOFT_CONF");
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0)
      dup2(err, STDERR_FILENO);
    execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  auto exited = [&](int &status) { return waitpid(game, &status, WNOHANG) == game; };
  int status = 0;
  bool gone = false;
  const auto ready_by = Clock::now() + std::chrono::seconds(30);
  while (!(gone = exited(status)) && Clock::now() < ready_by &&
         readFile(log_path).find("Pause enabled") == std::string::npos)
    pause(100);
  zn_test::XInput input(display.name());
  if (gone || !input.focusNamed("Torv") || !input.movePointer(600, 375)) {
    std::fprintf(stderr, "the game did not come up; see %s\n", log_path.c_str());
    if (!gone) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
    }
    return result;
  }

  press(input, "p", 300);
  const double cpu_start = cpuSeconds(game);
  const auto start = Clock::now();
  // A stroke, a few steps one way, a stroke, the steps back: the knight stays in the first
  // room, striking, while the music plays.
  for (int i = 0; std::chrono::duration<double>(Clock::now() - start).count() < seconds; i++) {
    press(input, "space", 80);
    pause(300);
    press(input, i % 2 == 0 ? "d" : "a", 400);
    pause(200);
  }
  result.cpu = cpuSeconds(game) - cpu_start;
  result.wall = std::chrono::duration<double>(Clock::now() - start).count();
  press(input, "q", 200);
  const auto quit_by = Clock::now() + std::chrono::seconds(15);
  while (!(gone = exited(status)) && Clock::now() < quit_by)
    pause(100);
  if (!gone) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  result.clean_exit = gone && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  struct stat info;
  result.error_bytes = stat(err_path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
  result.ok = cpu_start >= 0 && result.cpu >= 0;
  return result;
}

} // namespace

int main(int argc, char **argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  std::string binary = argc > 2 ? argv[2] : "";
  if (binary.empty()) {
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string here = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : "";
    binary = here.substr(0, here.rfind('/') + 1) + "torv";
  }
  if (access(binary.c_str(), X_OK) != 0 || access("zn-config.txt", R_OK) != 0) {
    std::fprintf(stderr, "usage: cd run && audio_bench [seconds] [torv binary]\n"
                         "(needs the torv binary and zn-config.txt in the working directory)\n");
    return 1;
  }
  char dir_template[] = "/tmp/audio_bench-XXXXXX";
  const char *p_dir = mkdtemp(dir_template);
  if (p_dir == nullptr)
    return 1;
  std::printf("audio_bench: %.0f s of scripted play per run; logs in %s\n", seconds, p_dir);
  struct Mode {
    const char *title;
    const char *drivers;
    Result result;
  } modes[] = {{"no device (ALSOFT_DRIVERS=no-such-driver)", "no-such-driver", {}},
               {"null device (ALSOFT_DRIVERS=null)", "null", {}}};
  for (Mode &mode : modes) {
    mode.result = play(binary, mode.drivers, p_dir, seconds);
    if (!mode.result.ok) {
      std::printf("%-42s failed\n", mode.title);
      return 1;
    }
    std::printf("%-42s CPU %6.2f s over %5.1f s (%5.1f %%), stderr %ld bytes, exit %s\n",
                mode.title, mode.result.cpu, mode.result.wall,
                100.0 * mode.result.cpu / mode.result.wall, mode.result.error_bytes,
                mode.result.clean_exit ? "clean" : "NOT clean");
    std::fflush(stdout);
  }
  const double ratio = modes[0].result.cpu / (modes[1].result.cpu > 0 ? modes[1].result.cpu : 1e-9);
  std::printf("ratio no device / null device: %.2f (target at most 1.5) %s\n", ratio,
              ratio <= 1.5 ? "ok" : "ABOVE TARGET");
  return 0;
}
