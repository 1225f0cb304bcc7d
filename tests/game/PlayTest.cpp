// Plays the real game binary as a player would: under its own virtual X display, from a
// copy of the run folder, with real key presses (xdotool), OpenAL writing to a wave file,
// and a screenshot of the screen while playing kept in build/artifacts/.

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs a shell command with the given display; its exit status.
int shell(const std::string &display, const std::string &command) {
  const std::string line = "export DISPLAY=" + display + "; " + command;
  return std::system(line.c_str());
}

// Waits up to timeout for a condition, checking every 50 ms.
template <typename Condition> bool waitFor(Condition condition, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// A private Xvfb server, so the window and the key presses meet no other test.
class VirtualDisplay {
public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0)
      return;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", "-noreset", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    // The pipe stays open while the server runs: a server that resets writes its number
    // again and would die on a closed pipe.
    display_fd = fds[0];
    const ssize_t got = read(display_fd, buffer, sizeof(buffer) - 1);
    if (got > 0)
      name = ":" + std::to_string(std::atoi(buffer));
  }
  ~VirtualDisplay() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (display_fd >= 0)
      close(display_fd);
  }
  std::string name;

private:
  pid_t pid = -1;
  int display_fd = -1;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char *at(int x, int y) const { return &rgb[3 * (y * width + x)]; }
};

// Reads a binary PPM (P6, maxval 255) as written by ImageMagick.
bool readPpm(const std::string &path, Image &image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> image.width >> image.height >> maxval;
  in.get();
  if (!in || magic != "P6" || maxval != 255 || image.width <= 0 || image.height <= 0)
    return false;
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  in.read(reinterpret_cast<char *>(image.rgb.data()),
          static_cast<std::streamsize>(image.rgb.size()));
  return static_cast<bool>(in);
}

// Number of pixels in the rectangle whose colour passes the test.
template <typename Test>
int countPixels(const Image &image, int x0, int y0, int x1, int y1, Test test) {
  int count = 0;
  for (int y = std::max(0, y0); y < std::min(image.height, y1); y++)
    for (int x = std::max(0, x0); x < std::min(image.width, x1); x++) {
      const unsigned char *p = image.at(x, y);
      count += test(p[0], p[1], p[2]) ? 1 : 0;
    }
  return count;
}

// The "color" value of a sprite file's header.
std::string spriteColor(const std::string &path) {
  std::istringstream lines(zn_test::readFile(path));
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("color ", 0) == 0)
      return line.substr(6);
  return "white";
}

// Whether a pixel has the full-intensity colour of an engine colour name.
bool isNamedColor(const std::string &name, int r, int g, int b) {
  auto high = [](int v) { return v > 190; };
  auto low = [](int v) { return v < 70; };
  if (name == "red")
    return high(r) && low(g) && low(b);
  if (name == "green")
    return low(r) && high(g) && low(b);
  if (name == "yellow")
    return high(r) && high(g) && low(b);
  if (name == "blue")
    return low(r) && low(g) && high(b);
  if (name == "magenta")
    return high(r) && low(g) && high(b);
  if (name == "cyan")
    return low(r) && high(g) && high(b);
  return high(r) && high(g) && high(b);
}

uint32_t readLittle(const std::string &bytes, std::size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; i--)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The loudest sample of a wave file (16-bit PCM or 32-bit float), as a fraction of full
// scale; -1 when the file cannot be read. The data chunk is read to the end of the file,
// since a writer stopped at exit may not have fixed its sizes.
double wavePeak(const std::string &path) {
  const std::string bytes = zn_test::readFile(path);
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return -1;
  int format = 0;
  int bits = 0;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const uint32_t size = readLittle(bytes, at + 4, 4);
    if (id == "fmt " && at + 24 <= bytes.size()) {
      format = static_cast<int>(readLittle(bytes, at + 8, 2));
      bits = static_cast<int>(readLittle(bytes, at + 22, 2));
      if (format == 0xFFFE && at + 34 <= bytes.size())
        format = static_cast<int>(readLittle(bytes, at + 32, 2));
    } else if (id == "data") {
      double peak = 0;
      for (std::size_t s = at + 8; s + bits / 8 <= bytes.size(); s += bits / 8) {
        double value = 0;
        if (format == 1 && bits == 16)
          value = static_cast<int16_t>(readLittle(bytes, s, 2)) / 32768.0;
        else if (format == 3 && bits == 32) {
          uint32_t raw = readLittle(bytes, s, 4);
          float sample;
          std::memcpy(&sample, &raw, 4);
          value = sample;
        } else
          return -1;
        peak = std::max(peak, std::abs(value));
      }
      return peak;
    }
    at += 8 + size + (size % 2);
  }
  return -1;
}

bool copyFile(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return in.good() || in.eof() ? static_cast<bool>(out) : false;
}

} // namespace

TEST(SerialPlay, WalkIntoTheSecondRoomAndQuit) {
  const std::string binary = zn_test::binaryDir() + "/torv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary;
  VirtualDisplay display;
  ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";

  // A copy of the run folder beside links to the asset folders.
  const std::string dir = zn_test::makeTempDir();
  const std::string run = dir + "/run";
  ASSERT_EQ(mkdir(run.c_str(), 0755), 0);
  ASSERT_TRUE(copyFile(zn_test::sourceDir() + "/run/zn-config.txt", run + "/zn-config.txt"));
  ASSERT_TRUE(copyFile(zn_test::runDir() + "/zn-font.ttf", run + "/zn-font.ttf"));
  for (const char *assets : {"torvsprites", "torvsounds"})
    ASSERT_EQ(symlink((zn_test::sourceDir() + "/" + assets).c_str(), (dir + "/" + assets).c_str()),
              0);
  const std::string log_path = dir + "/torv.log";
  const std::string wave_path = dir + "/sound.wav";
  const std::string alsoft_path = dir + "/alsoft.conf";
  ASSERT_TRUE(
      zn_test::writeFile(alsoft_path, "[general]\ndrivers=wave\n[wave]\nfile=" + wave_path + "\n"));

  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    if (chdir(run.c_str()) != 0)
      _exit(126);
    setenv("DISPLAY", display.name.c_str(), 1);
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    setenv("ALSOFT_CONF", alsoft_path.c_str(), 1);
    unsetenv("ZINTAR_CONFIG");
    // What the program says on its error stream is kept for the failure report.
    const int err = open((dir + "/torv.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0)
      dup2(err, 2);
    execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  bool exited = false;
  auto gameExited = [&] {
    if (!exited && waitpid(game, &status, WNOHANG) == game)
      exited = true;
    return exited;
  };
  auto logHas = [&](const std::string &text) {
    return zn_test::readFile(log_path).find(text) != std::string::npos;
  };
  auto key = [&](const std::string &action, const std::string &name) {
    shell(display.name, "xdotool " + action + " " + name);
  };
  struct Stop {
    pid_t pid;
    bool *p_exited;
    ~Stop() {
      if (!*p_exited) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } stop{game, &exited};

  // The splash ends by itself; then the start screen is put up.
  ASSERT_TRUE(
      waitFor([&] { return logHas("Pause enabled") || gameExited(); }, std::chrono::seconds(30)))
      << zn_test::readFile(log_path);
  ASSERT_FALSE(gameExited()) << zn_test::readFile(log_path);
  // Keyboard focus goes to the window under the pointer.
  const std::string window_file = dir + "/window.txt";
  ASSERT_EQ(shell(display.name, "xdotool search --sync --name Torv > " + window_file), 0);
  const std::string window = std::to_string(std::atol(zn_test::readFile(window_file).c_str()));
  ASSERT_EQ(shell(display.name, "xdotool windowfocus --sync " + window +
                                    " && xdotool mousemove --window " + window + " 600 375"),
            0);

  key("keydown", "p");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  key("keyup", "p");
  key("keydown", "d");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));

  // A screenshot while the knight walks through the first room.
  const std::string shot = dir + "/play.ppm";
  ASSERT_EQ(shell(display.name, "import -window " + window + " -depth 8 " + shot), 0);
  const std::string artifacts = zn_test::binaryDir() + "/artifacts";
  mkdir(artifacts.c_str(), 0755);
  shell(display.name, "convert " + shot + " " + artifacts + "/torv-play.png");

  const bool changed =
      waitFor([&] { return logHas("floor count 1") || gameExited(); }, std::chrono::seconds(30));
  key("keyup", "d");
  EXPECT_TRUE(changed && logHas("floor count 1")) << zn_test::readFile(log_path);
  key("keydown", "q");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  key("keyup", "q");
  ASSERT_TRUE(waitFor(gameExited, std::chrono::seconds(15))) << "Q did not end the game";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << zn_test::readFile(dir + "/torv.err");

  const std::string log = zn_test::readFile(log_path);
  for (const char *warning :
       {"Warning! Sprite", "Warning! Sound", "Warning! Music", "not loaded", "Cannot load"})
    EXPECT_EQ(log.find(warning), std::string::npos) << warning << "\n" << log;

  // The picture: the room fills the world, the knight stands in it, and the head-up
  // display shows its blue, red and green labels on top and the yellow lives below.
  Image image;
  ASSERT_TRUE(readPpm(shot, image));
  // The picture is the window alone: 100 x 30 cells of 12 x 25 pixels.
  ASSERT_EQ(image.width, 1200);
  ASSERT_EQ(image.height, 750);
  const int cell_w = 12;
  const int cell_h = 25;
  const int left = 0;
  const int top = 0;
  auto inWindow = [&](int col0, int row0, int col1, int row1, auto test) {
    return countPixels(image, left + col0 * cell_w, top + row0 * cell_h, left + col1 * cell_w,
                       top + row1 * cell_h, test);
  };
  auto named = [](const std::string &name) {
    return [name](int r, int g, int b) { return isNamedColor(name, r, g, b); };
  };
  auto lit = [](int r, int g, int b) { return r + g + b > 150; };
  const std::string sprites = zn_test::sourceDir() + "/torvsprites/";
  const std::string room_color = spriteColor(sprites + "map-spr/corridor-0.txt");
  const std::string knight_color = spriteColor(sprites + "player-spr.txt");
  for (int band = 0; band < 3; band++)
    EXPECT_GT(inWindow(band * 33, 3, band * 33 + 33, 27, lit), 200) << "room band " << band;
  EXPECT_GT(inWindow(0, 0, 100, 30, named(room_color)), 500) << "room colour " << room_color;
  EXPECT_GT(inWindow(45, 11, 65, 20, named(knight_color)), 20) << "knight colour " << knight_color;
  EXPECT_GT(inWindow(0, 0, 34, 3, named("blue")), 10) << "points";
  EXPECT_GT(inWindow(33, 0, 67, 3, named("red")), 10) << "attack";
  EXPECT_GT(inWindow(66, 0, 100, 3, named("green")), 10) << "durability";
  EXPECT_GT(inWindow(0, 27, 34, 30, named("yellow")), 10) << "lives";

  // The music (and the sounds) reached the wave file.
  const double peak = wavePeak(wave_path);
  EXPECT_GT(peak, 0.01) << "wave file " << wave_path;

  // The screenshot is kept as a PNG among the artifacts; the large raw files go.
  unlink(shot.c_str());
  unlink(wave_path.c_str());
}
