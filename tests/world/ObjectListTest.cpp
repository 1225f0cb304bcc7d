#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/WorldTestSupport.h"
#include <zintar/world/ObjectList.h>
#include <zintar/world/ObjectListIterator.h>

using zn::Object;
using zn::ObjectList;
using zn::ObjectListIterator;
using zn_test::toVector;

namespace {

// Distinct addresses standing for objects; the list never looks behind them.
Object *item(int i) {
  static char cells[64];
  return reinterpret_cast<Object *>(&cells[i]);
}

ObjectList listOf(const std::vector<int> &items) {
  ObjectList list;
  for (int i : items)
    list.insert(item(i));
  return list;
}

std::vector<Object *> itemsOf(const std::vector<int> &items) {
  std::vector<Object *> out;
  for (int i : items)
    out.push_back(item(i));
  return out;
}

} // namespace

TEST(ObjectList, GrowsByDoublingAndKeepsOrder) {
  ObjectList list;
  EXPECT_EQ(list.getCount(), 0);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.getMaxCount(), 1);
  const std::vector<int> expected_max = {1, 2, 4, 4, 8};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(list.insert(item(i)), 0);
    EXPECT_EQ(list.getMaxCount(), expected_max[i]) << "after " << i + 1 << " inserts";
  }
  EXPECT_EQ(toVector(list), itemsOf({0, 1, 2, 3, 4}));
}

TEST(ObjectList, ManyInsertsKeepEveryItem) {
  ObjectList list;
  for (int i = 0; i < 1000; i++)
    ASSERT_EQ(list.insert(item(i % 64)), 0);
  EXPECT_EQ(list.getCount(), 1000);
  EXPECT_EQ(list.getMaxCount(), 1024);
  ObjectListIterator li(&list);
  for (int i = 0; !li.isDone(); li.next(), i++)
    ASSERT_EQ(li.currentObject(), item(i % 64)) << i;
}

TEST(ObjectList, InsertNullIsRefused) {
  ObjectList list = listOf({1});
  EXPECT_EQ(list.insert(nullptr), -1);
  EXPECT_EQ(toVector(list), itemsOf({1}));
}

TEST(ObjectList, RemoveCases) {
  struct Case {
    std::vector<int> start;
    int removed;
    int result;
    std::vector<int> after;
  };
  const Case cases[] = {
      {{}, 1, -1, {}},           // empty list
      {{1, 2}, 3, -1, {1, 2}},   // not in the list
      {{1, 2, 3}, 2, 0, {1, 3}}, // middle, order kept
      {{1, 2, 3}, 1, 0, {2, 3}}, // first
      {{1, 2, 3}, 3, 0, {1, 2}}, // last
      {{1, 2, 1}, 1, 0, {2, 1}}, // only the first occurrence
      {{4, 4}, 4, 0, {4}},       // a duplicate stays once
  };
  for (const Case &c : cases) {
    ObjectList list = listOf(c.start);
    const int max_before = list.getMaxCount();
    EXPECT_EQ(list.remove(item(c.removed)), c.result);
    EXPECT_EQ(toVector(list), itemsOf(c.after));
    EXPECT_EQ(list.getMaxCount(), max_before) << "the array never shrinks";
  }
}

TEST(ObjectList, ClearKeepsTheArray) {
  ObjectList list = listOf({1, 2, 3});
  list.clear();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.getMaxCount(), 4);
  EXPECT_EQ(list.insert(item(5)), 0);
  EXPECT_EQ(toVector(list), itemsOf({5}));
}

TEST(ObjectList, CopiesAreIndependent) {
  ObjectList original = listOf({1, 2, 3});
  ObjectList copy(original);
  EXPECT_EQ(copy.getMaxCount(), original.getMaxCount());
  copy.remove(item(2));
  original.insert(item(9));
  EXPECT_EQ(toVector(original), itemsOf({1, 2, 3, 9}));
  EXPECT_EQ(toVector(copy), itemsOf({1, 3}));

  ObjectList assigned = listOf({7});
  assigned = original;
  original.clear();
  EXPECT_EQ(toVector(assigned), itemsOf({1, 2, 3, 9}));
}

TEST(ObjectList, SelfAssignmentLeavesTheListAlone) {
  ObjectList list = listOf({1, 2, 3});
  ObjectList &same = list;
  list = same;
  EXPECT_EQ(toVector(list), itemsOf({1, 2, 3}));
  EXPECT_EQ(list.getMaxCount(), 4);
}

TEST(ObjectList, PlusAppendsTheOtherList) {
  const ObjectList a = listOf({1, 2});
  const ObjectList b = listOf({3, 1, 4});
  EXPECT_EQ(toVector(a + b), itemsOf({1, 2, 3, 1, 4}));
  EXPECT_EQ(toVector(a), itemsOf({1, 2}));
  EXPECT_EQ(toVector(ObjectList() + ObjectList()), itemsOf({}));
  EXPECT_EQ(toVector(ObjectList() + b), itemsOf({3, 1, 4}));
}

TEST(ObjectList, ContainsFindsOnlyMembers) {
  const ObjectList list = listOf({1, 2});
  EXPECT_TRUE(list.contains(item(2)));
  EXPECT_FALSE(list.contains(item(3)));
  EXPECT_FALSE(ObjectList().contains(item(1)));
}

TEST(ObjectListIterator, EmptyListIsDoneAtOnce) {
  const ObjectList list;
  ObjectListIterator li(&list);
  EXPECT_TRUE(li.isDone());
  EXPECT_EQ(li.currentObject(), nullptr);
  li.next();
  EXPECT_TRUE(li.isDone());
}

TEST(ObjectListIterator, FirstRestartsTheWalk) {
  const ObjectList list = listOf({1, 2});
  ObjectListIterator li(&list);
  li.next();
  EXPECT_EQ(li.currentObject(), item(2));
  li.next();
  EXPECT_TRUE(li.isDone());
  EXPECT_EQ(li.currentObject(), nullptr);
  li.first();
  EXPECT_EQ(li.currentObject(), item(1));
}

TEST(ObjectListIterator, ListShrinkingDuringTheWalkEndsItSafely) {
  ObjectList list = listOf({1, 2, 3, 4});
  ObjectListIterator li(&list);
  li.next();
  li.next(); // at index 2
  list.remove(item(1));
  list.remove(item(2));
  list.remove(item(3)); // count is now 1
  EXPECT_TRUE(li.isDone());
  EXPECT_EQ(li.currentObject(), nullptr);
  li.next(); // clamps to the new count
  EXPECT_TRUE(li.isDone());
  list.insert(item(5));
  // Clamped to 1, the walk resumes on the item appended after the shrink.
  EXPECT_EQ(li.currentObject(), item(5));
}

TEST(ObjectListIterator, ListGrowingDuringTheWalkIsReadAfresh) {
  ObjectList list = listOf({1});
  std::vector<Object *> seen;
  ObjectListIterator li(&list);
  for (li.first(); !li.isDone(); li.next()) {
    seen.push_back(li.currentObject());
    if (seen.size() < 3)
      list.insert(item(static_cast<int>(seen.size()) + 1));
  }
  EXPECT_EQ(seen, itemsOf({1, 2, 3}));
}

// Removals from either end or the middle, inserts that reuse the room freed at the front,
// copies and sums: the list always holds what a plain vector given the same steps holds.
TEST(ObjectList, RandomStepsMatchAPlainVector) {
  std::mt19937 rng(77);
  ObjectList list;
  std::vector<Object *> model;
  for (int step = 0; step < 5000; step++) {
    const int choice = static_cast<int>(rng() % 10);
    Object *p_o = item(static_cast<int>(rng() % 40));
    if (choice < 4) {
      ASSERT_EQ(list.insert(p_o), 0);
      model.push_back(p_o);
    } else if (choice < 6 && !model.empty()) {
      p_o = rng() % 2 ? model.front() : model.back(); // the ends, as a shut-down removes
      list.remove(p_o);
      model.erase(std::find(model.begin(), model.end(), p_o));
    } else if (choice < 9) {
      auto found = std::find(model.begin(), model.end(), p_o);
      EXPECT_EQ(list.remove(p_o), found == model.end() ? -1 : 0);
      if (found != model.end())
        model.erase(found);
    } else {
      ObjectList copy = list;
      ASSERT_EQ(toVector(copy), model);
      ASSERT_EQ(toVector(listOf({1}) + list).size(), model.size() + 1);
    }
    ASSERT_EQ(toVector(list), model) << "step " << step;
    ASSERT_EQ(list.contains(p_o), std::find(model.begin(), model.end(), p_o) != model.end());
  }
}

// Emptying a list from its front reuses the array instead of growing it.
TEST(ObjectList, RemovingFromTheFrontFreesRoomForInserts) {
  ObjectList list = listOf({1, 2, 3, 4});
  ASSERT_EQ(list.getMaxCount(), 4);
  list.remove(item(1));
  list.remove(item(2));
  list.insert(item(5));
  list.insert(item(6));
  EXPECT_EQ(list.getMaxCount(), 4);
  EXPECT_EQ(toVector(list), itemsOf({3, 4, 5, 6}));
}

// Assignment fills a list whose array has the source's size in place, and gives any other
// list an array of the source's size: either way the same items, order and max_count.
TEST(ObjectList, AssignmentCopiesItemsOrderAndSize) {
  struct Case {
    std::vector<int> target;
    std::vector<int> source;
    int removed_from_source_front; // leaves room at the source's front
  };
  const Case cases[] = {
      {{7, 8, 9}, {1, 2, 3, 4}, 0}, // same size (4): filled in place
      {{7, 8, 9}, {1, 2, 3, 4}, 2}, // same size, source's items start further in
      {{7}, {1, 2, 3, 4, 5}, 0},    // smaller target
      {{1, 2, 3, 4, 5}, {6, 7}, 0}, // larger target
      {{7, 8, 9}, {}, 0},           // empty source of another size
  };
  for (const Case &c : cases) {
    ObjectList source = listOf(c.source);
    std::vector<int> expected = c.source;
    for (int i = 0; i < c.removed_from_source_front; i++) {
      source.remove(item(expected.front()));
      expected.erase(expected.begin());
    }
    ObjectList target = listOf(c.target);
    target = source;
    EXPECT_EQ(toVector(target), itemsOf(expected));
    EXPECT_EQ(target.getMaxCount(), source.getMaxCount());
    source.insert(item(42));
    EXPECT_EQ(toVector(target), itemsOf(expected)) << "the copy is independent";
    target.insert(item(43));
    expected.push_back(43);
    EXPECT_EQ(toVector(target), itemsOf(expected));
  }
}

// Arrays of up to four slots live inside the list: growing, copying and assigning move the
// items between those slots and the heap without losing or mixing any.
TEST(ObjectList, ShortListsGrowCopyAndAssignLikeAnyOther) {
  ObjectList single;
  ASSERT_EQ(single.insert(item(1)), 0);
  ObjectList copy(single);
  ASSERT_EQ(copy.getMaxCount(), 1);
  ASSERT_EQ(single.insert(item(2)), 0);
  EXPECT_EQ(single.getMaxCount(), 2);
  EXPECT_EQ(toVector(single), itemsOf({1, 2}));
  for (int i = 3; i <= 5; i++)
    ASSERT_EQ(single.insert(item(i)), 0) << "the fifth item moves the items to the heap";
  EXPECT_EQ(single.getMaxCount(), 8);
  EXPECT_EQ(toVector(single), itemsOf({1, 2, 3, 4, 5}));
  single.remove(item(5));
  single.remove(item(4));
  single.remove(item(3));
  EXPECT_EQ(toVector(copy), itemsOf({1})) << "the copy keeps its own slot";

  ObjectList heap_list = listOf({5, 6, 7, 8, 10});
  heap_list = copy; // a heap array given up for the list's own slots
  EXPECT_EQ(heap_list.getMaxCount(), 1);
  EXPECT_EQ(toVector(heap_list), itemsOf({1}));
  copy.remove(item(1));
  copy.insert(item(3));
  EXPECT_EQ(toVector(heap_list), itemsOf({1})) << "assigned lists share no slot";
  EXPECT_EQ(toVector(copy), itemsOf({3}));

  ObjectList one = listOf({9});
  one = single; // the list's own slots given up for a heap array of eight
  EXPECT_EQ(one.getMaxCount(), 8);
  EXPECT_EQ(toVector(one), itemsOf({1, 2}));
  single = listOf({11, 12, 13});
  one = single; // and the heap array given up again
  single.insert(item(14));
  EXPECT_EQ(toVector(one), itemsOf({11, 12, 13}));
  EXPECT_EQ(toVector(single), itemsOf({11, 12, 13, 14}));
  std::vector<ObjectList> moved(3, copy); // lists copied as a container grows
  moved.resize(40, copy);
  for (const ObjectList &list : moved)
    EXPECT_EQ(toVector(list), itemsOf({3}));
}
