// Rooms and floors: the first room, the ten corridor layouts, re-seeding, and the room
// change when the knight leaves the world on the right.

#include "GameTestObjects.h"
#include "actors/SwordGuy.h"
#include "items/Chest.h"
#include "rooms/Collidable.h"
#include "rooms/MapPiece.h"
#include "rooms/RoomRegistry.h"
#include "screens/GameStart.h"
#include "support/CoreTestSupport.h"
#include "support/GameHarness.h"
#include <zintar/core/EventOut.h>
#include <zintar/core/GameManager.h>
#include <zintar/objects/Animation.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/Sprite.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using zn::Key;
using zn::KeyboardAction;
using zn_test::GameHarness;

namespace {

// A wall's id and its position cut to whole numbers; comparing field by field lets whole vectors
// of walls be checked with EXPECT_EQ, where order matters.
struct WallPlace {
  std::string id;
  int x;
  int y;
  bool operator==(const WallPlace &other) const {
    return id == other.id && x == other.x && y == other.y;
  }
};

// Lets gtest print a wall by id and position when a comparison fails.
std::ostream &operator<<(std::ostream &out, const WallPlace &wall) {
  return out << wall.id << " at (" << wall.x << ", " << wall.y << ")";
}

std::vector<WallPlace> wallsOf(const MapPiece *p_room) {
  std::vector<WallPlace> walls;
  for (const Collidable *p_wall : p_room->getWalls())
    walls.push_back({p_wall->getWallId(), static_cast<int>(p_wall->getPosition().getX()),
                     static_cast<int>(p_wall->getPosition().getY())});
  return walls;
}

// A seed after which the first rand() value is odd (or even).
unsigned seedWithParity(bool odd) {
  // Searches seeds 1, 2, 3 and so on until one gives a first draw of the wanted parity; the search
  // uses up draws, so the caller must seed again with the result.
  for (unsigned seed = 1;; seed++) {
    std::srand(seed);
    if ((std::rand() % 2 != 0) == odd)
      return seed;
  }
}

// Linear search over the objects by id.
bool hasId(const std::vector<zn::Object *> &objects, int id) {
  for (const zn::Object *p_object : objects)
    if (p_object->getId() == id)
      return true;
  return false;
}

// Every room, first or later, is a spectral Corridor at altitude 0 placed at the world's centre
// (50, 15).
void expectRoomSettings(const MapPiece *p_room) {
  EXPECT_EQ(p_room->getType(), "Corridor");
  EXPECT_EQ(p_room->getAltitude(), 0);
  EXPECT_EQ(p_room->getSolidness(), zn::Solidness::SPECTRAL);
  EXPECT_FLOAT_EQ(p_room->getPosition().getX(), 50);
  EXPECT_FLOAT_EQ(p_room->getPosition().getY(), 15);
}

} // namespace

// The first room comes from the default constructor: corridor-0, entry at the centre, three hard
// walls, and exactly those three Collidables in the world.
TEST(Rooms, FirstRoomHasItsThreeWallsAndTheCentreAsEntry) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  MapPiece *p_room = new MapPiece();
  expectRoomSettings(p_room);
  EXPECT_EQ(p_room->getMapName(), "corridor-0");
  EXPECT_EQ(p_room->getStartX(), 50);
  EXPECT_EQ(p_room->getStartY(), 15);
  // Order counts: the second and third walls share id 0B and differ only in y.
  const std::vector<WallPlace> expected = {{"0A", 11, 15}, {"0B", 50, 24}, {"0B", 50, 6}};
  EXPECT_EQ(wallsOf(p_room), expected);
  for (const Collidable *p_wall : p_room->getWalls()) {
    EXPECT_EQ(p_wall->getType(), "Collidable");
    EXPECT_EQ(p_wall->getSolidness(), zn::Solidness::HARD);
  }
  EXPECT_EQ(game.objects("Collidable").size(), 3u);
}

struct LayoutCase {
  int layout;
  int variant; // -1: none; 1: the next rand() is odd; 0: it is even
  std::string sprite;
  int start_y;
  std::vector<WallPlace> walls;
};

// Each layout number n uses the sprite corridor-(n+1), and every entry is at x 2. Layouts 4 and 8
// draw one rand() value. For layout 4 an odd value gives an entry at y 28 with the low_entry
// walls, and an even value gives y 5 with the high_entry walls. For layout 8 the walls are the
// same either way; only the entry row changes.
TEST(Rooms, EveryCorridorLayoutMatchesItsTable) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  // Shared walls: low_entry serves layout 4 odd and layout 6, high_entry serves layout 4 even and
  // layout 7, and corridor_3 serves layouts 2 and 9.
  const std::vector<WallPlace> low_entry = {{"5A", 50, 9}, {"5B", 50, 28}};
  const std::vector<WallPlace> high_entry = {{"5A", 50, 22}, {"5B", 50, 0}};
  const std::vector<WallPlace> corridor_3 = {
      {"3A", 50, 2}, {"3C", 15, 20}, {"3B", 72, 12}, {"3A", 50, 26}};
  const std::vector<WallPlace> corridor_9 = {
      {"6A", 50, 0}, {"9A", 65, 7}, {"9A", 65, 27}, {"6C", 6, 15}, {"6A", 50, 28}};
  const LayoutCase cases[] = {
      {0, -1, "corridor-1", 15, {{"0B", 50, 23}, {"0B", 50, 6}}},
      {1,
       -1,
       "corridor-2",
       21,
       {{"2A", 50, 2}, {"2B", 16, 11}, {"2C", 88, 11}, {"2D", 54, 20}, {"2E", 50, 27}}},
      {2, -1, "corridor-3", 8, corridor_3},
      {3,
       -1,
       "corridor-4",
       15,
       {{"4A", 50, 0},
        {"4C", 11, 6},
        {"4C", 11, 27},
        {"4B", 91, 6},
        {"4B", 91, 27},
        {"4D", 53, 14},
        {"4A", 50, 28}}},
      {4, 1, "corridor-5", 28, low_entry},
      {4, 0, "corridor-5", 5, high_entry},
      {5,
       -1,
       "corridor-6",
       15,
       {{"6A", 50, 0}, {"6B", 31, 7}, {"6B", 31, 27}, {"6C", 87, 15}, {"6A", 50, 28}}},
      {6, -1, "corridor-7", 28, low_entry},
      {7, -1, "corridor-8", 5, high_entry},
      {8, 1, "corridor-9", 28, corridor_9},
      {8, 0, "corridor-9", 5, corridor_9},
      {9, -1, "corridor-10", 8, corridor_3},
  };
  for (const LayoutCase &c : cases) {
    SCOPED_TRACE("layout " + std::to_string(c.layout) + " variant " + std::to_string(c.variant));
    // Seeding with the found seed makes the room's first rand() draw come out with the wanted
    // parity.
    if (c.variant >= 0)
      std::srand(seedWithParity(c.variant == 1));
    MapPiece *p_room = new MapPiece(c.layout);
    expectRoomSettings(p_room);
    EXPECT_EQ(p_room->getMapName(), c.sprite);
    // Unlike the first room's entry at x 50, every numbered layout enters at the left edge.
    EXPECT_EQ(p_room->getStartX(), 2);
    EXPECT_EQ(p_room->getStartY(), c.start_y);
    EXPECT_EQ(wallsOf(p_room), c.walls);
  }
}

// Every room re-seeds from the time of day before it draws: under a fake clock, rooms made
// in the same second are the same corridor, and over twenty seconds more than one comes up.
TEST(Rooms, RoomsMadeInTheSameSecondAreTheSame) {
  GameHarness game;
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  // The fake clock moves only when advanced, so both rooms in one pass of the loop see the same
  // second.
  zn_test::FakeTimeSource clock;
  std::set<std::string> corridors;
  for (int second = 0; second < 20; second++) {
    MapPiece *p_first = new MapPiece(RANDOM_ROOM);
    std::rand(); // draws in between do not matter: every room re-seeds
    MapPiece *p_second = new MapPiece(RANDOM_ROOM);
    EXPECT_EQ(p_first->getMapName(), p_second->getMapName());
    EXPECT_EQ(p_first->getStartY(), p_second->getStartY());
    EXPECT_EQ(wallsOf(p_first), wallsOf(p_second));
    corridors.insert(p_first->getMapName());
    // A new second gives a new seed, so over twenty seconds more than one corridor should come up.
    clock.advanceMilliseconds(1000);
  }
  EXPECT_GT(corridors.size(), 1u) << "every second made the same corridor";
}

TEST(Rooms, WallSpritesFollowTheirIds) {
  GameHarness game(true);
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  loadResources();
  // A known id gets the sprite labelled collidable-2C. An unknown id gets no sprite, yet it is
  // still a hard wall at the position given.
  Collidable *p_known = new Collidable("2C", 3, 4);
  Collidable *p_unknown = new Collidable("7Z", 5, 6);
  ASSERT_NE(p_known->getAnimation().getSprite(), nullptr);
  EXPECT_EQ(p_known->getAnimation().getSprite()->getLabel(), "collidable-2C");
  EXPECT_EQ(p_unknown->getAnimation().getSprite(), nullptr);
  EXPECT_EQ(p_unknown->getSolidness(), zn::Solidness::HARD);
  EXPECT_FLOAT_EQ(p_unknown->getPosition().getX(), 5);
  EXPECT_FLOAT_EQ(p_unknown->getPosition().getY(), 6);
  EXPECT_EQ(game.countLog("7Z"), 0) << "an unknown id is not even looked up";
}

// Play started through the start screen: the first room, the knight and a chest.
class RoomChangeTest : public ::testing::Test {
protected:
  GameHarness game;

  // The world is populated first; then P on the start screen starts play, which must create the
  // player.
  void SetUp() override {
    ASSERT_TRUE(game.started());
    game.stopAtEnd();
    populateWorld();
    game.frame(Key::P, KeyboardAction::KEY_PRESSED);
    ASSERT_NE(player(), nullptr);
  }

  // Null if the only Player object is missing or is not a SwordGuy, because dynamic_cast gives
  // nullptr on a mismatch.
  SwordGuy *player() const { return dynamic_cast<SwordGuy *>(game.only("Player")); }

  // Puts the knight just beyond the exit and tells it that it has left the world.
  void leaveRight(float x = 100) {
    player()->setPosition(zn::Vector(x, 15));
    zn::EventOut out;
    // The EventOut is handed straight to the knight rather than waiting for a step to produce it.
    player()->eventHandler(&out);
  }
};

TEST_F(RoomChangeTest, WalkingOutOnTheRightMakesTheNextRoom) {
  RoomRegistry &registry = RoomRegistry::getInstance();
  MapPiece *p_old_room = registry.currentRoom();
  ASSERT_NE(p_old_room, nullptr);
  const int old_room_id = p_old_room->getId();
  std::vector<int> old_wall_ids;
  for (const Collidable *p_wall : p_old_room->getWalls())
    old_wall_ids.push_back(p_wall->getId());
  ASSERT_EQ(objectsOfClass<Chest>(game).size(), 1u);
  const int old_chest_id = objectsOfClass<Chest>(game).front()->getId();

  // Start two columns short of the exit and hold D until the floor changes from 0. The frames++ <
  // 20 bound stops the loop if it never changes, and the next assertion then fails.
  player()->setPosition(zn::Vector(98, 15));
  int frames = 0;
  while (registry.getFloor() == 0 && frames++ < 20)
    game.frame(Key::D, KeyboardAction::KEY_DOWN);
  ASSERT_EQ(registry.getFloor(), 1);
  // One room change logs one floor line and one genNewRoom call, and the registry has now counted
  // two rooms.
  EXPECT_EQ(game.countLog("floor count 1"), 1);
  EXPECT_EQ(game.countLog("genNewRoom called"), 1);
  EXPECT_EQ(registry.getRoomCount(), 2);

  MapPiece *p_new_room = registry.currentRoom();
  ASSERT_NE(p_new_room, p_old_room);
  // The knight lands at the new room's entry: x 2 and the room's own start row.
  EXPECT_FLOAT_EQ(player()->getPosition().getX(), 2);
  EXPECT_FLOAT_EQ(player()->getPosition().getY(), p_new_room->getStartY());

  // The frame that changed the room has ended: the old room is gone with its walls.
  const std::vector<zn::Object *> rooms = game.objects("Corridor");
  // Only one Corridor is left, and it is not the old one.
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_NE(rooms.front()->getId(), old_room_id);
  const std::vector<zn::Object *> walls = game.objects("Collidable");
  EXPECT_EQ(walls.size(), p_new_room->getWalls().size());
  for (int id : old_wall_ids)
    EXPECT_FALSE(hasId(walls, id)) << "old wall " << id;
  EXPECT_FALSE(hasId(objectsOfClass<Chest>(game), old_chest_id)) << "the old room's chest is gone";

  // Walking on does not change the room again.
  game.steps(3);
  EXPECT_EQ(registry.getFloor(), 1);
}

TEST_F(RoomChangeTest, AChestMadeWithTheNewRoomStays) {
  // Whether a new room brings a chest depends on the second in which it is made; a fake
  // clock moves on a second between attempts.
  zn_test::FakeTimeSource clock;
  // Up to eight room changes, one per second of the fake clock, until one of them brings a chest.
  for (int attempt = 0; attempt < 8; attempt++) {
    const int floor_before = RoomRegistry::getInstance().getFloor();
    leaveRight();
    game.step();
    ASSERT_EQ(RoomRegistry::getInstance().getFloor(), floor_before + 1);
    const int room_id = RoomRegistry::getInstance().currentRoom()->getId();
    const std::vector<zn::Object *> chests = objectsOfClass<Chest>(game);
    ASSERT_LE(chests.size(), 1u) << "older chests leave with their rooms";
    // A chest whose id is above the new room's id is taken to be one made together with the new
    // room.
    if (chests.size() == 1 && chests.front()->getId() > room_id) {
      const int chest_id = chests.front()->getId();
      // Three more steps must not remove that chest.
      game.steps(3);
      EXPECT_TRUE(hasId(objectsOfClass<Chest>(game), chest_id));
      return;
    }
    clock.advanceMilliseconds(1000);
  }
  FAIL() << "no new room brought a chest in eight different seconds";
}

TEST_F(RoomChangeTest, LeavingAnywhereElseChangesNothing) {
  struct Exit {
    const char *where;
    float x;
    float y;
  };
  // Left, top and bottom lie outside the world. The right case at 99.5 stays short of the x 100
  // that leaveRight uses, so none of the four may change the room.
  const Exit exits[] = {
      {"left", -1, 15}, {"top", 50, -1}, {"bottom", 50, 31}, {"right", 99.5f, 15}};
  for (const Exit &exit : exits) {
    SCOPED_TRACE(exit.where);
    player()->setPosition(zn::Vector(exit.x, exit.y));
    zn::EventOut out;
    player()->eventHandler(&out);
    EXPECT_EQ(RoomRegistry::getInstance().getFloor(), 0);
    // The knight is not moved back to an entry; it stays where it left.
    EXPECT_FLOAT_EQ(player()->getPosition().getX(), exit.x);
  }
  // Walking out through the top leaves the knight outside; it may walk back in.
  player()->setPosition(zn::Vector(50, 0));
  game.steps(2);
  game.frame(Key::W, KeyboardAction::KEY_DOWN);
  EXPECT_FLOAT_EQ(player()->getPosition().getY(), -1);
  game.steps(1);
  game.frame(Key::S, KeyboardAction::KEY_DOWN);
  EXPECT_FLOAT_EQ(player()->getPosition().getY(), 0);
  EXPECT_EQ(RoomRegistry::getInstance().getFloor(), 0);
  EXPECT_EQ(game.countLog("floor count"), 0);
}

TEST(Rooms, ANarrowWorldHasNoExit) {
  // With a world only 90 characters wide, walking right from x 89 takes the knight past x 90, yet
  // the floor stays 0.
  GameHarness game(false, "window_horizontal_chars:90,");
  ASSERT_TRUE(game.started());
  game.stopAtEnd();
  populateWorld();
  game.frame(Key::P, KeyboardAction::KEY_PRESSED);
  zn::Object *p_player = game.only("Player");
  ASSERT_NE(p_player, nullptr);
  p_player->setPosition(zn::Vector(89, 20));
  for (int frame = 0; frame < 8; frame++)
    game.frame(Key::D, KeyboardAction::KEY_DOWN);
  EXPECT_GT(p_player->getPosition().getX(), 90);
  EXPECT_EQ(RoomRegistry::getInstance().getFloor(), 0);
}
