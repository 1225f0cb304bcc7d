// Times the grid toolkit and libtcod side by side on the same inputs in one run and
// prints, for each case, both times and the ratio ours / libtcod's (the goal: at most 1.0).
// The map is 200 x 200 cells with a tenth of them walls, the same for both.
// Usage: grid_bench [rounds]   (each side reports its best of that many rounds; default 15)

#include <libtcod.h>

#include <zintar/grid/AStar.h>
#include <zintar/grid/DijkstraMap.h>
#include <zintar/grid/Fov.h>
#include <zintar/grid/Grid.h>
#include <zintar/grid/Line.h>
#include <zintar/grid/MapGenerator.h>
#include <zintar/grid/Noise.h>
#include <zintar/grid/Random.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

// Side length of the square map; it also bounds the random line ends and fixes the far corner
// (SIZE - 1, SIZE - 1) used as an A* goal.
constexpr int SIZE = 200;

// Measures wall-clock time on the monotonic steady clock, so clock adjustments cannot distort it;
// the std::function call overhead is counted on both sides alike.
double millisecondsOf(const std::function<void()> &work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
  return taken.count();
}

struct Timing {
  double ours;
  double theirs;
};

// The best times of rounds runs of each side, the two sides taking turns so that a busy
// spell of the machine weighs on both alike.
Timing bestOfTurns(int rounds, const std::function<void()> &ours,
                   const std::function<void()> &theirs) {
  // Starts far above any real time so the first round always replaces it; main clamps rounds to at
  // least 1, so these values never reach the report.
  Timing best{1e300, 1e300};
  for (int i = 0; i < rounds; ++i) {
    best.ours = std::min(best.ours, millisecondsOf(ours));
    best.theirs = std::min(best.theirs, millisecondsOf(theirs));
  }
  return best;
}

void report(const char *name, const Timing &timing) {
  // Ratio example: ours 2.0 ms and libtcod 4.0 ms print 0.50.
  std::printf("%-34s %10.3f %10.3f %8.2f\n", name, timing.ours, timing.theirs,
              timing.ours / timing.theirs);
}

// Keeps a result alive so the compiler cannot drop the work that made it.
volatile long long sink = 0;

} // namespace

int main(int argc, char **argv) {
  // A missing argument gives 15 rounds; atoi gives 0 for text that is not a number, which max
  // raises to 1.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // Fixed seed so every run builds the same map and draws the same line ends.
  std::mt19937 random(2022);
  std::bernoulli_distribution wall(0.1);
  zn::Grid<bool> transparent(SIZE, SIZE, true);
  TCOD_Map *tcod_map = TCOD_map_new(SIZE, SIZE);
  zn::Grid<float> cost(SIZE, SIZE, 1.0f);
  for (int y = 0; y < SIZE; ++y) {
    for (int x = 0; x < SIZE; ++x) {
      // wall(random) is called before the ||, so each cell draws exactly one value and the stream
      // stays aligned. The centre and both corners are forced open so the FOV origin, the Dijkstra
      // source and the A* ends are never walls.
      const bool open = !wall(random) || (x == SIZE / 2 && y == SIZE / 2) || (x == 0 && y == 0) ||
                        (x == SIZE - 1 && y == SIZE - 1);
      transparent.set(x, y, open);
      // The same cost grid, 1.0 for open cells and 0.0 for walls, feeds both DijkstraMap and AStar
      // below.
      cost.set(x, y, open ? 1.0f : 0.0f);
      // libtcod gets the same cell as both transparent and walkable, matching the two grids above.
      TCOD_map_set_properties(tcod_map, x, y, open, open);
    }
  }
  const int centre = SIZE / 2;
  std::printf("grid_bench: %dx%d map, 10%% walls, best of %d rounds\n", SIZE, SIZE, rounds);
  std::printf("%-34s %10s %10s %8s\n", "case", "ours ms", "libtcod ms", "ratio");

  for (const int radius : {0, 20}) {
    // In libtcod a radius of 0 means no limit. That whole-map view costs far more than radius 20,
    // hence 100 repeats against 2000.
    const int repeats = radius == 0 ? 100 : 2000;
    const Timing timing = bestOfTurns(
        rounds,
        [&] {
          for (int i = 0; i < repeats; ++i) {
            const zn::Grid<bool> seen = zn::computeFov(transparent, centre, centre, radius, true,
                                                       zn::FovAlgorithm::SYMMETRIC_SHADOWCAST);
            // Reading one cell into the volatile sink keeps each computed view in use.
            sink = sink + seen.get(centre + 1, centre);
          }
        },
        [&] {
          for (int i = 0; i < repeats; ++i) {
            // libtcod writes the view into the map itself, so the result is read back from
            // tcod_map.
            TCOD_map_compute_fov(tcod_map, centre, centre, radius, true, FOV_SYMMETRIC_SHADOWCAST);
            sink = sink + TCOD_map_is_in_fov(tcod_map, centre + 1, centre);
          }
        });
    char name[64];
    // For example "symmetric FOV r20 x2000", well inside the 64-byte buffer.
    std::snprintf(name, sizeof name, "symmetric FOV r%d x%d", radius, repeats);
    report(name, timing);
  }

  {
    // The worst case for the view: an empty room, everything in sight.
    const zn::Grid<bool> room(SIZE, SIZE, true);
    TCOD_Map *tcod_room = TCOD_map_new(SIZE, SIZE);
    // Marks every cell transparent and walkable, matching the all-true room grid.
    TCOD_map_clear(tcod_room, true, true);
    const int repeats = 20;
    const Timing timing = bestOfTurns(
        rounds,
        [&] {
          for (int i = 0; i < repeats; ++i) {
            const zn::Grid<bool> seen = zn::computeFov(room, centre, centre, 0, true,
                                                       zn::FovAlgorithm::SYMMETRIC_SHADOWCAST);
            // Reads the far corner, which is only visible because nothing blocks the view.
            sink = sink + seen.get(0, 0);
          }
        },
        [&] {
          for (int i = 0; i < repeats; ++i) {
            TCOD_map_compute_fov(tcod_room, centre, centre, 0, true, FOV_SYMMETRIC_SHADOWCAST);
            sink = sink + TCOD_map_is_in_fov(tcod_room, 0, 0);
          }
        });
    report("symmetric FOV r0 empty room x20", timing);
    TCOD_map_delete(tcod_room);
  }

  {
    const int repeats = 20;
    // Both Dijkstra objects are built outside the timed work with the same diagonal cost of 1.41,
    // so only compute is timed.
    zn::DijkstraMap ours_map(cost, 1.41f);
    TCOD_dijkstra_t tcod_dijkstra = TCOD_dijkstra_new(tcod_map, 1.41f);
    const Timing timing = bestOfTurns(
        rounds,
        [&] {
          for (int i = 0; i < repeats; ++i) {
            // A single source at the map centre.
            ours_map.compute({{centre, centre}});
            // The distance is truncated to a whole number only to feed the sink.
            sink = sink + static_cast<long long>(ours_map.getDistance(0, 0));
          }
        },
        [&] {
          for (int i = 0; i < repeats; ++i) {
            TCOD_dijkstra_compute(tcod_dijkstra, centre, centre);
            sink = sink + static_cast<long long>(TCOD_dijkstra_get_distance(tcod_dijkstra, 0, 0));
          }
        });
    report("Dijkstra map 200x200 x20", timing);
    TCOD_dijkstra_delete(tcod_dijkstra);
  }

  {
    const int repeats = 20;
    // As with Dijkstra, the path objects are built once and reused for every repeat.
    zn::AStar ours_astar(cost, 1.41f);
    TCOD_path_t tcod_path = TCOD_path_new_using_map(tcod_map, 1.41f);
    const Timing timing = bestOfTurns(
        rounds,
        [&] {
          for (int i = 0; i < repeats; ++i) {
            sink = sink + ours_astar.compute(0, 0, SIZE - 1, SIZE - 1);
            sink = sink + static_cast<long long>(ours_astar.getPath().size());
          }
        },
        [&] {
          for (int i = 0; i < repeats; ++i) {
            sink = sink + TCOD_path_compute(tcod_path, 0, 0, SIZE - 1, SIZE - 1);
            sink = sink + TCOD_path_size(tcod_path);
          }
        });
    report("A* corner to corner x20", timing);
    // Printed after timing so path lengths can be compared by eye; no check is made on them.
    std::printf("  (path steps: ours %zu, libtcod %d)\n", ours_astar.getPath().size(),
                TCOD_path_size(tcod_path));
    TCOD_path_delete(tcod_path);
  }

  {
    // 100,000 segments inside the map; both sides hand back the cells in a vector.
    std::uniform_int_distribution<int> coordinate(0, SIZE - 1);
    // 400,000 coordinates form 100,000 segments of x0, y0, x1, y1, each in 0..SIZE-1. They come
    // from the same generator after the map draws, so they repeat from run to run.
    std::vector<int> ends(400000);
    for (int &value : ends) {
      value = coordinate(random);
    }
    const Timing timing = bestOfTurns(
        rounds,
        [&] {
          for (std::size_t i = 0; i < ends.size(); i += 4) {
            const std::vector<zn::GridPoint> cells =
                zn::line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3]);
            sink = sink + cells.back().x;
          }
        },
        [&] {
          for (std::size_t i = 0; i < ends.size(); i += 4) {
            // Seeds the vector with the start point, because the loop below only appends the
            // points the stepping call yields.
            std::vector<zn::GridPoint> cells{{ends[i], ends[i + 1]}};
            TCOD_bresenham_data_t data;
            TCOD_line_init_mt(ends[i], ends[i + 1], ends[i + 2], ends[i + 3], &data);
            int x = ends[i];
            int y = ends[i + 1];
            // Steps until the call reports the end of the line, so libtcod also pays for building
            // a vector, as ours does.
            while (!TCOD_line_step_mt(&x, &y, &data)) {
              cells.push_back({x, y});
            }
            sink = sink + cells.back().x;
          }
        });
    report("100,000 lines", timing);
  }
  {
    // 1,000,000 whole numbers from 1 to 100; libtcod with its default generator (CMWC).
    zn::Random ours_random(7);
    // Both generators get seed 7; the sum keeps every draw in use.
    TCOD_random_t tcod_random = TCOD_random_new_from_seed(TCOD_RNG_CMWC, 7);
    const Timing timing = bestOfTurns(
        rounds,
        [&] {
          long long sum = 0;
          for (int i = 0; i < 1000000; i++)
            sum += ours_random.getInt(1, 100);
          sink = sink + sum;
        },
        [&] {
          long long sum = 0;
          for (int i = 0; i < 1000000; i++)
            sum += TCOD_random_get_int(tcod_random, 1, 100);
          sink = sink + sum;
        });
    report("1,000,000 random ints", timing);
    TCOD_random_delete(tcod_random);
  }

  {
    // 2-D simplex noise over the map, plain and with 6 octaves of fbm and turbulence.
    const zn::Noise ours_noise(7);
    TCOD_random_t noise_random = TCOD_random_new_from_seed(TCOD_RNG_CMWC, 7);
    // Two-dimensional noise with hurst 0.5 and lacunarity 2.0, driven by its own CMWC generator;
    // both are deleted after the loop.
    TCOD_Noise *tcod_noise = TCOD_noise_new(2, 0.5f, 2.0f, noise_random);
    // PLAIN, FBM and TURBULENCE are 0, 1 and 2, which is how names[layers] picks the label.
    enum Layers { PLAIN, FBM, TURBULENCE };
    const char *names[] = {"simplex 2-D 200x200", "fbm 2-D 200x200, 6 octaves",
                           "turbulence 2-D 200x200, 6 octaves"};
    for (int layers : {PLAIN, FBM, TURBULENCE}) {
      const Timing timing = bestOfTurns(
          rounds,
          [&] {
            double sum = 0;
            for (int y = 0; y < SIZE; y++)
              for (int x = 0; x < SIZE; x++) {
                // A step of 0.05 makes the 200 cells span 10 units of noise space; for example, x
                // = 199 gives 9.95.
                const double px = x * 0.05;
                const double py = y * 0.05;
                sum += layers == PLAIN ? ours_noise.get(px, py)
                       : layers == FBM ? ours_noise.fbm({px, py}, 6)
                                       : ours_noise.turbulence({px, py}, 6);
              }
            sink = sink + static_cast<long long>(sum);
          },
          [&] {
            double sum = 0;
            for (int y = 0; y < SIZE; y++)
              for (int x = 0; x < SIZE; x++) {
                // libtcod takes the point as a float array, so the same coordinates are computed
                // in float.
                const float point[2] = {x * 0.05f, y * 0.05f};
                sum +=
                    layers == PLAIN ? TCOD_noise_get_ex(tcod_noise, point, TCOD_NOISE_SIMPLEX)
                    : layers == FBM
                        ? TCOD_noise_get_fbm_ex(tcod_noise, point, 6.0f, TCOD_NOISE_SIMPLEX)
                        : TCOD_noise_get_turbulence_ex(tcod_noise, point, 6.0f, TCOD_NOISE_SIMPLEX);
              }
            sink = sink + static_cast<long long>(sum);
          });
      report(names[layers], timing);
    }
    TCOD_noise_delete(tcod_noise);
    TCOD_random_delete(noise_random);
  }

  {
    // The map generators have no libtcod counterpart: their own times only.
    std::printf("%-34s %10s\n", "map generator (no libtcod side)", "ours ms");
    // Each generator is called as (width, height, random) and returns its map as a Grid<bool>.
    const struct {
      const char *name;
      zn::Grid<bool> (*generate)(int, int, zn::Random &);
    } generators[] = {{"caves", zn::generateCaves},
                      {"rooms", zn::generateRooms},
                      {"drunkard's walk", zn::generateDrunkardWalk}};
    for (const auto &generator : generators) {
      // Builds maps of 80 x 40 and 200 x 100, since the height is half the width.
      for (int size : {80, SIZE}) {
        double best = 1e300;
        for (int i = 0; i < rounds; ++i) {
          // Each round uses seed i + 1, so rounds time different maps. The sequence of seeds, and
          // so each map, is the same from run to run.
          zn::Random random(static_cast<std::uint64_t>(i + 1));
          best = std::min(best, millisecondsOf([&] {
                            // Adding the width to the sink keeps the generated grid in use.
                            sink = sink + generator.generate(size, size / 2, random).getWidth();
                          }));
        }
        char name[64];
        std::snprintf(name, sizeof name, "%s %dx%d", generator.name, size, size / 2);
        std::printf("%-34s %10.3f\n", name, best);
      }
    }
  }
  // The shared map is freed only here because the FOV, Dijkstra and A* cases all use it.
  TCOD_map_delete(tcod_map);
  return 0;
}
