// Heap allocations per frame while a recorded game of Torv is replayed, and the engine's
// share of them. Every allocation on the game's thread is counted where it reaches the C
// heap (malloc, calloc, realloc: operator new and the object lists both end there). For
// the frames of steady play (after the splash and the start screen) each allocation's
// call stack is kept, and its first frame outside the allocator and the standard
// library decides whose it is: the engine's (namespace zn) or the game's.
//
// The game runs in this process, in the memory backend, from the recording:
//   cd run && ../build/alloc_bench [--stacks] [recording, default
//   ../tests/game/replays/rooms-coin-last-life.rec] [frames of steady play, default 10000]
// --stacks also prints the call stacks of the engine's allocations, grouped and counted.
// The recording is played as many times as it takes to count that many frames, each
// play in a fresh child process.

#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/effects/Splash.h>
#include <zintar/objects/Object.h>

#include "rooms/RoomRegistry.h"
#include "screens/GameStart.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <fstream>
#include <map>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *p, size_t size);

namespace {

constexpr int STACK_DEPTH = 24;

struct Stack {
  void *frames[STACK_DEPTH];
  int depth;
};

pthread_t counted_thread;
std::atomic<bool> counting{false};
std::atomic<bool> keeping_stacks{false};
long long allocations = 0;
thread_local bool inside = false;
// Call stacks of steady play, kept in a fixed array so that keeping one allocates nothing.
constexpr std::size_t MOST_STACKS = 200000;
Stack *p_stacks = nullptr;
std::size_t stacks_kept = 0;

void note() {
  if (!counting.load(std::memory_order_relaxed) || inside ||
      !pthread_equal(pthread_self(), counted_thread))
    return;
  allocations++;
  if (!keeping_stacks.load(std::memory_order_relaxed) || stacks_kept >= MOST_STACKS)
    return;
  inside = true;
  Stack &stack = p_stacks[stacks_kept++];
  stack.depth = backtrace(stack.frames, STACK_DEPTH);
  inside = false;
}

} // namespace

extern "C" void *malloc(size_t size) {
  note();
  return __libc_malloc(size);
}
extern "C" void *calloc(size_t count, size_t size) {
  note();
  return __libc_calloc(count, size);
}
extern "C" void *realloc(void *p, size_t size) {
  note();
  return __libc_realloc(p, size);
}

namespace {

// The count at the start of every frame of one play. Kept outside the counter object: the
// world deletes its objects when the game ends.
std::vector<long long> per_frame;

// Takes a snapshot of the count at every step event: one per frame.
class FrameCounter : public zn::Object {
public:
  FrameCounter() {
    setSolidness(zn::SPECTRAL);
    setType("FrameCounter");
    registerInterest(zn::STEP_EVENT);
  }
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::STEP_EVENT)
      return 0;
    per_frame.push_back(allocations);
    if (per_frame.size() == warm_up)
      keeping_stacks = true;
    return 1;
  }
  // The game clears the world when a game ends: a new counter carries on, made outside
  // the count.
  ~FrameCounter() override {
    if (!counting)
      return;
    inside = true;
    new FrameCounter;
    inside = false;
  }
  // Frames before steady play: the start screen and the first room being made.
  static constexpr std::size_t warm_up = 60;
};

// Function names of return addresses: from the dynamic symbols where they have one, and
// from the program's debug information (addr2line, in one call) for the rest.
class Names {
public:
  void add(void *address) {
    if (names.count(address) != 0)
      return;
    char **p_symbol = backtrace_symbols(&address, 1);
    const std::string symbol = p_symbol != nullptr ? p_symbol[0] : "";
    std::free(p_symbol);
    const std::size_t open = symbol.find('('), plus = symbol.find('+', open);
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      names[address] = demangle(symbol.substr(open + 1, plus - open - 1));
    } else if (plus != std::string::npos) {
      names[address] = "";
      offsets[address] = symbol.substr(plus + 1, symbol.find(')', plus) - plus - 1);
    }
  }
  // Asks addr2line for every address still without a name.
  void resolveRest() {
    if (offsets.empty())
      return;
    std::string command = "addr2line -C -f -e /proc/" + std::to_string(getpid()) + "/exe";
    for (const auto &offset : offsets)
      command += " " + offset.second;
    FILE *p_pipe = popen(command.c_str(), "r");
    if (p_pipe == nullptr)
      return;
    char line[4096];
    for (const auto &offset : offsets) {
      if (std::fgets(line, sizeof(line), p_pipe) == nullptr)
        break;
      names[offset.first] = std::string(line, std::strcspn(line, "\n"));
      if (std::fgets(line, sizeof(line), p_pipe) == nullptr) // file:line
        break;
    }
    pclose(p_pipe);
  }
  std::string of(void *address) const {
    const auto found = names.find(address);
    return found == names.end() ? "" : found->second;
  }

private:
  static std::string demangle(const std::string &mangled) {
    int status = 0;
    char *p_name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    const std::string name = status == 0 && p_name != nullptr ? p_name : mangled;
    std::free(p_name);
    return name;
  }
  std::map<void *, std::string> names;
  std::map<void *, std::string> offsets;
};

// The qualified name of a demangled function, without its parameters: the standard
// library's types in the parameters say nothing of whose the function is.
std::string functionName(std::string name) {
  const std::string anonymous = "(anonymous namespace)::";
  for (std::size_t at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous))
    name.erase(at, anonymous.size());
  return name.substr(0, name.find('('));
}

bool isAllocator(const std::string &name) {
  const std::string function = functionName(name);
  for (const char *allocator : {"malloc", "calloc", "realloc", "note"})
    if (function == allocator)
      return true;
  return function.find("operator new") != std::string::npos;
}

bool isAllocatorOrLibrary(const std::string &name) {
  if (name.empty() || name == "??" || isAllocator(name))
    return true;
  // A template's demangled name starts with its return type: "std::string std::f<...>".
  const std::string function = functionName(name);
  const std::string last_word = function.substr(function.rfind(' ') + 1);
  for (const char *library : {"std::", "__gnu_cxx::", "__cxxabiv1::", "backtrace", "__libc"})
    if (last_word.rfind(library, 0) == 0 || function.rfind(library, 0) == 0)
      return true;
  return false;
}

// The first frame outside the allocator and the standard library.
int ownerFrame(const Stack &stack, const Names &names) {
  for (int i = 1; i < stack.depth; i++)
    if (!isAllocatorOrLibrary(names.of(stack.frames[i])))
      return i;
  return -1;
}

std::string owner(const Stack &stack, const Names &names) {
  const int frame = ownerFrame(stack, names);
  return frame < 0 ? "(unknown)" : names.of(stack.frames[frame]);
}

// The frames from the allocator's caller (the standard library's too) to the owner and a
// few of its callers, innermost first, joined by " < ".
constexpr int CALLERS_SHOWN = 5;
std::string callers(const Stack &stack, const Names &names) {
  const int owner_frame = ownerFrame(stack, names);
  if (owner_frame < 0)
    return "(unknown)";
  int first = 1;
  while (first < owner_frame && isAllocator(names.of(stack.frames[first])))
    first++;
  std::string joined;
  for (int i = first; i < stack.depth && i < owner_frame + CALLERS_SHOWN; i++) {
    const std::string name = names.of(stack.frames[i]);
    joined += (i == first ? "" : " < ") + (name.empty() ? "??" : name);
  }
  return joined;
}

bool isEngine(const std::string &site) {
  return site.rfind("zn::", 0) == 0;
}

} // namespace

// What one play of the recording counted.
struct Play {
  std::size_t steady = 0, warm_up = 0, quiet_frames = 0;
  long long steady_allocations = 0;
  std::map<std::string, long long> engine_sites, game_sites;
  // The engine's allocations by their call stacks (owner and its callers).
  std::map<std::string, long long> engine_stacks;
};

// Starts the game, plays the recording to its end and shuts the game down, counting only
// when asked. False when the game does not start.
bool playRecording(bool counted) {
  zn::GameManager &game = zn::GameManager::getInstance();
  if (game.startUp() != 0) {
    std::fprintf(stderr, "alloc_bench: the game did not start: %s\n",
                 game.getStartUpError().c_str());
    return false;
  }
  RoomRegistry::getInstance().reset();
  zn::splash();
  loadResources();
  populateWorld();
  per_frame.clear();
  per_frame.reserve(100000);
  new FrameCounter;
  counted_thread = pthread_self();
  counting = counted;
  game.run();
  counting = false;
  keeping_stacks = false;
  game.shutDown();
  return true;
}

// Plays the recording twice in this process: once to let the engine's lists and stores grow
// to their working size, as a long game does, and once counted. Writes what it counted to
// `out`: a line "frames <steady> <warm-up> <quiet> <allocations>", then one "E <count> <site>"
// or "G <count> <site>" line per call site of the engine or the game, and one "S <count>
// <stack>" line per call stack of the engine's allocations. 0, or 1 on failure.
int playOnce(FILE *out) {
  if (!playRecording(false) || !playRecording(true))
    return 1;
  const std::vector<long long> &frames = per_frame;
  const std::size_t warm_up = FrameCounter::warm_up;
  if (frames.size() <= warm_up + 1) {
    std::fprintf(stderr, "alloc_bench: the replay ended before steady play\n");
    return 1;
  }
  std::size_t quiet_frames = 0;
  for (std::size_t i = warm_up + 1; i < frames.size(); i++)
    quiet_frames += frames[i] == frames[i - 1];
  std::fprintf(out, "frames %zu %zu %zu %lld\n", frames.size() - 1 - warm_up, warm_up, quiet_frames,
               frames.back() - frames[warm_up]);

  Names names;
  for (std::size_t i = 0; i < stacks_kept; i++)
    for (int f = 1; f < p_stacks[i].depth; f++)
      names.add(p_stacks[i].frames[f]);
  names.resolveRest();
  std::map<std::string, long long> sites, engine_stacks;
  for (std::size_t i = 0; i < stacks_kept; i++) {
    const std::string site = owner(p_stacks[i], names);
    sites[site]++;
    if (isEngine(site))
      engine_stacks[callers(p_stacks[i], names)]++;
  }
  for (const auto &site : sites)
    std::fprintf(out, "%c %lld %s\n", isEngine(site.first) ? 'E' : 'G', site.second,
                 site.first.c_str());
  for (const auto &stack : engine_stacks)
    std::fprintf(out, "S %lld %s\n", stack.second, stack.first.c_str());
  return 0;
}

// Plays in a child process, so every child starts from the same state, and adds what it
// counted to `total`.
bool playInChild(Play &total) {
  int ends[2];
  if (pipe(ends) != 0)
    return false;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    FILE *p_out = fdopen(ends[1], "w");
    const int result = p_out != nullptr ? playOnce(p_out) : 1;
    if (p_out != nullptr)
      std::fclose(p_out);
    _exit(result);
  }
  close(ends[1]);
  FILE *p_in = fdopen(ends[0], "r");
  char line[4096];
  bool counted = false;
  while (p_in != nullptr && std::fgets(line, sizeof(line), p_in) != nullptr) {
    std::size_t steady = 0, warm_up = 0, quiet = 0;
    long long allocations = 0, count = 0;
    char kind = 0;
    int used = 0;
    if (std::sscanf(line, "frames %zu %zu %zu %lld", &steady, &warm_up, &quiet, &allocations) ==
        4) {
      total.steady += steady;
      total.warm_up = warm_up;
      total.quiet_frames += quiet;
      total.steady_allocations += allocations;
      counted = true;
    } else if (std::sscanf(line, "%c %lld %n", &kind, &count, &used) >= 2 && used > 0) {
      const std::string site(line + used, std::strcspn(line + used, "\n"));
      (kind == 'E'   ? total.engine_sites
       : kind == 'G' ? total.game_sites
                     : total.engine_stacks)[site] += count;
    }
  }
  if (p_in != nullptr)
    std::fclose(p_in);
  int status = 0;
  waitpid(child, &status, 0);
  return counted && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int main(int argc, char **argv) {
  bool show_stacks = false;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--stacks") == 0)
      show_stacks = true;
    else
      arguments.emplace_back(argv[i]);
  }
  const std::string recording =
      arguments.size() > 0 ? arguments[0] : "../tests/game/replays/rooms-coin-last-life.rec";
  const long frames_asked = arguments.size() > 1 ? std::atol(arguments[1].c_str()) : 10000;
  if (frames_asked <= 0 || arguments.size() > 2 || access("zn-config.txt", R_OK) != 0 ||
      access(recording.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "usage: cd run && alloc_bench [--stacks] [recording] [frames]\n");
    return 2;
  }
  const std::size_t wanted_frames = static_cast<std::size_t>(frames_asked);
  std::ifstream settings("zn-config.txt");
  std::ostringstream text;
  text << settings.rdbuf();
  const std::string config = "/tmp/zn-alloc-bench-" + std::to_string(getpid()) + ".txt";
  std::ofstream(config) << "display_backend:memory,replay_input:" << recording
                        << ",logfile:/tmp/zn-alloc-bench.log," << text.str();
  setenv("ZINTAR_CONFIG", config.c_str(), 1);
  p_stacks = static_cast<Stack *>(std::calloc(MOST_STACKS, sizeof(Stack)));

  Play total;
  int plays = 0;
  for (; total.steady < wanted_frames; plays++) {
    if (!playInChild(total)) {
      std::fprintf(stderr, "alloc_bench: play %d of the recording failed\n", plays + 1);
      std::remove(config.c_str());
      return 1;
    }
  }
  std::remove(config.c_str());

  long long engine = 0, other = 0;
  for (const auto &site : total.engine_sites)
    engine += site.second;
  for (const auto &site : total.game_sites)
    other += site.second;
  const double steady = static_cast<double>(total.steady);
  std::printf("alloc_bench: %s played %d times: %zu frames of steady play (each play after %zu "
              "frames of start)\n",
              recording.c_str(), plays, total.steady, total.warm_up);
  std::printf("  allocations:   %8.2f per frame (%lld in all)\n",
              static_cast<double>(total.steady_allocations) / steady, total.steady_allocations);
  std::printf("  engine's:      %8.2f per frame (%lld)\n", static_cast<double>(engine) / steady,
              engine);
  std::printf("  game's:        %8.2f per frame (%lld)\n", static_cast<double>(other) / steady,
              other);
  std::printf("  frames without any allocation: %zu of %zu\n", total.quiet_frames, total.steady);
  auto top = [](const char *title, const std::map<std::string, long long> &sites, std::size_t shown,
                int width) {
    std::vector<std::pair<long long, std::string>> sorted;
    for (const auto &site : sites)
      sorted.emplace_back(site.second, site.first);
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("  %s\n", title);
    for (std::size_t i = 0; i < sorted.size() && i < shown; i++)
      std::printf("    %8lld  %.*s\n", sorted[i].first, width, sorted[i].second.c_str());
  };
  top("where the engine allocates:", total.engine_sites, 6, 110);
  top("where the game allocates:", total.game_sites, 6, 110);
  if (show_stacks)
    top("the engine's allocating call stacks (innermost first):", total.engine_stacks, 20, 2000);
  return 0;
}
