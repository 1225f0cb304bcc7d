// Which tiles of a picture differ from a kept reference frame, and which items must be
// drawn again there: a tile changes exactly when the sequence of items reaching it
// changes (an item moved, recoloured, added, removed or drawn in another order).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include <zintar/display/FrameDamage.h>

using namespace zn;

namespace {

// A picture of 10 x 4 tiles of 12 x 25 pixels, laid like cell backgrounds: a tenth of a
// cell left and a fifth down from the grid.
const int WIDTH = 120, HEIGHT = 100;
const float TILE_W = 12.0f, TILE_H = 25.0f, OFFSET_X = -1.2f, OFFSET_Y = 5.0f;

struct Item {
  PixelBox box;
  std::uint64_t fingerprint;
};

// The box of the background of cell (x, y), which fills exactly one tile.
PixelBox cellBox(float x, float y) {
  const float left = x * TILE_W + OFFSET_X, top = y * TILE_H + OFFSET_Y;
  return PixelBox{left, top, left + TILE_W, top + TILE_H};
}

void playFrame(FrameDamage &damage, const std::vector<Item> &items) {
  damage.beginFrame();
  for (const Item &item : items)
    damage.addItem(item.box, item.fingerprint);
  damage.endFrame();
}

// A row of cells 1..8 on grid row 1, each its own fingerprint.
std::vector<Item> baseFrame() {
  std::vector<Item> items;
  for (int x = 1; x <= 8; x++)
    items.push_back(Item{cellBox(static_cast<float>(x), 1), static_cast<std::uint64_t>(100 + x)});
  return items;
}

class FrameDamageFixture : public ::testing::Test {
protected:
  void SetUp() override {
    damage.reset(WIDTH, HEIGHT, TILE_W, TILE_H, OFFSET_X, OFFSET_Y);
    playFrame(damage, baseFrame());
    damage.keepAsReference();
  }
  FrameDamage damage;
};

TEST_F(FrameDamageFixture, WithoutAReferenceEveryTileChangesInOneRectangle) {
  FrameDamage fresh;
  fresh.reset(WIDTH, HEIGHT, TILE_W, TILE_H, OFFSET_X, OFFSET_Y);
  EXPECT_FALSE(fresh.hasReference());
  playFrame(fresh, baseFrame());
  EXPECT_EQ(fresh.getTiles(), fresh.getChangedTiles());
  // The tiles reach from (-1.2, -20) to past the picture: clipped to it, one rectangle.
  ASSERT_EQ(1u, fresh.getRects().size());
  const DamageRect &all = fresh.getRects()[0];
  EXPECT_FLOAT_EQ(0.0f, all.left);
  EXPECT_FLOAT_EQ(0.0f, all.top);
  EXPECT_FLOAT_EQ(static_cast<float>(WIDTH), all.width);
  EXPECT_FLOAT_EQ(static_cast<float>(HEIGHT), all.height);
  std::vector<std::size_t> items;
  fresh.itemsIn(0, items);
  EXPECT_EQ((std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}), items);
}

TEST_F(FrameDamageFixture, TheSameFrameChangesNothing) {
  playFrame(damage, baseFrame());
  EXPECT_EQ(0u, damage.getChangedTiles());
  EXPECT_TRUE(damage.getRects().empty());
  std::vector<std::size_t> items{99};
  damage.itemsInChangedTiles(items);
  EXPECT_TRUE(items.empty());
}

TEST_F(FrameDamageFixture, EachKindOfChangeMarksExactlyItsTiles) {
  struct Case {
    const char *name;
    std::vector<Item> frame;
    std::size_t changed_tiles;
  };
  std::vector<Item> recoloured = baseFrame();
  recoloured[3].fingerprint = 7;
  std::vector<Item> swapped = baseFrame();
  // Two items in one tile drawn in the other order: the later one shows.
  swapped.push_back(Item{cellBox(4, 1), 1});
  swapped.push_back(Item{cellBox(4, 1), 2});
  std::vector<Item> swapped_back = swapped;
  std::swap(swapped_back[8], swapped_back[9]);
  std::vector<Item> removed = baseFrame();
  removed.erase(removed.begin() + 5);
  std::vector<Item> added = baseFrame();
  added.push_back(Item{cellBox(2, 3), 9});
  std::vector<Item> between = baseFrame();
  // Half a cell right and down: four tiles.
  between.push_back(Item{cellBox(5.5f, 2.5f), 9});
  const Case cases[] = {
      {"recoloured", recoloured, 1}, {"removed", removed, 1}, {"added", added, 1},
      {"between cells", between, 4}, {"order", swapped, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    playFrame(damage, c.frame);
    EXPECT_EQ(c.changed_tiles, damage.getChangedTiles());
  }
  // Against a reference with the pair in one order, the other order changes its tile.
  playFrame(damage, swapped);
  damage.keepAsReference();
  playFrame(damage, swapped_back);
  EXPECT_EQ(1u, damage.getChangedTiles());
}

TEST_F(FrameDamageFixture, ChangesAreMeasuredAgainstTheReferenceNotTheLastFrame) {
  std::vector<Item> moved = baseFrame();
  moved.push_back(Item{cellBox(2, 3), 9});
  playFrame(damage, moved);
  EXPECT_EQ(1u, damage.getChangedTiles());
  // Back where the reference had nothing: the tile it left matches the reference again.
  moved.back().box = cellBox(3, 3);
  playFrame(damage, moved);
  EXPECT_EQ(1u, damage.getChangedTiles());
  ASSERT_EQ(1u, damage.getRects().size());
  EXPECT_FLOAT_EQ(3 * TILE_W + OFFSET_X, damage.getRects()[0].left);
  EXPECT_FLOAT_EQ(3 * TILE_H + OFFSET_Y, damage.getRects()[0].top);
}

TEST_F(FrameDamageFixture, ItemsReachingARectangleComeInDrawingOrderOnce) {
  std::vector<Item> frame = baseFrame();
  // A wide item over cells 3..5 of rows 1 and 2, drawn last, and one under it first.
  frame.insert(frame.begin(), Item{cellBox(4, 2), 5});
  PixelBox wide = cellBox(3, 1);
  wide.right += 2 * TILE_W;
  wide.bottom += TILE_H;
  frame.push_back(Item{wide, 6});
  playFrame(damage, frame);
  // Rows 1 and 2 change over columns 3..5: one rectangle of 3 x 2 tiles.
  EXPECT_EQ(6u, damage.getChangedTiles());
  ASSERT_EQ(1u, damage.getRects().size());
  EXPECT_FLOAT_EQ(3 * TILE_W, damage.getRects()[0].width);
  EXPECT_FLOAT_EQ(2 * TILE_H, damage.getRects()[0].height);
  std::vector<std::size_t> items;
  damage.itemsIn(0, items);
  // The first item, cells 3, 4 and 5 of row 1 (items 3..5), then the wide one.
  EXPECT_EQ((std::vector<std::size_t>{0, 3, 4, 5, 9}), items);
  damage.itemsInChangedTiles(items);
  EXPECT_EQ((std::vector<std::size_t>{0, 3, 4, 5, 9}), items);
}

TEST_F(FrameDamageFixture, AnItemEndingOnATileEdgeStopsThere) {
  std::vector<Item> frame = baseFrame();
  // Tiles 4 and 5 exactly, then a hair further.
  PixelBox edge{4 * TILE_W + OFFSET_X, 1 * TILE_H + OFFSET_Y, 6 * TILE_W + OFFSET_X,
                2 * TILE_H + OFFSET_Y};
  frame.push_back(Item{edge, 3});
  playFrame(damage, frame);
  EXPECT_EQ(2u, damage.getChangedTiles());
  frame.back().box.right += 0.01f;
  frame.back().box.bottom += 0.01f;
  playFrame(damage, frame);
  EXPECT_EQ(6u, damage.getChangedTiles());
}

TEST_F(FrameDamageFixture, ItemsOutsideThePictureOrNotNumbersChangeNothing) {
  std::vector<Item> frame = baseFrame();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  frame.push_back(Item{PixelBox{-50, -50, -10, -10}, 1});
  frame.push_back(Item{PixelBox{500, 10, 520, 30}, 2});
  frame.push_back(Item{PixelBox{nan, nan, nan, nan}, 3});
  frame.push_back(Item{PixelBox{30, 30, 20, 20}, 4}); // right of its left
  playFrame(damage, frame);
  EXPECT_EQ(0u, damage.getChangedTiles());
  // Odd sizes count as one pixel; nothing breaks.
  FrameDamage odd;
  odd.reset(0, -5, 0.0f, nan, nan, 1e30f);
  playFrame(odd, frame);
  EXPECT_EQ(odd.getTiles(), odd.getChangedTiles());
  EXPECT_EQ(1u, odd.getRects().size());
}

TEST_F(FrameDamageFixture, InvalidateForgetsTheReference) {
  damage.invalidate();
  EXPECT_FALSE(damage.hasReference());
  playFrame(damage, baseFrame());
  EXPECT_EQ(damage.getTiles(), damage.getChangedTiles());
}

} // namespace
