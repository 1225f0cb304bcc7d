// Draws a full 100 x 30 grid of characters for a number of frames, first through the
// display manager's batched path, then the way a naive renderer would (one rectangle and
// one sf::Text draw per character), and prints the milliseconds per frame of each, their
// ratio and the CPU time spent building the batched arrays. Then a game-like case: a
// static 100 x 30 room with 100 changed cells on top in every frame, drawn with the
// frame cache off and on. Last, in one run at the game's size, the frame cache against
// its floor: (a) copying a full-window picture alone, (b) that copy plus 100 cells drawn
// over it in one draw call (what a renderer that keeps the picture must at least do),
// (c) the room drawn through the display with the frame cache, and (d) without it; (e)
// and (f) the same for a room with a character in every cell.
//
// Run it where "zn-font.ttf" is (run/ or build/testrun), for example:
//   cd run && xvfb-run -a -s "-screen 0 1280x1024x24" ../build/display_bench [frames] [floor]

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/WindowRenderer.h>

namespace {

const int COLUMNS = 100;
const int ROWS = 30;

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
}

double wallMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

char cellChar(int x, int y, int frame) {
  return static_cast<char>('!' + (x * 7 + y * 3 + frame) % 90);
}
zn::Color cellColor(int x, int y) {
  return static_cast<zn::Color>(1 + (x + y) % 7);
}

struct Result {
  double ms_per_frame;
  double build_cpu_ms_per_frame;
};

std::size_t quads = 0; // quads in the last batched frame

Result runBatched(int frames) {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  double build_cpu = 0.0;
  double start = wallMs();
  for (int f = 0; f < frames; f++) {
    double cpu0 = threadCpuMs();
    for (int y = 0; y < ROWS; y++)
      for (int x = 0; x < COLUMNS; x++)
        display.drawCh(zn::Vector(x, y), cellChar(x, y, f), cellColor(x, y));
    build_cpu += threadCpuMs() - cpu0;
    quads = display.getPendingQuads();
    display.swapBuffers();
  }
  double elapsed = wallMs() - start;
  return {elapsed / frames, build_cpu / frames};
}

// Presenting and clearing a frame with nothing drawn: the floor under both paths.
double runEmpty(int frames) {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  double start = wallMs();
  for (int f = 0; f < frames; f++)
    display.swapBuffers();
  return (wallMs() - start) / frames;
}

// One background rectangle and one text draw per character, placed as the display does.
Result runReference(int frames) {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  sf::RenderWindow &window = *display.getWindow();
  const float cell_w = zn::charWidth(), cell_h = zn::charHeight();
  sf::RectangleShape rectangle(sf::Vector2f(cell_w, cell_h));
  rectangle.setFillColor(display.getWindowRenderer()->getBackgroundColor());
  sf::Text text;
  text.setFont(display.getWindowRenderer()->getFont());
  text.setStyle(sf::Text::Bold);
  text.setCharacterSize(display.getCharacterSize());
  double start = wallMs();
  for (int f = 0; f < frames; f++) {
    for (int y = 0; y < ROWS; y++)
      for (int x = 0; x < COLUMNS; x++) {
        float px = x * cell_w, py = y * cell_h;
        rectangle.setPosition(px - cell_w / 10, py + cell_h / 5);
        window.draw(rectangle);
        text.setString(std::string(1, cellChar(x, y, f)));
        text.setPosition(px, py);
        text.setFillColor(zn::colorToSFML(cellColor(x, y)));
        window.draw(text);
      }
    window.display();
    window.clear(display.getWindowRenderer()->getBackgroundColor());
  }
  return {(wallMs() - start) / frames, 0.0};
}

// A room as Torv draws one: every cell of the grid, floor marks on every fourth
// diagonal inside walls, the same in every frame; then 100 cells that change from frame
// to frame (walkers, enemies, text).
void drawRoomFrame(int frame, bool dense) {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  for (int y = 0; y < ROWS; y++)
    for (int x = 0; x < COLUMNS; x++) {
      const bool wall = x == 0 || y == 0 || x == COLUMNS - 1 || y == ROWS - 1;
      const char ch = wall ? '#' : (dense ? cellChar(x, y, 0) : ((x + y) % 4 == 0 ? '/' : ' '));
      display.drawCh(zn::Vector(x, y), ch, wall ? zn::WHITE : zn::YELLOW);
    }
  for (int i = 0; i < 100; i++) {
    const int x = 1 + (i * 37 + frame) % (COLUMNS - 2);
    const int y = 1 + (i * 11 + frame / 3) % (ROWS - 2);
    display.drawCh(zn::Vector(x, y), cellChar(x, y, frame), cellColor(x, y));
  }
}

double runRoom(int frames, bool cache, bool dense) {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  display.setFrameCache(cache);
  double start = wallMs();
  for (int f = 0; f < frames; f++) {
    drawRoomFrame(f, dense);
    display.swapBuffers();
  }
  return (wallMs() - start) / frames;
}

// The floor under a renderer that keeps its picture: the picture copied into the window
// and shown, and (b) with 100 cells (background and glyph) drawn over it in one call.
struct Floor {
  sf::Texture picture;
  sf::VertexArray cells{sf::Triangles};
};

void addQuad(sf::VertexArray &array, sf::FloatRect where, sf::FloatRect texels, sf::Color color) {
  const sf::Vector2f corners[6] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
  for (const sf::Vector2f &c : corners)
    array.append(sf::Vertex(
        sf::Vector2f(where.left + c.x * where.width, where.top + c.y * where.height), color,
        sf::Vector2f(texels.left + c.x * texels.width, texels.top + c.y * texels.height)));
}

void buildFloorCells(Floor &floor, int frame) {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  const sf::Font &font = display.getWindowRenderer()->getFont();
  const unsigned int size = display.getCharacterSize();
  const float cell_w = zn::charWidth(), cell_h = zn::charHeight();
  floor.cells.clear();
  for (int i = 0; i < 100; i++) {
    const int x = 1 + (i * 37 + frame) % (COLUMNS - 2);
    const int y = 1 + (i * 11 + frame / 3) % (ROWS - 2);
    const float px = x * cell_w, py = y * cell_h;
    addQuad(floor.cells, sf::FloatRect(px - cell_w / 10, py + cell_h / 5, cell_w, cell_h),
            sf::FloatRect(1, 1, 0, 0), sf::Color::Black);
    const sf::Glyph &glyph =
        font.getGlyph(static_cast<sf::Uint32>(cellChar(x, y, frame)), size, true);
    addQuad(floor.cells,
            sf::FloatRect(px + glyph.bounds.left, py + size + glyph.bounds.top, glyph.bounds.width,
                          glyph.bounds.height),
            sf::FloatRect(glyph.textureRect), zn::colorToSFML(cellColor(x, y)));
  }
}

double runFloor(Floor &floor, int frames, bool with_cells) {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  sf::RenderWindow &window = *display.getWindow();
  const sf::Font &font = display.getWindowRenderer()->getFont();
  sf::RenderStates glyphs(&font.getTexture(display.getCharacterSize()));
  double start = wallMs();
  for (int f = 0; f < frames; f++) {
    window.draw(sf::Sprite(floor.picture), sf::RenderStates(sf::BlendNone));
    if (with_cells) {
      buildFloorCells(floor, f);
      window.draw(floor.cells, glyphs);
    }
    window.display();
  }
  return (wallMs() - start) / frames;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// (a), (b), (c) and (d) take turns in blocks of frames; the medians of the blocks.
void runFloorComparison(int frames) {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  Floor floor;
  drawRoomFrame(0, false);
  display.swapBuffers();
  floor.picture.create(display.getWindow()->getSize().x, display.getWindow()->getSize().y);
  floor.picture.update(*display.getWindow());
  const int block = 10;
  std::vector<double> copy, kept, cached, full, dense_cached, dense_full;
  runRoom(block, true, false);
  runRoom(block, true, true);
  const long long hits_before = display.getFrameCacheHits();
  for (int done = 0; done < frames; done += block) {
    const int n = std::min(block, frames - done);
    copy.push_back(runFloor(floor, n, false));
    kept.push_back(runFloor(floor, n, true));
    cached.push_back(runRoom(n, true, false));
    full.push_back(runRoom(n, false, false));
    dense_cached.push_back(runRoom(n, true, true));
    dense_full.push_back(runRoom(n, false, true));
  }
  const long long hits = display.getFrameCacheHits() - hits_before;
  const double b = median(kept);
  std::printf("display_bench: the frame cache against its floor, %d x %d window, medians of "
              "blocks of %d frames\n",
              display.getHorizontalPixels(), display.getVerticalPixels(), block);
  std::printf("  (a) picture copy alone:    %8.3f ms per frame\n", median(copy));
  std::printf("  (b) picture + 100 cells:   %8.3f ms per frame\n", b);
  std::printf("  (c) room, frame cache on:  %8.3f ms per frame (%.2f x (b), target at most 1.3)\n",
              median(cached), median(cached) / b);
  std::printf("  (d) room, drawn in full:   %8.3f ms per frame (%.2f x (b))\n", median(full),
              median(full) / b);
  std::printf("  (c) and (d) for a room with a character in every cell:\n");
  std::printf("  (e) frame cache on:        %8.3f ms per frame (%.2f x (b))\n",
              median(dense_cached), median(dense_cached) / b);
  std::printf("  (f) drawn in full:         %8.3f ms per frame (%.2f x (b))\n", median(dense_full),
              median(dense_full) / b);
  std::printf("  frames drawn from the kept picture in (c) and (e): %lld of %d\n", hits,
              2 * frames);
}

} // namespace

int main(int argc, char **argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 200;
  if (frames < 1)
    frames = 1;
  setenv("ZINTAR_LOG", "/tmp/display_bench.log", 0);
  zn::LogManager::getInstance().startUp();
  // The game's window: 1200 x 750 pixels, cells of 12 x 25, glyphs kept in their cells.
  zn::Config::getInstance().loadConfig("window_horizontal_chars:100,window_vertical_chars:30,"
                                       "window_horizontal_pixels:1200,window_vertical_pixels:750,"
                                       "font_scale:1.7,glyphs_in_cells:true,");
  if (zn::DisplayManager::getInstance().startUp() != 0 ||
      zn::DisplayManager::getInstance().getWindow() == nullptr) {
    std::fprintf(stderr, "display_bench: cannot open a window (is DISPLAY set, and is "
                         "zn-font.ttf in the working directory?)\n");
    return 1;
  }
  // "floor" as the second argument: the last comparison only.
  if (argc > 2 && std::string(argv[2]) == "floor") {
    runFloorComparison(frames);
    zn::DisplayManager::getInstance().shutDown();
    return 0;
  }
  // Warm up: load the glyphs and grow the arrays before measuring.
  runBatched(5);
  runReference(5);

  // The two paths take turns in blocks of frames, so that a change in the machine's load
  // during the run weighs on both alike.
  const int block = 10;
  Result batched{0, 0}, reference{0, 0};
  double empty = 0;
  int done = 0;
  while (done < frames) {
    int n = std::min(block, frames - done);
    Result b = runBatched(n), r = runReference(n);
    batched.ms_per_frame += b.ms_per_frame * n;
    batched.build_cpu_ms_per_frame += b.build_cpu_ms_per_frame * n;
    reference.ms_per_frame += r.ms_per_frame * n;
    empty += runEmpty(n) * n;
    done += n;
  }
  batched.ms_per_frame /= frames;
  batched.build_cpu_ms_per_frame /= frames;
  reference.ms_per_frame /= frames;
  empty /= frames;
  std::printf("display_bench: %d frames of a %d x %d grid\n", frames, COLUMNS, ROWS);
  std::printf("  batched:   %8.3f ms per frame (building the arrays: %.3f ms CPU per frame)\n",
              batched.ms_per_frame, batched.build_cpu_ms_per_frame);
  std::printf("             %zu quads for %d characters\n", quads, COLUMNS * ROWS);
  std::printf("  reference: %8.3f ms per frame (rectangle and text per character)\n",
              reference.ms_per_frame);
  std::printf("  empty:     %8.3f ms per frame (present and clear only)\n", empty);
  std::printf("  ratio:     %8.2f x faster\n", reference.ms_per_frame / batched.ms_per_frame);

  // The game-like cases, cache off and on taking turns as above: Torv's sparse room, and
  // a room with a character in every cell.
  for (bool dense : {false, true}) {
    runRoom(5, false, dense);
    runRoom(5, true, dense);
    double room_drawn = 0, room_cached = 0;
    const long long hits_before = zn::DisplayManager::getInstance().getFrameCacheHits();
    for (done = 0; done < frames; done += block) {
      const int n = std::min(block, frames - done);
      room_drawn += runRoom(n, false, dense) * n;
      room_cached += runRoom(n, true, dense) * n;
    }
    room_drawn /= frames;
    room_cached /= frames;
    const long long hits = zn::DisplayManager::getInstance().getFrameCacheHits() - hits_before;
    std::printf("display_bench: static %d x %d room (%s), 100 changed cells per frame\n", COLUMNS,
                ROWS, dense ? "a character in every cell" : "Torv's floor marks and walls");
    std::printf("  drawn in full: %8.3f ms per frame (frame cache off: the batched path)\n",
                room_drawn);
    std::printf("  frame cache:   %8.3f ms per frame (%lld of %d frames from the kept picture)\n",
                room_cached, hits, frames);
    std::printf("  ratio:         %8.2f x faster (target 2)\n", room_drawn / room_cached);
  }
  runFloorComparison(frames);
  zn::DisplayManager::getInstance().shutDown();
  return 0;
}
