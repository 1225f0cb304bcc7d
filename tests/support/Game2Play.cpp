/*
 * Starts a private Xvfb server and the real game binary on it, drives the game through xdotool and
 * ImageMagick shell commands, and checks what it showed and played. Game2Display owns the server
 * process and runs each command with DISPLAY set to it. Game2Process borrows a display, builds a
 * temporary folder holding the run files, asset links and an OpenAL wave-file configuration, and
 * forks the game into that folder. A screenshot saved as PPM is read by Game2Image, which counts
 * coloured pixels per character cell, and game2WavePeak reads the loudest sample of the sound the
 * game wrote.
 */
#include "support/Game2Play.h"

#include <functional>

#include "support/TestPaths.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zn_test {

Game2Display::Game2Display(const std::string &screen) {
  int fds[2];
  // Without a pipe no server is started, and name() stays empty.
  if (pipe(fds) != 0) {
    return;
  }
  pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    // With -displayfd the server picks a free display number and writes it to the descriptor once
    // it accepts connections; -noreset keeps it running when its last client leaves.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char *>(nullptr));
    // Reached only if Xvfb could not be executed; the exit closes the write end, so the parent's
    // read below returns 0.
    _exit(127);
  }
  close(fds[1]);
  // The pipe stays open while the server runs.
  display_fd = fds[0];
  char buffer[32] = {};
  // Blocks until the server is ready or gone, so a non-empty name means a display that can be
  // used. Example: "37\n" gives ":37".
  if (read(display_fd, buffer, sizeof(buffer) - 1) > 0) {
    display_name = ":" + std::to_string(std::atoi(buffer));
  }
}

Game2Display::~Game2Display() {
  if (pid > 0) {
    // SIGTERM ends the server, and waitpid reaps it.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  if (display_fd >= 0) {
    close(display_fd);
  }
}

int Game2Display::shell(const std::string &command) const {
  const std::string line = "export DISPLAY=" + display_name + "; " + command;
  // std::system returns a wait status, so 0 means the command ran and exited with 0.
  return std::system(line.c_str());
}

namespace {

bool copyFile(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return static_cast<bool>(in) && static_cast<bool>(out);
}

} // namespace

Game2Process::Game2Process(const Game2Display &new_display) : display(new_display) {
  directory = makeTempDir();
  const std::string run = directory + "/run";
  log_path = directory + "/torv.log";
  wave_path = directory + "/sound.wav";
  const std::string alsoft = directory + "/alsoft.conf";
  // Any failed step returns with pid still -1, so launched() reports false and no game runs.
  if (mkdir(run.c_str(), 0755) != 0 ||
      !copyFile(sourceDir() + "/run/zn-config.txt", run + "/zn-config.txt") ||
      !copyFile(runDir() + "/zn-font.ttf", run + "/zn-font.ttf") ||
      !writeFile(alsoft, "[general]\ndrivers=wave\n[wave]\nfile=" + wave_path + "\n")) {
    return;
  }
  for (const char *assets : {"torvsprites", "torvsounds"}) {
    if (symlink((sourceDir() + "/" + assets).c_str(), (directory + "/" + assets).c_str()) != 0) {
      return;
    }
  }
  const std::string binary = binaryDir() + "/torv";
  pid = fork();
  if (pid == 0) {
    if (chdir(run.c_str()) != 0) {
      // 126 for a failed chdir and 127 for a failed exec keep the two cases apart in exitStatus().
      _exit(126);
    }
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    setenv("ALSOFT_CONF", alsoft.c_str(), 1);
    // Removed so that a config path set earlier in this process, as GameHarness does, does not
    // reach the game.
    unsetenv("ZINTAR_CONFIG");
    execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
}

Game2Process::~Game2Process() {
  // exited() reaps a game that has already ended, so only a running one is killed.
  if (pid > 0 && !exited()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

bool Game2Process::exited() {
  // The status is taken once; after a process has been reaped its pid can no longer be waited for,
  // so the cached flag answers later calls.
  if (!has_exited && pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
    has_exited = true;
  }
  return has_exited;
}

std::string Game2Process::log() const {
  return readFile(log_path);
}

bool Game2Process::logHas(const std::string &text) const {
  return log().find(text) != std::string::npos;
}

bool Game2Process::focusWindow() {
  const std::string window_file = directory + "/window.txt";
  // --sync waits until a window whose name matches "Torv" exists; the ids are written to a file,
  // one per line.
  if (display.shell("xdotool search --sync --name Torv > " + window_file) != 0) {
    return false;
  }
  // atol takes the number from the first line only, that is the first window found.
  window = std::to_string(std::atol(readFile(window_file).c_str()));
  // The pointer is moved into the window, to 600 375 relative to it.
  return display.shell("xdotool windowfocus --sync " + window + " && xdotool mousemove --window " +
                       window + " 600 375") == 0;
}

void Game2Process::keyDown(const std::string &key) const {
  display.shell("xdotool keydown " + key);
}

void Game2Process::keyUp(const std::string &key) const {
  display.shell("xdotool keyup " + key);
}

bool Game2Process::screenshot(const std::string &path) const {
  // Needs a window id from focusWindow(); ImageMagick picks the file format from the path, so a
  // ".ppm" path gives what Game2Image::read expects.
  return !window.empty() &&
         display.shell("import -window " + window + " -depth 8 " + path + " 2>/dev/null") == 0;
}

bool Game2Image::read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> width >> height >> maxval;
  // Consumes the single whitespace byte that ends the header, so the pixel bytes start right after
  // it.
  in.get();
  // The 10000 limit caps the buffer; a 1200×750 picture needs 1200 × 750 × 3 = 2,700,000 bytes.
  if (!in || magic != "P6" || maxval != 255 || width <= 0 || height <= 0 || width > 10000 ||
      height > 10000) {
    return false;
  }
  rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  in.read(reinterpret_cast<char *>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(in);
}

namespace {

// Whether a pixel has the full-intensity colour of an engine colour name.
bool isNamed(const std::string &name, int r, int g, int b) {
  // Above 190 counts as on and below 70 as off; a value in between is neither, so (220, 30, 40) is
  // red and (220, 120, 40) matches no name.
  const auto high = [](int v) { return v > 190; };
  const auto low = [](int v) { return v < 70; };
  if (name == "red") {
    return high(r) && low(g) && low(b);
  }
  if (name == "green") {
    return low(r) && high(g) && low(b);
  }
  if (name == "yellow") {
    return high(r) && high(g) && low(b);
  }
  if (name == "blue") {
    return low(r) && low(g) && high(b);
  }
  if (name == "magenta") {
    return high(r) && low(g) && high(b);
  }
  if (name == "cyan") {
    return low(r) && high(g) && high(b);
  }
  // Any other name is tested as white.
  return high(r) && high(g) && high(b);
}

uint32_t readLittle(const std::string &bytes, std::size_t at, int size) {
  uint32_t value = 0;
  // Starts at the highest byte; the bytes 0x10 0x27 read as 2 bytes give 0x2710, which is 10000.
  for (int i = size - 1; i >= 0; i--) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

} // namespace

// Number of pixels of the image in the rectangle of cells that pass the test.
static int countPixels(const Game2Image &image, int col0, int row0, int col1, int row1, int cell_w,
                       int cell_h, const std::function<bool(int, int, int)> &test) {
  int count = 0;
  // The cell range is half-open and clamped to the picture: cols 2 to 4 with cell_w 12 cover x
  // from 24 to 47.
  for (int y = std::max(0, row0 * cell_h); y < std::min(image.height, row1 * cell_h); y++) {
    for (int x = std::max(0, col0 * cell_w); x < std::min(image.width, col1 * cell_w); x++) {
      const unsigned char *p = &image.rgb[3 * (static_cast<std::size_t>(y) * image.width + x)];
      count += test(p[0], p[1], p[2]) ? 1 : 0;
    }
  }
  return count;
}

int Game2Image::countNamed(const std::string &color, int col0, int row0, int col1, int row1,
                           int cell_w, int cell_h) const {
  return countPixels(*this, col0, row0, col1, row1, cell_w, cell_h,
                     [&](int r, int g, int b) { return isNamed(color, r, g, b); });
}

int Game2Image::countLit(int col0, int row0, int col1, int row1, int cell_w, int cell_h) const {
  return countPixels(*this, col0, row0, col1, row1, cell_w, cell_h,
                     [](int r, int g, int b) { return r + g + b > 150; });
}

std::vector<std::pair<int, int>> Game2Image::cellsOf(const std::string &color, int cell_w,
                                                     int cell_h, int min_pixels) const {
  std::vector<std::pair<int, int>> cells;
  // Takes every cell that starts inside the picture, including a last partial one at the right or
  // bottom edge.
  for (int row = 0; row * cell_h < height; row++) {
    for (int col = 0; col * cell_w < width; col++) {
      if (countNamed(color, col, row, col + 1, row + 1, cell_w, cell_h) >= min_pixels) {
        cells.emplace_back(col, row);
      }
    }
  }
  return cells;
}

double game2WavePeak(const std::string &path) {
  const std::string bytes = readFile(path);
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return -1;
  }
  int format = 0;
  int bits = 0;
  std::size_t at = 12;
  // Walks the RIFF chunks after the 12-byte header ("RIFF", size, "WAVE"), using each chunk's
  // 8-byte id and size header.
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const uint32_t size = readLittle(bytes, at + 4, 4);
    if (id == "fmt " && at + 24 <= bytes.size()) {
      format = static_cast<int>(readLittle(bytes, at + 8, 2));
      // Bits per sample sit 14 bytes into the fmt body; for the extensible format the first two
      // bytes of the sub-format, 24 bytes into the body, give the real format code.
      bits = static_cast<int>(readLittle(bytes, at + 22, 2));
      if (format == 0xFFFE && at + 34 <= bytes.size()) {
        format = static_cast<int>(readLittle(bytes, at + 32, 2));
      }
    } else if (id == "data") {
      // Read to the end of the file: a writer stopped at exit may not have fixed its sizes.
      const std::size_t step = static_cast<std::size_t>(bits / 8);
      // A data chunk met before any fmt chunk leaves bits at 0 and is treated as unreadable.
      if (step == 0) {
        return -1;
      }
      double peak = 0;
      // Channels are not told apart: every sample of every channel counts toward the peak.
      for (std::size_t s = at + 8; s + step <= bytes.size(); s += step) {
        double value = 0;
        if (format == 1 && bits == 16) {
          // Example: a 16-bit sample of -16384 gives 0.5.
          value = static_cast<int16_t>(readLittle(bytes, s, 2)) / 32768.0;
        } else if (format == 3 && bits == 32) {
          const uint32_t raw = readLittle(bytes, s, 4);
          float sample = 0;
          std::memcpy(&sample, &raw, 4);
          value = sample;
        } else {
          return -1;
        }
        peak = std::max(peak, std::fabs(value));
      }
      return peak;
    }
    // RIFF pads a chunk of odd size with one byte.
    at += 8 + size + (size % 2);
  }
  return -1;
}

} // namespace zn_test
