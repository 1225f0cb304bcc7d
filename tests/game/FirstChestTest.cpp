// The first room's chest, with the game's own sprites: whatever column the start draws, the
// chest outlives the frame of P, overlaps no wall and not the knight, and the knight can walk
// to it and take its sword.

#include "GameTestObjects.h"
#include "actors/SwordGuy.h"
#include "items/Chest.h"
#include "items/Weapon.h"
#include "screens/GameStart.h"
#include "support/BlockSprite.h"
#include "support/GameHarness.h"
#include <zintar/core/Geometry.h>
#include <zintar/world/WorldManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using zn_test::GameHarness;

namespace {

const int WIDTH = 100;
const int HEIGHT = 30;

struct Cell {
  int x;
  int y;
};

zn::Vector at(Cell cell) {
  return zn::Vector(static_cast<float>(cell.x), static_cast<float>(cell.y));
}

// A seed after which the first rand() % WIDTH is the column: the start draws nothing before
// the chest's column, so seeding with it makes the chest start its search there.
unsigned int seedForColumn(int column) {
  for (unsigned int seed = 1;; seed++) {
    srand(seed);
    if (rand() % WIDTH == column) {
      srand(seed);
      return seed;
    }
  }
}

// The knight's walk, found independently of the game: breadth-first over the whole cells of
// the world where the knight's box touches no wall, from his cell to the first cell where his
// box touches the chest's. Empty when there is none.
std::vector<Cell> walkToChest(const zn::Object *p_knight, const std::vector<zn::Object *> &walls,
                              const zn::Object *p_chest) {
  const zn::Box chest = zn::getWorldBox(p_chest);
  auto free = [&](Cell cell) {
    for (const zn::Object *p_wall : walls)
      if (zn::boxIntersectsBox(zn::getWorldBox(p_knight, at(cell)), zn::getWorldBox(p_wall)))
        return false;
    return true;
  };
  std::vector<int> parent(WIDTH * HEIGHT, -2); // -2 not reached, -1 the start
  const Cell start{static_cast<int>(p_knight->getPosition().getX()),
                   static_cast<int>(p_knight->getPosition().getY())};
  std::vector<Cell> queue{start};
  parent[start.y * WIDTH + start.x] = -1;
  for (std::size_t next = 0; next < queue.size(); next++) {
    const Cell cell = queue[next];
    if (zn::boxIntersectsBox(zn::getWorldBox(p_knight, at(cell)), chest)) {
      std::vector<Cell> walk;
      for (int i = cell.y * WIDTH + cell.x; parent[i] != -1; i = parent[i])
        walk.insert(walk.begin(), Cell{i % WIDTH, i / WIDTH});
      return walk;
    }
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &step : steps) {
      const Cell near{cell.x + step[0], cell.y + step[1]};
      if (near.x < 0 || near.x >= WIDTH || near.y < 0 || near.y >= HEIGHT ||
          parent[near.y * WIDTH + near.x] != -2 || !free(near))
        continue;
      parent[near.y * WIDTH + near.x] = cell.y * WIDTH + cell.x;
      queue.push_back(near);
    }
  }
  return {};
}

// The key that moves the knight one cell from one place to the next.
zn::Key keyToward(zn::Vector from, Cell to) {
  if (static_cast<float>(to.x) > from.getX())
    return zn::Key::D;
  if (static_cast<float>(to.x) < from.getX())
    return zn::Key::A;
  return static_cast<float>(to.y) > from.getY() ? zn::Key::S : zn::Key::W;
}

// Walks the knight cell by cell with held keys, as a player does; false when a step does not
// come through within a few frames.
bool walk(GameHarness &game, SwordGuy *p_knight, const std::vector<Cell> &cells) {
  for (Cell cell : cells) {
    bool arrived = false;
    for (int frame = 0; frame < 5 && !arrived; frame++) {
      game.frame(keyToward(p_knight->getPosition(), cell), zn::KeyboardAction::KEY_DOWN);
      arrived = p_knight->getPosition() == at(cell);
    }
    if (!arrived)
      return false;
  }
  return true;
}

Chest *onlyChest(const GameHarness &game) {
  const std::vector<zn::Object *> found = objectsOfClass<Chest>(game);
  return found.size() == 1 ? dynamic_cast<Chest *>(found.front()) : nullptr;
}

// Everything made by the start goes, so the next round starts from an empty world.
void clearWorld(GameHarness &game) {
  for (zn::Object *p_object : game.allObjects())
    zn::WorldManager::getInstance().markForDelete(p_object);
  game.step();
}

// Checks one start whose chest search begins in the column; returns the chest's place.
zn::Vector checkStartFromColumn(GameHarness &game, int column) {
  new GameStart;
  seedForColumn(column);
  game.frame(zn::Key::P, zn::KeyboardAction::KEY_PRESSED);

  Chest *p_chest = onlyChest(game);
  SwordGuy *p_knight = dynamic_cast<SwordGuy *>(game.only("Player"));
  const std::vector<zn::Object *> walls = game.objects("Collidable");
  EXPECT_NE(p_chest, nullptr) << "the chest is gone at the end of the frame of P";
  EXPECT_NE(p_knight, nullptr);
  EXPECT_EQ(walls.size(), 3u);
  if (!p_chest || !p_knight)
    return zn::Vector(-1, -1);
  const zn::Vector place = p_chest->getPosition();
  EXPECT_EQ(p_chest->getWeapon()->name, "Rsty Swrd");
  for (const zn::Object *p_other : walls) {
    EXPECT_FALSE(zn::boxIntersectsBox(zn::getWorldBox(p_chest), zn::getWorldBox(p_other)))
        << "chest at " << place.getX() << "," << place.getY() << " overlaps a wall";
  }
  EXPECT_FALSE(zn::boxIntersectsBox(zn::getWorldBox(p_chest), zn::getWorldBox(p_knight)))
      << "chest at " << place.getX() << "," << place.getY() << " overlaps the knight";

  const std::vector<Cell> cells = walkToChest(p_knight, walls, p_chest);
  EXPECT_FALSE(cells.empty()) << "no walk from the knight to the chest at " << place.getX() << ","
                              << place.getY();
  EXPECT_TRUE(walk(game, p_knight, cells)) << "the knight's walk was stopped";
  game.step();
  EXPECT_EQ(onlyChest(game), nullptr) << "the chest was not taken";
  EXPECT_TRUE(p_knight->hasWeapon());
  EXPECT_EQ(p_knight->getWeapon()->name, "Rsty Swrd");
  return place;
}

} // namespace

// Every column the start can draw, in one game: 7-15 (wall 0A in the way), 46-54 (the
// knight in the way) and 0-6 (a pocket left of wall 0A that the knight cannot enter) were
// where the first sword used to be lost.
TEST(FirstChest, EveryStartColumnGivesAChestTheKnightReaches) {
  GameHarness game(true);
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  loadResources();
  ASSERT_EQ(static_cast<int>(zn::WorldManager::getInstance().getBoundary().getHorizontal()), WIDTH);
  for (int column = 0; column < WIDTH; column++) {
    SCOPED_TRACE("start column " + std::to_string(column));
    const zn::Vector place = checkStartFromColumn(game, column);
    // Where the usual search already finds a reachable place, the chest keeps it.
    const bool usual_place_reachable = (column >= 16 && column <= 45) || column >= 55;
    if (usual_place_reachable) {
      EXPECT_EQ(place, zn::Vector(static_cast<float>(column), 15));
    }
    clearWorld(game);
  }
}

// A knight shut in a pocket narrower than the chest, with walls everywhere else: there is
// no place at all, so the chest ends as the usual search leaves it, removed at the end of
// the frame, and the log says why.
TEST(FirstChest, NoPlaceWithinReachLeavesTheUsualSearch) {
  GameHarness game(true);
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  loadResources();
  ASSERT_TRUE(zn_test::loadBlockSprite(game.dir(), "slab", WIDTH, 14));
  ASSERT_TRUE(zn_test::loadBlockSprite(game.dir(), "side", 48, 4));
  struct Piece {
    const char *sprite;
    float x, y;
  };
  // The pocket left free is x 48 to 52, y 13 to 17: room for the 3 x 3 knight, not the 5 x 3 chest.
  const Piece pieces[] = {{"slab", 50, 6}, {"slab", 50, 24}, {"side", 24, 15}, {"side", 76, 15}};
  for (const Piece &piece : pieces)
    new Dummy("Collidable", zn::Vector(piece.x, piece.y), zn::Solidness::HARD);
  std::vector<zn::Object *> walls = game.objects("Collidable");
  ASSERT_EQ(walls.size(), 4u);
  for (std::size_t i = 0; i < walls.size(); i++)
    walls[i]->setSprite(pieces[i].sprite);
  SwordGuy *p_knight = new SwordGuy(50, 15);
  ASSERT_TRUE(
      zn::WorldManager::getInstance().getCollisions(p_knight, zn::Vector(50, 15)).isEmpty());
  Chest *p_chest = new Chest(*p_knight);
  EXPECT_TRUE(zn::WorldManager::getInstance().isMarkedForDelete(p_chest));
  game.step();
  EXPECT_EQ(onlyChest(game), nullptr);
  EXPECT_EQ(game.countLog("no free place within reach"), 1);
}
