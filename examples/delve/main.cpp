// delve: a small roguelike on the engine and its grid toolkit.
//
// Each floor comes from one of the map generators (caves, rooms and corridors, a drunkard's
// walk, in turn). The "@" sees what its field of view reaches; cells seen before stay on
// the screen, dim. Monsters wake when they see the player, hunt him down a Dijkstra map
// that spreads from him over the floor, and run away from him when badly hurt. Walking
// into a monster attacks it. Find the stairs (">") and press Enter to go deeper.
//
// Keys: arrows or H J K L (Y U B N diagonally) to move or attack, Space or Period to
// wait, Enter on the stairs to descend, Q to quit. "--seed N" picks the dungeon; without
// it the engine's random seed does, so a recorded game replays the same dungeon.

#include <zintar/Zintar.h>
#include <zintar/grid/DijkstraMap.h>
#include <zintar/grid/Fov.h>
#include <zintar/grid/MapGenerator.h>
#include <zintar/grid/Random.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int SIGHT_RADIUS = 9;
constexpr float DIAGONAL_COST = 1.41f;
constexpr int PLAYER_HEALTH = 24;
// A monster hit below this share of its health runs away, and comes back once it has healed
// to the second share (it heals one point every MONSTER_HEAL_TURNS turns, counted afresh
// after each hit).
constexpr int FLEE_BELOW_PERCENT = 40;
constexpr int RETURN_AT_PERCENT = 75;
constexpr int MONSTER_HEAL_TURNS = 6;
// The flee map's factor: how much farther away a fleeing monster wants to be than it is.
constexpr float FLEE_FACTOR = -1.2f;
constexpr int PLAYER_HEAL_TURNS = 8;

// The kinds of monster, weakest first; deeper floors bring the stronger ones.
struct MonsterKind {
  char glyph;
  const char *name;
  int health;
  const char *damage;
  zn::Color color;
};
const MonsterKind MONSTER_KINDS[] = {{'r', "rat", 4, "1d3", zn::YELLOW},
                                     {'g', "goblin", 7, "1d4+1", zn::GREEN},
                                     {'o', "orc", 11, "1d6+1", zn::RED},
                                     {'T', "troll", 18, "2d4+2", zn::MAGENTA}};
constexpr int KIND_COUNT = sizeof(MONSTER_KINDS) / sizeof(MONSTER_KINDS[0]);

const char *const FLOOR_NAMES[] = {"caves", "halls", "tunnels"};

struct Monster {
  zn::GridPoint at;
  const MonsterKind *p_kind;
  int health;
  bool awake = false;
  int heal_timer = 0;
  bool afraid = false;
};

// The eight steps, orthogonal ones first (monsters prefer them when costs tie).
const zn::GridPoint STEPS[8] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

zn::GridPoint plus(zn::GridPoint a, zn::GridPoint b) {
  return {a.x + b.x, a.y + b.y};
}

void note(const std::string &text) {
  zn::LogManager::getInstance().writeLog("delve: %s", text.c_str());
}

} // namespace

// ---- The game -------------------------------------------------------------------------

// The whole game in one object: the floor, the player, the monsters, the turn order and
// the drawing. Each key that does something is one turn: the player acts, then every
// monster.
class Delve : public zn::Object {
public:
  Delve(std::uint64_t new_seed, int new_width, int new_height)
      : seed(new_seed), map_width(new_width), map_height(new_height),
        floor(new_width, new_height, false), remembered(new_width, new_height, false),
        visible(new_width, new_height, false), player_random(new_seed, 0) {
    setType("Delve");
    setSolidness(zn::SPECTRAL);
    registerInterest(zn::KEYBOARD_EVENT);
    note("seed " + std::to_string(seed) + ".");
    descend();
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::KEYBOARD_EVENT)
      return 0;
    const auto *p_key = dynamic_cast<const zn::EventKeyboard *>(p_e);
    if (p_key->getKeyboardAction() != zn::KEY_PRESSED)
      return 0;
    if (p_key->getKey() == zn::Q || p_key->getKey() == zn::ESCAPE) {
      note("quit on depth " + std::to_string(depth) + " after " + std::to_string(turn) + " turns.");
      zn::GameManager::getInstance().setGameOver();
      return 1;
    }
    if (health <= 0)
      return 0;
    if (!playerActs(p_key->getKey()))
      return 0;
    turn++;
    if (turn % PLAYER_HEAL_TURNS == 0 && health < PLAYER_HEALTH)
      health++;
    see();
    monstersAct();
    return 1;
  }

  int draw() override {
    drawMap();
    drawMonsters();
    drawCell(player, '@', 255, 255, 255);
    zn::DisplayManager &display = zn::DisplayManager::getInstance();
    display.drawString(zn::Vector(0, 0), message, zn::LEFT_JUSTIFIED, zn::WHITE);
    char status[96];
    std::snprintf(status, sizeof status, "HP %d/%d   Depth %d (%s)   Turn %d   Seed %llu",
                  health > 0 ? health : 0, PLAYER_HEALTH, depth, FLOOR_NAMES[(depth - 1) % 3], turn,
                  static_cast<unsigned long long>(seed));
    return display.drawString(zn::Vector(0, static_cast<float>(map_height + 1)), status,
                              zn::LEFT_JUSTIFIED, health * 3 <= PLAYER_HEALTH ? zn::RED : zn::CYAN);
  }

private:
  // ---- Floors ----

  // A new floor from the next generator, on a random stream of its own so that each floor
  // depends only on the seed and its depth.
  void descend() {
    depth++;
    zn::Random level_random(seed, static_cast<std::uint64_t>(depth));
    switch ((depth - 1) % 3) {
    case 0:
      floor = zn::generateCaves(map_width, map_height, level_random);
      break;
    case 1:
      floor = zn::generateRooms(map_width, map_height, level_random);
      break;
    default:
      floor = zn::generateDrunkardWalk(map_width, map_height, level_random);
      break;
    }
    remembered.fill(false);
    const std::vector<zn::GridPoint> cells = floorCells();
    player =
        cells[static_cast<std::size_t>(level_random.getInt(0, static_cast<int>(cells.size()) - 1))];
    // The stairs go as far from the player as the floor allows.
    zn::Grid<float> cost(map_width, map_height, 0.0f);
    for (const zn::GridPoint &cell : cells)
      cost.set(cell.x, cell.y, 1.0f);
    p_hunt = std::make_unique<zn::DijkstraMap>(cost, DIAGONAL_COST);
    p_flee = std::make_unique<zn::DijkstraMap>(cost, DIAGONAL_COST);
    p_hunt->compute({player});
    stairs = player;
    for (const zn::GridPoint &cell : cells)
      if (p_hunt->getDistance(cell.x, cell.y) > p_hunt->getDistance(stairs.x, stairs.y))
        stairs = cell;
    placeMonsters(cells, level_random);
    say("Depth " + std::to_string(depth) + ": the " + FLOOR_NAMES[(depth - 1) % 3] + ".");
    see();
  }

  std::vector<zn::GridPoint> floorCells() const {
    std::vector<zn::GridPoint> cells;
    for (int y = 0; y < map_height; y++)
      for (int x = 0; x < map_width; x++)
        if (floor.get(x, y))
          cells.push_back({x, y});
    return cells;
  }

  // Monsters on floor cells at least a few steps from the player; more and stronger ones
  // deeper down. Expects the distances to hold the player's map.
  void placeMonsters(const std::vector<zn::GridPoint> &cells, zn::Random &random) {
    monsters.clear();
    const int count = 3 + 2 * depth;
    for (int tries = 0; tries < 1000 && static_cast<int>(monsters.size()) < count; tries++) {
      const zn::GridPoint at =
          cells[static_cast<std::size_t>(random.getInt(0, static_cast<int>(cells.size()) - 1))];
      if (p_hunt->getDistance(at.x, at.y) < 8.0f || monsterAt(at) || at == stairs)
        continue;
      const int strongest = depth < KIND_COUNT ? depth : KIND_COUNT - 1;
      const MonsterKind &kind = MONSTER_KINDS[random.getInt(0, strongest)];
      monsters.push_back(Monster{at, &kind, kind.health});
    }
  }

  // ---- Turns ----

  // The player's move for a key; false when the key is not a move.
  bool playerActs(zn::Key key) {
    zn::GridPoint step{0, 0};
    switch (key) {
    case zn::LEFT_ARROW:
    case zn::H:
      step = {-1, 0};
      break;
    case zn::RIGHT_ARROW:
    case zn::L:
      step = {1, 0};
      break;
    case zn::UP_ARROW:
    case zn::K:
      step = {0, -1};
      break;
    case zn::DOWN_ARROW:
    case zn::J:
      step = {0, 1};
      break;
    case zn::Y:
      step = {-1, -1};
      break;
    case zn::U:
      step = {1, -1};
      break;
    case zn::B:
      step = {-1, 1};
      break;
    case zn::N:
      step = {1, 1};
      break;
    case zn::SPACE:
    case zn::PERIOD:
      return true;
    case zn::RETURN:
      if (player != stairs) {
        say("There are no stairs here.");
        return false;
      }
      descend();
      return false;
    default:
      return false;
    }
    const zn::GridPoint to = plus(player, step);
    if (Monster *p_monster = monsterAt(to)) {
      attack(*p_monster);
      return true;
    }
    if (!floor.get(to.x, to.y))
      return false; // bumping a wall costs no turn
    player = to;
    if (player == stairs)
      say("Stairs down. Press Enter to descend.");
    return true;
  }

  void attack(Monster &monster) {
    const int damage = player_random.roll("1d6+1");
    monster.health -= damage;
    monster.awake = true;
    monster.heal_timer = 0;
    if (monster.health * 100 < monster.p_kind->health * FLEE_BELOW_PERCENT)
      monster.afraid = true;
    if (monster.health <= 0) {
      say(std::string("You kill the ") + monster.p_kind->name + ".");
      monsters.erase(monsters.begin() + (&monster - monsters.data()));
      return;
    }
    say(std::string("You hit the ") + monster.p_kind->name + " for " + std::to_string(damage) +
        (monster.afraid ? "; it flees." : "."));
  }

  // Every monster that sees the player wakes. Awake ones walk down the Dijkstra map that
  // spreads from the player; hurt ones walk down its flee map instead, which leads away
  // from him without ending in the nearest dead end, and fight only when cornered.
  void monstersAct() {
    p_hunt->compute({player});
    bool flee_map_ready = false;
    for (std::size_t i = 0; i < monsters.size() && health > 0; i++) {
      Monster &monster = monsters[i];
      if (visible.get(monster.at.x, monster.at.y))
        monster.awake = true;
      if (!monster.awake)
        continue;
      if (monster.health < monster.p_kind->health && ++monster.heal_timer >= MONSTER_HEAL_TURNS) {
        monster.health++;
        monster.heal_timer = 0;
        if (monster.health * 100 >= monster.p_kind->health * RETURN_AT_PERCENT)
          monster.afraid = false;
      }
      if (monster.afraid && !flee_map_ready) {
        *p_flee = *p_hunt;
        p_flee->makeFleeMap(FLEE_FACTOR);
        flee_map_ready = true;
      }
      if (stepDownhill(monster, monster.afraid ? *p_flee : *p_hunt))
        continue;
      if (std::abs(monster.at.x - player.x) <= 1 && std::abs(monster.at.y - player.y) <= 1)
        monsterAttacks(monster);
    }
  }

  // One step to the free neighbour with the lowest value on the map, when it is lower than
  // the monster's own cell; false when there is none (next to the player, or cornered).
  bool stepDownhill(Monster &monster, const zn::DijkstraMap &map) {
    zn::GridPoint best = monster.at;
    float best_value = map.getDistance(monster.at.x, monster.at.y);
    for (const zn::GridPoint &step : STEPS) {
      const zn::GridPoint to = plus(monster.at, step);
      if (!map.isReachable(to.x, to.y) || to == player || monsterAt(to))
        continue;
      const float value = map.getDistance(to.x, to.y);
      if (value < best_value) {
        best = to;
        best_value = value;
      }
    }
    if (best == monster.at)
      return false;
    monster.at = best;
    return true;
  }

  void monsterAttacks(const Monster &monster) {
    const int damage = player_random.roll(monster.p_kind->damage);
    health -= damage;
    if (health > 0) {
      say(std::string("The ") + monster.p_kind->name + " hits you for " + std::to_string(damage) +
          ".");
      return;
    }
    say(std::string("The ") + monster.p_kind->name + " kills you on depth " +
        std::to_string(depth) + ". Press Q.");
  }

  Monster *monsterAt(zn::GridPoint at) {
    for (Monster &monster : monsters)
      if (monster.at == at)
        return &monster;
    return nullptr;
  }

  // The player's field of view; what it reaches is remembered.
  void see() {
    visible = zn::computeFov(floor, player.x, player.y, SIGHT_RADIUS, true,
                             zn::FovAlgorithm::SYMMETRIC_SHADOWCAST);
    for (int y = 0; y < map_height; y++)
      for (int x = 0; x < map_width; x++)
        if (visible.get(x, y))
          remembered.set(x, y, true);
  }

  void say(const std::string &text) {
    message = text;
    note(text);
  }

  // ---- Drawing ----

  // Seen cells bright, remembered ones dim, the rest blank. The map is drawn one row below
  // the message line.
  void drawMap() {
    for (int y = 0; y < map_height; y++) {
      for (int x = 0; x < map_width; x++) {
        if (!remembered.get(x, y))
          continue;
        const bool lit = visible.get(x, y);
        const bool is_floor = floor.get(x, y);
        const zn::GridPoint cell{x, y};
        if (cell == stairs)
          drawCell(cell, '>', lit ? 255 : 110, lit ? 220 : 100, lit ? 60 : 40);
        else if (is_floor)
          drawCell(cell, '.', lit ? 200 : 70, lit ? 200 : 70, lit ? 170 : 80);
        else
          drawCell(cell, '#', lit ? 170 : 60, lit ? 130 : 55, lit ? 90 : 70);
      }
    }
  }

  void drawMonsters() {
    for (const Monster &monster : monsters) {
      if (!visible.get(monster.at.x, monster.at.y))
        continue;
      unsigned char r = 0, g = 0, b = 0;
      zn::colorToRGB(monster.p_kind->color, r, g, b);
      if (monster.afraid)
        r = g = b = 150; // grey with fear
      drawCell(monster.at, monster.p_kind->glyph, r, g, b);
    }
  }

  void drawCell(zn::GridPoint cell, char ch, unsigned char r, unsigned char g, unsigned char b) {
    zn::DisplayManager::getInstance().drawCh(
        zn::Vector(static_cast<float>(cell.x), static_cast<float>(cell.y + 1)), ch, r, g, b);
  }

  const std::uint64_t seed;
  const int map_width;
  const int map_height;
  zn::Grid<bool> floor;
  zn::Grid<bool> remembered;
  zn::Grid<bool> visible;
  std::unique_ptr<zn::DijkstraMap> p_hunt; // the floor's Dijkstra map from the player
  std::unique_ptr<zn::DijkstraMap> p_flee; // and its flee map
  zn::Random player_random;                // the fights' dice
  std::vector<Monster> monsters;
  zn::GridPoint player{0, 0};
  zn::GridPoint stairs{0, 0};
  int depth = 0;
  int turn = 0;
  int health = PLAYER_HEALTH;
  std::string message;
};

// ---- Start -----------------------------------------------------------------------------

// Reads "--seed N"; false (with a message) for anything else.
bool readArguments(int argc, char **argv, bool *p_has_seed, std::uint64_t *p_seed) {
  for (int i = 1; i < argc; i++) {
    const std::string argument = argv[i];
    if (argument == "--seed" && i + 1 < argc) {
      char *p_end = nullptr;
      const std::string value = argv[++i];
      *p_seed = std::strtoull(value.c_str(), &p_end, 10);
      if (value.empty() || value[0] == '-' || *p_end != '\0') {
        std::fprintf(stderr, "delve: the seed must be a whole number, not '%s'\n", value.c_str());
        return false;
      }
      *p_has_seed = true;
    } else {
      std::fprintf(stderr, "usage: delve [--seed N]\n");
      return false;
    }
  }
  return true;
}

int main(int argc, char **argv) {
  bool has_seed = false;
  std::uint64_t seed = 0;
  if (!readArguments(argc, argv, &has_seed, &seed))
    return 2;

  zn::GameManager &game_manager = zn::GameManager::getInstance();
  if (game_manager.startUp() != 0) {
    zn::LogManager::getInstance().writeLog("delve: Error! The engine did not start.");
    game_manager.shutDown();
    return 1;
  }
  // Without --seed the engine's own seed decides; a replay gives it back.
  if (!has_seed)
    seed = static_cast<std::uint64_t>(std::rand());

  // The map takes the screen but for the message line above and the status line below.
  const zn::DisplayManager &display = zn::DisplayManager::getInstance();
  const int width = display.getHorizontalChars();
  const int height = display.getVerticalChars() - 2;
  if (width < 10 || height < 5) {
    zn::LogManager::getInstance().writeLog("delve: Error! The screen is too small: %dx%d.", width,
                                           height + 2);
    game_manager.shutDown();
    return 1;
  }
  new Delve(seed, width, height);

  game_manager.run();
  game_manager.shutDown();
  return 0;
}
