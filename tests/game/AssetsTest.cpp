// The game's asset files: every sprite passes the engine's reader without a single
// warning, the rooms fit the world and can be crossed, the pictures agree with the
// walls, and the sounds are short, clean WAV files while the music loops without a
// click.

#include "support/GameHarness.h"
#include "support/TestPaths.h"
#include <zintar/core/Box.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Vector.h>
#include <zintar/resources/Frame.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/Sprite.h>

#include <SFML/Audio/InputSoundFile.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

using zn_test::GameHarness;

namespace {

// The game's world: the run folder's configuration makes it 100 x 30 cells.
const int W = 100;
const int H = 30;

const char *const WALL_IDS[] = {"0A", "0B", "2A", "2B", "2C", "2D", "2E", "3A", "3B", "3C",
                                "4A", "4B", "4C", "4D", "5A", "5B", "6A", "6B", "6C", "9A"};

struct SpriteAsset {
  std::string label;
  std::string file; // relative to the run folder, as the game loads it
};

std::vector<SpriteAsset> spriteTable() {
  std::vector<SpriteAsset> table;
  for (int room = 0; room <= 10; room++) {
    const std::string label = "corridor-" + std::to_string(room);
    table.push_back({label, "../torvsprites/map-spr/" + label + ".txt"});
  }
  for (const char *id : WALL_IDS) {
    const std::string label = std::string("collidable-") + id;
    table.push_back({label, "../torvsprites/map-spr/collidables/" + label + ".txt"});
  }
  for (const char *name : {"chest", "attack", "block", "bat", "skull", "fireball", "knight", "coin",
                           "player", "life", "powerup", "gamestart"})
    table.push_back({name, std::string("../torvsprites/") + name + "-spr.txt"});
  return table;
}

struct SoundAsset {
  std::string label;
  std::string file;
};

const SoundAsset SOUNDS[] = {{"dead", "../torvsounds/explosion-sound.wav"},
                             {"sword", "../torvsounds/sword-sound.wav"},
                             {"coin", "../torvsounds/coin-sound.wav"},
                             {"pUp", "../torvsounds/powerUp-sound.wav"},
                             {"pDown", "../torvsounds/powerDown-sound.wav"},
                             {"gameover", "../torvsounds/gameover-sound.wav"}};
const SoundAsset MUSIC = {"game_music", "../torvsounds/spookyBackground-music.wav"};

// Audio goes to a wave file, so loading sounds needs no sound card.
void useWaveFileAudio(const std::string &dir) {
  const std::string conf = dir + "/alsoft.conf";
  zn_test::writeFile(conf, "[general]\ndrivers=wave\n[wave]\nfile=" + dir + "/out.wav\n");
  setenv("ALSOFT_CONF", conf.c_str(), 1);
}

// A started engine in a run folder beside the asset folders, logging at every level, so
// that even the reader's quietest warnings reach the log.
class AssetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    useWaveFileAudio(zn_test::makeTempDir());
    game = std::make_unique<GameHarness>(true);
    ASSERT_TRUE(game->started());
    zn::LogManager::getInstance().setLogLevel(30);
    zn::LogManager::getInstance().setFlush(true); // the checks read the log file
  }

  zn::Sprite *load(const SpriteAsset &asset) {
    zn::ResourceManager &resources = zn::ResourceManager::getInstance();
    EXPECT_EQ(resources.loadSprite(asset.file, asset.label), 0) << asset.file;
    return resources.getSprite(asset.label);
  }

  void loadAllSprites() {
    for (const SpriteAsset &asset : spriteTable())
      load(asset);
  }

  zn::Sprite *sprite(const std::string &label) {
    return zn::ResourceManager::getInstance().getSprite(label);
  }

  std::unique_ptr<GameHarness> game;
};

// ---------------------------------------------------------------- rooms

struct Wall {
  std::string id;
  int x;
  int y;
};

struct Layout {
  std::string room; // the background's label
  int start_x;
  int start_y;
  std::vector<Wall> walls;
};

// Every room the game builds, with both variants of corridor-5 and corridor-9.
std::vector<Layout> layouts() {
  const int hw = static_cast<int>(W * 0.5), hh = static_cast<int>(H * 0.5);
  const std::vector<Wall> low = {{"5A", hw, 9}, {"5B", hw, H - 2}};
  const std::vector<Wall> high = {{"5A", hw, hh + 7}, {"5B", hw, 0}};
  const std::vector<Wall> three = {
      {"3A", hw, 2}, {"3C", 15, hh + 5}, {"3B", W - 28, 12}, {"3A", hw, H - 4}};
  const std::vector<Wall> nine = {
      {"6A", hw, 0}, {"9A", 65, 7}, {"9A", 65, 27}, {"6C", 6, hh}, {"6A", hw, H - 2}};
  return {
      {"corridor-0", hw, hh, {{"0A", 11, hh}, {"0B", hw, H - 6}, {"0B", hw, 6}}},
      {"corridor-1", 2, hh, {{"0B", hw, H - 7}, {"0B", hw, 6}}},
      {"corridor-2",
       2,
       hh + 6,
       {{"2A", hw, 2},
        {"2B", 16, 11},
        {"2C", W - 12, 11},
        {"2D", hw + 4, hh + 5},
        {"2E", hw, H - 3}}},
      {"corridor-3", 2, 8, three},
      {"corridor-4",
       2,
       hh,
       {{"4A", hw, 0},
        {"4C", 11, 6},
        {"4C", 11, 27},
        {"4B", W - 9, 6},
        {"4B", W - 9, 27},
        {"4D", hw + 3, hh - 1},
        {"4A", hw, H - 2}}},
      {"corridor-5", 2, 28, low},
      {"corridor-5", 2, 5, high},
      {"corridor-6",
       2,
       hh,
       {{"6A", hw, 0}, {"6B", 31, 7}, {"6B", 31, 27}, {"6C", W - 13, hh}, {"6A", hw, H - 2}}},
      {"corridor-7", 2, 28, low},
      {"corridor-8", 2, 5, high},
      {"corridor-9", 2, 28, nine},
      {"corridor-9", 2, 5, nine},
      {"corridor-10", 2, 8, three},
  };
}

// The box an object with this sprite has at a position: the sprite's size, centred.
zn::Box boxAt(const zn::Sprite *p_sprite, float x, float y) {
  const float w = static_cast<float>(p_sprite->getWidth());
  const float h = static_cast<float>(p_sprite->getHeight());
  return zn::Box(zn::Vector(x - w * 0.5f, y - h * 0.5f), w, h);
}

using Cell = std::pair<int, int>;

// Walks the knight through a room as the game moves it: one cell at a time, refused
// where its box would touch a wall's box, never left of column 0 and with its body on
// screen. Returns every position reached; the exit is reached when the knight's box has
// left the world on the right.
class RoomWalk {
public:
  RoomWalk(const Layout &layout, const zn::Sprite *p_knight,
           const std::vector<std::pair<zn::Box, std::string>> &wall_boxes)
      : p_knight(p_knight), walls(wall_boxes) {
    if (!free(layout.start_x, layout.start_y))
      return;
    std::queue<Cell> todo;
    todo.push({layout.start_x, layout.start_y});
    reached.insert({layout.start_x, layout.start_y});
    while (!todo.empty()) {
      const Cell at = todo.front();
      todo.pop();
      for (const Cell &d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
        const Cell next{at.first + d.first, at.second + d.second};
        if (next.first < 0 || next.first > W + 4 || next.second < 1 || next.second > H - 2)
          continue;
        if (reached.count(next) || !free(next.first, next.second))
          continue;
        reached.insert(next);
        todo.push(next);
      }
    }
  }

  // The wall the knight's box would touch at (x, y), or "" when there is none.
  std::string blockingWall(int x, int y) const {
    const zn::Box body = boxAt(p_knight, static_cast<float>(x), static_cast<float>(y));
    for (const auto &wall : walls)
      if (zn::boxIntersectsBox(body, wall.first))
        return wall.second;
    return "";
  }

  bool free(int x, int y) const { return blockingWall(x, y).empty(); }

  bool reachesExit() const {
    const zn::Box world(zn::Vector(0, 0), W, H);
    for (const Cell &at : reached)
      if (at.first >= W &&
          !zn::boxIntersectsBox(
              boxAt(p_knight, static_cast<float>(at.first), static_cast<float>(at.second)), world))
        return true;
    return false;
  }

  std::set<Cell> reached;

private:
  const zn::Sprite *p_knight;
  std::vector<std::pair<zn::Box, std::string>> walls;
};

std::vector<std::pair<zn::Box, std::string>> wallBoxes(const Layout &layout) {
  std::vector<std::pair<zn::Box, std::string>> boxes;
  for (const Wall &wall : layout.walls) {
    const zn::Sprite *p_wall =
        zn::ResourceManager::getInstance().getSprite("collidable-" + wall.id);
    if (p_wall)
      boxes.push_back(
          {boxAt(p_wall, static_cast<float>(wall.x), static_cast<float>(wall.y)), wall.id});
  }
  return boxes;
}

std::string describe(const Layout &layout) {
  return layout.room + " entered at (" + std::to_string(layout.start_x) + ", " +
         std::to_string(layout.start_y) + ")";
}

} // namespace

TEST_F(AssetsTest, EverySpriteLoadsWithoutAnyWarning) {
  for (const SpriteAsset &asset : spriteTable()) {
    zn::Sprite *p_sprite = load(asset);
    ASSERT_NE(p_sprite, nullptr) << asset.label;
    EXPECT_GE(p_sprite->getFrameCount(), 1) << asset.label;
    // Odd sizes keep every cell of a sprite on whole coordinates of the grid; only the
    // room pictures must be the world's even size.
    if (asset.label.rfind("corridor-", 0) != 0) {
      EXPECT_EQ(p_sprite->getWidth() % 2, 1) << asset.label;
      EXPECT_EQ(p_sprite->getHeight() % 2, 1) << asset.label;
    }
    EXPECT_NE(p_sprite->getTransparency(), 0) << asset.label << " would paint black boxes";
  }
  EXPECT_EQ(game->countLog("Warning"), 0) << game->log();
  EXPECT_EQ(game->countLog("Error"), 0) << game->log();
  EXPECT_EQ(game->countLog("not loaded"), 0);
  EXPECT_EQ(game->countLog("' loaded."), static_cast<int>(spriteTable().size()));
}

TEST_F(AssetsTest, RoomBackgroundsFillTheWorld) {
  for (int room = 0; room <= 10; room++) {
    const std::string label = "corridor-" + std::to_string(room);
    zn::Sprite *p_room = load({label, "../torvsprites/map-spr/" + label + ".txt"});
    ASSERT_NE(p_room, nullptr) << label;
    EXPECT_EQ(p_room->getWidth(), W) << label;
    EXPECT_EQ(p_room->getHeight(), H) << label;
    EXPECT_EQ(p_room->getFrameCount(), 1) << label;
    EXPECT_EQ(p_room->getFrame(0).getString().size(), static_cast<size_t>(W * H)) << label;
  }
}

TEST_F(AssetsTest, EveryLayoutLeavesTheEntryFreeAndLeadsToTheExit) {
  loadAllSprites();
  const zn::Sprite *p_knight = sprite("player");
  ASSERT_NE(p_knight, nullptr);
  for (const Layout &layout : layouts()) {
    const auto walls = wallBoxes(layout);
    ASSERT_EQ(walls.size(), layout.walls.size()) << describe(layout);
    RoomWalk walk(layout, p_knight, walls);
    EXPECT_EQ(walk.blockingWall(layout.start_x, layout.start_y), "")
        << describe(layout) << ": a wall overlaps the entry point";
    EXPECT_TRUE(walk.reachesExit()) << describe(layout) << ": no way to the exit";
  }
}

TEST_F(AssetsTest, EveryStanceFitsWhereTheKnightEnters) {
  // A stroke or a block starts where the knight stands; at the entry no stance may be
  // stuck in a wall's box (the sword of the stroke may reach further, it never moves).
  loadAllSprites();
  for (const char *stance : {"player", "block"}) {
    const zn::Sprite *p_stance = sprite(stance);
    ASSERT_NE(p_stance, nullptr) << stance;
    for (const Layout &layout : layouts()) {
      RoomWalk walk(layout, p_stance, wallBoxes(layout));
      EXPECT_EQ(walk.blockingWall(layout.start_x, layout.start_y), "")
          << stance << " in " << describe(layout);
    }
  }
}

TEST_F(AssetsTest, RoomPicturesShowFloorWhereverTheKnightWalks) {
  // Rubble marks rock the knight cannot enter; a background that showed it under the
  // knight's feet would not match its walls.
  loadAllSprites();
  const zn::Sprite *p_knight = sprite("player");
  ASSERT_NE(p_knight, nullptr);
  const std::string rubble = ":;%";
  for (const Layout &layout : layouts()) {
    const zn::Sprite *p_room = sprite(layout.room);
    ASSERT_NE(p_room, nullptr) << layout.room;
    const std::string picture = p_room->getFrame(0).getString();
    ASSERT_EQ(picture.size(), static_cast<size_t>(W * H));
    RoomWalk walk(layout, p_knight, wallBoxes(layout));
    // The picture is centred on the middle of the world, so its character (c, r) is drawn
    // half a cell right and down of (c, r): cell (x, y) lies under characters x - 1 and x
    // of rows y - 1 and y.
    int rubble_cells = 0;
    for (const Cell &at : walk.reached)
      for (int y = at.second - 2; y <= at.second + 1; y++)
        for (int x = at.first - 2; x <= at.first + 1; x++)
          if (x >= 0 && x < W && y >= 0 && y < H &&
              rubble.find(picture[y * W + x]) != std::string::npos)
            rubble_cells++;
    EXPECT_EQ(rubble_cells, 0) << describe(layout);
  }
}

TEST_F(AssetsTest, SoundsAndMusicLoadUnderTheirLabels) {
  zn::ResourceManager &resources = zn::ResourceManager::getInstance();
  for (const SoundAsset &sound : SOUNDS) {
    EXPECT_EQ(resources.loadSound(sound.file, sound.label), 0) << sound.file;
    EXPECT_NE(resources.getSound(sound.label), nullptr) << sound.label;
  }
  EXPECT_EQ(resources.loadMusic(MUSIC.file, MUSIC.label), 0);
  EXPECT_NE(resources.getMusic(MUSIC.label), nullptr);
  EXPECT_EQ(resources.getSoundCount(), 6);
  EXPECT_EQ(resources.getMusicCount(), 1);
  EXPECT_EQ(game->countLog("Error"), 0) << game->log();
  EXPECT_EQ(game->countLog("Warning"), 0) << game->log();
}

namespace {

struct Samples {
  unsigned rate = 0;
  unsigned channels = 0;
  std::vector<sf::Int16> data;
  int peak() const {
    int top = 0;
    for (sf::Int16 s : data)
      top = std::max(top, std::abs(static_cast<int>(s)));
    return top;
  }
  double seconds() const { return rate ? static_cast<double>(data.size()) / rate : 0; }
};

// Decodes a file without the audio device (the sound buffer would ask OpenAL for its
// format, which needs a device).
Samples readWav(const std::string &path) {
  Samples samples;
  sf::InputSoundFile file;
  if (!file.openFromFile(path))
    return samples;
  samples.rate = file.getSampleRate();
  samples.channels = file.getChannelCount();
  samples.data.resize(static_cast<size_t>(file.getSampleCount()));
  samples.data.resize(static_cast<size_t>(file.read(samples.data.data(), samples.data.size())));
  return samples;
}

std::string soundPath(const SoundAsset &asset) {
  return zn_test::sourceDir() + "/" + asset.file.substr(3); // drop the leading "../"
}

} // namespace

TEST(AssetsAudio, EffectsAreShortAudibleAndStartAndEndQuietly) {
  for (const SoundAsset &sound : SOUNDS) {
    const Samples samples = readWav(soundPath(sound));
    ASSERT_FALSE(samples.data.empty()) << sound.file;
    EXPECT_EQ(samples.rate, 22050u) << sound.file;
    EXPECT_EQ(samples.channels, 1u) << sound.file;
    EXPECT_GT(samples.seconds(), 0.1) << sound.file;
    EXPECT_LT(samples.seconds(), 1.0) << sound.file;
    EXPECT_GT(samples.peak(), 32767 / 4) << sound.file << " is too faint";
    EXPECT_LT(samples.peak(), 32767) << sound.file << " clips";
    // No click when it starts or when it is cut off at its end.
    EXPECT_LT(std::abs(samples.data.front()), 200) << sound.file;
    EXPECT_LT(std::abs(samples.data.back()), 200) << sound.file;
  }
}

TEST(AssetsAudio, EffectsAreDistinct) {
  std::vector<std::vector<sf::Int16>> seen;
  for (const SoundAsset &sound : SOUNDS) {
    const Samples samples = readWav(soundPath(sound));
    for (const auto &other : seen)
      EXPECT_NE(samples.data, other) << sound.file;
    seen.push_back(samples.data);
  }
}

// A stretch of samples averaged down by a factor, for comparing long stretches quickly
// (a repeated stretch is repeated in its averages too).
std::vector<double> averaged(const Samples &samples, size_t from, size_t count, size_t factor) {
  std::vector<double> out(count / factor, 0.0);
  for (size_t i = 0; i < out.size(); i++)
    for (size_t j = 0; j < factor; j++)
      out[i] += samples.data[(from + i * factor + j) % samples.data.size()];
  return out;
}

double correlation(const std::vector<double> &a, const std::vector<double> &b) {
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); i++) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

TEST(AssetsAudio, NoTenSecondsOfTheMusicRepeatAnother) {
  const Samples music = readWav(soundPath(MUSIC));
  ASSERT_GE(music.seconds(), 60.0);
  // Every 10-second stretch starting on a whole second, around the loop, against every
  // other that does not overlap it.
  const size_t second = music.rate, stretch = 10 * second, factor = 10;
  const size_t starts = music.data.size() / second;
  std::vector<std::vector<double>> stretches;
  for (size_t k = 0; k < starts; k++)
    stretches.push_back(averaged(music, k * second, stretch, factor));
  double most = 0.0;
  for (size_t a = 0; a < starts; a++)
    for (size_t b = a + 10; b < starts && b + 10 <= a + starts; b++)
      most = std::max(most, correlation(stretches[a], stretches[b]));
  // A repeat correlates at 1; sections that share the heartbeat and a drone note stay
  // near 0.5.
  EXPECT_LT(most, 0.8) << "some 10 seconds of the music nearly repeat another";
}

TEST(AssetsAudio, MusicIsAQuietLoopWithoutAClickAtTheSeam) {
  const Samples music = readWav(soundPath(MUSIC));
  ASSERT_FALSE(music.data.empty());
  EXPECT_EQ(music.rate, 22050u);
  EXPECT_EQ(music.channels, 1u);
  EXPECT_GE(music.seconds(), 60.0);
  EXPECT_LE(music.seconds(), 120.0);
  EXPECT_GT(music.peak(), 32767 / 20) << "silent";
  EXPECT_LT(music.peak(), 32767 / 2) << "background music should stay under the effects";
  // Looping plays the last sample and then the first: that step must be no larger than
  // the steps the piece makes everywhere else, or each loop would click.
  int largest_step = 0;
  for (size_t i = 1; i < music.data.size(); i++)
    largest_step = std::max(largest_step, std::abs(music.data[i] - music.data[i - 1]));
  EXPECT_LE(std::abs(music.data.front() - music.data.back()), largest_step);
  EXPECT_LT(std::abs(music.data.front() - music.data.back()), 32767 / 50);
}

namespace {

// Zero crossings per second over a stretch of samples: a rough measure of pitch. Samples
// within 2% of full scale of zero are skipped, so a fading tail does not count as noise.
double crossingRate(const Samples &samples, size_t from, size_t to) {
  const int quiet = 32767 / 50;
  int crossings = 0;
  int last_sign = 0;
  for (size_t i = from; i < to; i++) {
    const int s = samples.data[i];
    if (std::abs(s) < quiet)
      continue;
    const int sign = s < 0 ? -1 : 1;
    if (last_sign != 0 && sign != last_sign)
      crossings++;
    last_sign = sign;
  }
  return crossings * static_cast<double>(samples.rate) / static_cast<double>(to - from);
}

} // namespace

TEST(AssetsAudio, PowerUpRisesPowerDownFallsAndTheCoinRingsHigh) {
  struct Case {
    SoundAsset sound;
    bool rising;
  };
  for (const Case &c : {Case{SOUNDS[3], true}, Case{SOUNDS[4], false}}) {
    const Samples samples = readWav(soundPath(c.sound));
    ASSERT_FALSE(samples.data.empty()) << c.sound.file;
    const size_t third = samples.data.size() / 3;
    const double start = crossingRate(samples, 0, third);
    const double end = crossingRate(samples, 2 * third, samples.data.size());
    if (c.rising)
      EXPECT_GT(end, start * 1.5) << c.sound.file << " should rise";
    else
      EXPECT_LT(end * 1.5, start) << c.sound.file << " should fall";
  }
  // The coin's ding is a high bell, above 1 kHz.
  const Samples coin = readWav(soundPath(SOUNDS[2]));
  ASSERT_FALSE(coin.data.empty());
  EXPECT_GT(crossingRate(coin, 0, coin.data.size() / 2), 2 * 1000.0);
}
