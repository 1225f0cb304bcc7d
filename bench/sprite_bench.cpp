// Times how long the sprite reader takes to refuse hostile 100 MB sprite files and how
// much the process's peak memory grows meanwhile, one line per kind of file, each load
// in a child process of its own so that one case's peak does not hide the next one's.
// Also times the load of every sprite of the game. Usage: sprite_bench [torvsprites-dir]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <zintar/core/LogManager.h>
#include <zintar/resources/ResourceManager.h>

namespace {

const long long FILE_BYTES = 100LL << 20;

long long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void repeat(std::ostream &out, const std::string &piece, long long bytes) {
  std::string chunk;
  while (chunk.size() < (1u << 20))
    chunk += piece;
  for (long long written = 0; written < bytes; written += static_cast<long long>(chunk.size()))
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

std::string rows(int width, int height) {
  std::string text;
  for (int row = 0; row < height; row++)
    text += std::string(static_cast<std::size_t>(width), 'x') + "\n";
  return text + "end\n";
}

struct Case {
  const char *name;
  const char *start; // the file's first lines
  std::string piece; // repeated to 100 MB
};

// Loads the file in a child process and prints the time taken and the peak's growth.
void measure(const Case &c, const std::string &path) {
  {
    std::ofstream out(path, std::ios::binary);
    out << c.start;
    repeat(out, c.piece, FILE_BYTES);
  }
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    const long long before = peakKiB();
    const auto start = std::chrono::steady_clock::now();
    const int result = zn::ResourceManager::getInstance().loadSprite(path, "big");
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-28s result %2d  %9.1f ms  peak memory +%lld KiB\n", c.name, result, ms,
                peakKiB() - before);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::remove(path.c_str());
}

} // namespace

int main(int argc, char **argv) {
  const std::string sprites = argc > 1 ? argv[1] : "torvsprites";
  char dir_pattern[] = "/tmp/zn-sprite-bench-XXXXXX";
  if (mkdtemp(dir_pattern) == nullptr)
    return 1;
  const std::string dir = dir_pattern;
  setenv("ZINTAR_LOG", (dir + "/bench.log").c_str(), 1);
  zn::LogManager::getInstance().startUp();
  zn::ResourceManager::getInstance().startUp();

  const Case CASES[] = {
      {"many short header lines", "<HEADER>\n", "a\n"},
      {"one huge header line", "<HEADER>\nframes 1\n", "x"},
      {"huge size product", "<HEADER>\nframes 1000\nwidth 1000\nheight 1000\n</HEADER>\n<BODY>\n",
       rows(1000, 1000)},
      {"many short body lines", "<HEADER>\nframes 1000\nwidth 1\nheight 1\n</HEADER>\n<BODY>\n",
       "a\nend\n"},
      {"huge body, largest sprite",
       "<HEADER>\nframes 1000\nwidth 1000\nheight 4\n</HEADER>\n<BODY>\n", rows(1000, 4)},
      {"one huge body line", "<HEADER>\nframes 1\nwidth 3\nheight 2\n</HEADER>\n<BODY>\n", "x"},
      {"long rows within line limit",
       "<HEADER>\nframes 1000\nwidth 1\nheight 1000\n</HEADER>\n<BODY>\n",
       std::string(60000, 'x') + "\n"},
  };
  std::printf("Refusing 100 MB sprite files:\n");
  for (const Case &c : CASES)
    measure(c, dir + "/big.txt");

  int files = 0, loaded = 0;
  const auto start = std::chrono::steady_clock::now();
  std::error_code error;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(sprites, error)) {
    if (entry.path().extension() != ".txt")
      continue;
    files++;
    if (zn::ResourceManager::getInstance().loadSprite(entry.path().string(), "s") == 0)
      loaded++;
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("Game sprites: %d of %d loaded in %.1f ms\n", loaded, files, ms);
  std::filesystem::remove_all(dir, error);
  return 0;
}
