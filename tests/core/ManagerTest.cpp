/*
 * Tests the event-dispatching base manager through a small subclass and recorder objects that note
 * each event handed to them. Interest is kept in numbered slots, one per event name up to
 * zn::MAX_EVENTS, each holding a list of objects. The tests cover the slot limit, closing up
 * emptied slots, delivery counts, skipping inactive objects, and handlers that change the lists or
 * send events while a delivery is under way. The fixture starts the log and world managers first.
 * logText shuts the log down before reading it, so it must be the last logging step in a test.
 */
#include <functional>
#include <gtest/gtest.h>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/Event.h>
#include <zintar/core/EventCollision.h>
#include <zintar/core/EventOut.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Manager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

namespace {

// A manager that dispatches every name but "refused".
class AnyEventManager : public zn::Manager {
public:
  // The type set here is the name the manager's log messages use, as in
  // "Manager(AnyEventManager)".
  AnyEventManager() { setType("AnyEventManager"); }
  // registerInterest and onEvent both consult this check: a refused name is neither registered nor
  // delivered.
  bool isValid(std::string name) const override { return name != "refused"; }
};

// Records the events it is sent and runs an optional action on each.
class Recorder : public zn::Object {
public:
  // Returns 1 for each event; the action runs inside delivery, so it may call back into the
  // manager.
  int eventHandler(const zn::Event *p_e) override {
    received.push_back(p_e->getType());
    if (action)
      action();
    return 1;
  }
  std::vector<std::string> received;
  std::function<void()> action;
};

// Builds a plain event carrying only the given type name.
zn::Event eventOf(const std::string &type) {
  zn::Event e;
  e.setType(type);
  return e;
}

// Collects a list in iteration order so slot contents can be compared with vectors.
std::vector<zn::Object *> itemsOf(const zn::ObjectList &list) {
  std::vector<zn::Object *> items;
  zn::ObjectListIterator li(&list);
  for (li.first(); !li.isDone(); li.next())
    items.push_back(li.currentObject());
  return items;
}

class ManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = zn_test::useTempLogAndConfig();
    ASSERT_EQ(zn::LogManager::getInstance().startUp(), 0);
    // Objects join the world, whose index must accept their state changes.
    ASSERT_EQ(zn::WorldManager::getInstance().startUp(), 0);
  }
  void TearDown() override {
    // Recorders are deleted only after the test body, so lists walked during a test never point at
    // freed objects.
    for (Recorder *p_r : owned)
      delete p_r;
  }
  Recorder *make() {
    // The fixture owns each recorder and deletes it in TearDown.
    owned.push_back(new Recorder);
    return owned.back();
  }
  std::string logText() {
    zn::LogManager::getInstance().shutDown();
    return zn_test::readFile(dir + "/test.log");
  }

  std::string dir;
  AnyEventManager manager;
  std::vector<Recorder *> owned;
};

TEST_F(ManagerTest, NewManagerHasNoSlotsAndIsStopped) {
  EXPECT_EQ(manager.getType(), "AnyEventManager");
  EXPECT_EQ(manager.getEventCount(), 0);
  EXPECT_FALSE(manager.isStarted());
  EXPECT_EQ(manager.startUp(), 0);
  EXPECT_TRUE(manager.isStarted());
  manager.shutDown();
  EXPECT_FALSE(manager.isStarted());
}

// The test expects zn::MAX_EVENTS to be 100: every name up to it takes a slot, and the 101st is
// refused with the count unchanged.
TEST_F(ManagerTest, HundredNamesFitAndTheNextDoesNot) {
  Recorder *p_a = make();
  for (int i = 0; i < zn::MAX_EVENTS; i++)
    ASSERT_EQ(manager.registerInterest(p_a, "event" + std::to_string(i)), 0) << i;
  EXPECT_EQ(manager.getEventCount(), 100);
  EXPECT_EQ(manager.registerInterest(p_a, "one-too-many"), -1);
  EXPECT_EQ(manager.getEventCount(), 100);

  Recorder *p_b = make();
  // With every slot taken, a name already present still accepts more objects; slot 99 now holds
  // two.
  EXPECT_EQ(manager.registerInterest(p_b, "event99"), 0);
  EXPECT_EQ(manager.getInterestList(99).getCount(), 2);
  const zn::Event e = eventOf("one-too-many");
  // The refused name has no slot, so nobody receives it.
  EXPECT_EQ(manager.onEvent(&e), 0);
  EXPECT_TRUE(p_a->received.empty());
}

TEST_F(ManagerTest, EmptiedSlotIsClosedUpInOrder) {
  Recorder *p_a = make();
  Recorder *p_b = make();
  Recorder *p_c = make();
  ASSERT_EQ(manager.registerInterest(p_a, "first"), 0);
  ASSERT_EQ(manager.registerInterest(p_b, "second"), 0);
  ASSERT_EQ(manager.registerInterest(p_c, "third"), 0);
  ASSERT_EQ(manager.registerInterest(p_a, "third"), 0);

  // Emptying slot 0 moves "second" to 0 and "third" to 1, keeping both their order and their
  // object order (p_c before p_a).
  EXPECT_EQ(manager.unregisterInterest(p_a, "first"), 0);
  ASSERT_EQ(manager.getEventCount(), 2);
  EXPECT_EQ(manager.getEventName(0), "second");
  EXPECT_EQ(manager.getEventName(1), "third");
  EXPECT_EQ(itemsOf(manager.getInterestList(0)), std::vector<zn::Object *>{p_b});
  EXPECT_EQ(itemsOf(manager.getInterestList(1)), (std::vector<zn::Object *>{p_c, p_a}));

  // Delivery follows the moved slots.
  const zn::Event third = eventOf("third");
  EXPECT_EQ(manager.onEvent(&third), 2);
  const zn::Event first = eventOf("first");
  EXPECT_EQ(manager.onEvent(&first), 0);

  // A name registered afresh takes the next free slot.
  ASSERT_EQ(manager.registerInterest(p_b, "fourth"), 0);
  // The count is 2 after the removal, so the new name takes slot 2.
  EXPECT_EQ(manager.getEventName(2), "fourth");
}

TEST_F(ManagerTest, MiddleSlotRemovalKeepsLaterSlotsWorking) {
  Recorder *p_a = make();
  ASSERT_EQ(manager.registerInterest(p_a, "x"), 0);
  ASSERT_EQ(manager.registerInterest(p_a, "y"), 0);
  ASSERT_EQ(manager.registerInterest(p_a, "z"), 0);
  // Removing the middle slot first, then the last, then the first, must leave the count at 0 and a
  // fresh name in slot 0.
  ASSERT_EQ(manager.unregisterInterest(p_a, "y"), 0);
  ASSERT_EQ(manager.unregisterInterest(p_a, "z"), 0);
  ASSERT_EQ(manager.unregisterInterest(p_a, "x"), 0);
  EXPECT_EQ(manager.getEventCount(), 0);
  ASSERT_EQ(manager.registerInterest(p_a, "z"), 0);
  EXPECT_EQ(manager.getEventName(0), "z");
  EXPECT_EQ(manager.getInterestList(0).getCount(), 1);
}

TEST_F(ManagerTest, UnregisterFailures) {
  Recorder *p_a = make();
  Recorder *p_b = make();
  // An unknown name fails, as does an object missing from a known name's list; neither changes the
  // slots.
  EXPECT_EQ(manager.unregisterInterest(p_a, "nothing"), -1);
  ASSERT_EQ(manager.registerInterest(p_a, "x"), 0);
  EXPECT_EQ(manager.unregisterInterest(p_b, "x"), -1);
  EXPECT_EQ(manager.getEventCount(), 1);
  EXPECT_EQ(manager.getInterestList(0).getCount(), 1);
}

TEST_F(ManagerTest, RefusedNameIsNotRegisteredAndIsLogged) {
  Recorder *p_a = make();
  EXPECT_EQ(manager.registerInterest(p_a, "refused"), -1);
  EXPECT_EQ(manager.getEventCount(), 0);
  // The refusal is logged with the manager's type and the quoted name.
  EXPECT_NE(logText().find("Manager(AnyEventManager)::registerInterest(): Event 'refused' not "
                           "valid for this Manager"),
            std::string::npos);
}

TEST_F(ManagerTest, UndefinedEventReachesNobody) {
  Recorder *p_a = make();
  // UNDEFINED_EVENT can be registered, yet an event of that type or a null event reaches no one.
  ASSERT_EQ(manager.registerInterest(p_a, zn::UNDEFINED_EVENT), 0);
  const zn::Event undefined;
  EXPECT_EQ(undefined.getType(), "zn-undefined");
  EXPECT_EQ(manager.onEvent(&undefined), 0);
  EXPECT_EQ(manager.onEvent(nullptr), 0);
  EXPECT_TRUE(p_a->received.empty());
}

TEST_F(ManagerTest, InvalidEventReachesNobody) {
  const zn::Event refused = eventOf("refused");
  EXPECT_EQ(manager.onEvent(&refused), 0);
  // A step event with count 3, used below with the game manager.
  const zn::EventStep step(3);
  // The game manager dispatches nothing but step events.
  zn::GameManager &game_manager = zn::GameManager::getInstance();
  Recorder *p_a = make();
  ASSERT_EQ(game_manager.registerInterest(p_a, zn::STEP_EVENT), 0);
  // The game manager refuses any name but the step event.
  EXPECT_EQ(game_manager.registerInterest(p_a, "coin"), -1);
  const zn::EventOut out;
  EXPECT_EQ(game_manager.onEvent(&out), 0);
  EXPECT_EQ(game_manager.onEvent(&step), 1);
  EXPECT_EQ(p_a->received, std::vector<std::string>{"zn-step"});
  // Unregistered so the shared game manager keeps no pointer to a recorder deleted in TearDown.
  EXPECT_EQ(game_manager.unregisterInterest(p_a, zn::STEP_EVENT), 0);
}

TEST_F(ManagerTest, TwiceRegisteredObjectReceivesTwice) {
  Recorder *p_a = make();
  ASSERT_EQ(manager.registerInterest(p_a, "x"), 0);
  ASSERT_EQ(manager.registerInterest(p_a, "x"), 0);
  const zn::Event x = eventOf("x");
  // Each registration is a separate entry, so one event is delivered twice and counted twice.
  EXPECT_EQ(manager.onEvent(&x), 2);
  EXPECT_EQ(p_a->received.size(), 2u);
  // Unregistering removes one entry, leaving one delivery.
  ASSERT_EQ(manager.unregisterInterest(p_a, "x"), 0);
  EXPECT_EQ(manager.onEvent(&x), 1);
  EXPECT_EQ(p_a->received.size(), 3u);
}

TEST_F(ManagerTest, InactiveObjectsSkippedAndNotCounted) {
  Recorder *p_a = make();
  Recorder *p_b = make();
  ASSERT_EQ(manager.registerInterest(p_a, "x"), 0);
  ASSERT_EQ(manager.registerInterest(p_b, "x"), 0);
  p_a->setActive(false);
  const zn::Event x = eventOf("x");
  // Inactive objects are neither called nor counted; setting the object active again restores
  // delivery.
  EXPECT_EQ(manager.onEvent(&x), 1);
  EXPECT_TRUE(p_a->received.empty());
  EXPECT_EQ(p_b->received.size(), 1u);
  p_a->setActive(true);
  EXPECT_EQ(manager.onEvent(&x), 2);
  EXPECT_EQ(p_a->received.size(), 1u);
}

TEST_F(ManagerTest, HandlersChangingTheListAffectLaterEventsOnly) {
  Recorder *p_first = make();
  Recorder *p_second = make();
  Recorder *p_third = make();
  Recorder *p_newcomer = make();
  ASSERT_EQ(manager.registerInterest(p_first, "x"), 0);
  ASSERT_EQ(manager.registerInterest(p_second, "x"), 0);
  ASSERT_EQ(manager.registerInterest(p_third, "x"), 0);
  // The first event reaches p_first, skips p_second, which is now inactive, and still reaches
  // p_third, giving 2. The second reaches p_first and p_newcomer, since p_third is gone and
  // p_second is still inactive, giving 2 again.
  p_first->action = [&] {
    p_second->setActive(false);                // reached later in this walk: skipped
    manager.unregisterInterest(p_third, "x");  // still in the copy being walked
    manager.registerInterest(p_newcomer, "x"); // joins from the next event on
    // Cleared so the second event does not register the newcomer a second time.
    p_first->action = nullptr;
  };

  const zn::Event x = eventOf("x");
  EXPECT_EQ(manager.onEvent(&x), 2);
  EXPECT_EQ(p_first->received.size(), 1u);
  EXPECT_TRUE(p_second->received.empty());
  EXPECT_EQ(p_third->received.size(), 1u);
  EXPECT_TRUE(p_newcomer->received.empty());

  EXPECT_EQ(manager.onEvent(&x), 2);
  EXPECT_EQ(p_third->received.size(), 1u);
  EXPECT_EQ(p_newcomer->received.size(), 1u);
}

TEST_F(ManagerTest, HandlerMaySendAnotherEventThroughTheSameManager) {
  Recorder *p_coin = make();
  Recorder *p_life = make();
  Recorder *p_coin_too = make();
  ASSERT_EQ(manager.registerInterest(p_coin, "coin"), 0);
  ASSERT_EQ(manager.registerInterest(p_life, "life"), 0);
  ASSERT_EQ(manager.registerInterest(p_coin_too, "coin"), 0);
  int nested_count = -1;
  p_coin->action = [&] {
    const zn::Event life = eventOf("life");
    nested_count = manager.onEvent(&life);
  };
  const zn::Event coin = eventOf("coin");
  // The outer count covers only the two coin receivers; the nested delivery returns its own count
  // of 1.
  EXPECT_EQ(manager.onEvent(&coin), 2);
  EXPECT_EQ(nested_count, 1);
  EXPECT_EQ(p_life->received, std::vector<std::string>{"life"});
  EXPECT_EQ(p_coin_too->received, std::vector<std::string>{"coin"});
}

TEST_F(ManagerTest, OnlyTheSlotOfTheEventNameIsWalked) {
  Recorder *p_a = make();
  Recorder *p_b = make();
  ASSERT_EQ(manager.registerInterest(p_a, "coin"), 0);
  ASSERT_EQ(manager.registerInterest(p_b, "loot"), 0);
  const zn::Event loot = eventOf("loot");
  EXPECT_EQ(manager.onEvent(&loot), 1);
  EXPECT_TRUE(p_a->received.empty());
  EXPECT_EQ(p_b->received, std::vector<std::string>{"loot"});
}

TEST_F(ManagerTest, StartAndStopTwiceWarnAtLevelOne) {
  // The repeated start and stop warnings appear only with the log level at 1 or above.
  zn::LogManager::getInstance().setLogLevel(1);
  manager.startUp();
  manager.startUp();
  manager.shutDown();
  manager.shutDown();
  const std::string text = logText();
  EXPECT_NE(text.find("Manager::startUp(): Warning! AnyEventManager already started."),
            std::string::npos);
  EXPECT_NE(text.find("Manager::shutDown(): Warning! AnyEventManager not started."),
            std::string::npos);
}

TEST_F(ManagerTest, WorldManagerRefusesStepEventsWithBothMessages) {
  Recorder *p_a = make();
  EXPECT_EQ(zn::WorldManager::getInstance().registerInterest(p_a, zn::STEP_EVENT), -1);
  const std::string text = logText();
  const auto handled = text.find("WorldManager::isValid(): Event zn-step handled automatically.");
  const auto refused = text.find(
      "Manager(WorldManager)::registerInterest(): Event 'zn-step' not valid for this Manager");
  ASSERT_NE(handled, std::string::npos) << text;
  ASSERT_NE(refused, std::string::npos) << text;
  // WorldManager's own reason is logged before the base manager's refusal, which places its
  // isValid check ahead of that message.
  EXPECT_LT(handled, refused);
}

TEST(EngineEvents, TypesAndFields) {
  EXPECT_EQ(zn::EventStep(7).getType(), "zn-step");
  EXPECT_EQ(zn::EventStep(7).getStepCount(), 7);
  EXPECT_EQ(zn::EventOut().getType(), "zn-out");
  // These pointers are only stored and compared, never dereferenced.
  zn::Object *p_a = reinterpret_cast<zn::Object *>(0x10);
  zn::Object *p_b = reinterpret_cast<zn::Object *>(0x20);
  const zn::EventCollision collision(p_a, p_b, zn::Vector(3, 4));
  EXPECT_EQ(collision.getType(), "zn-collision");
  EXPECT_EQ(collision.getObject1(), p_a);
  EXPECT_EQ(collision.getObject2(), p_b);
  EXPECT_EQ(collision.getPosition(), zn::Vector(3, 4));
}

} // namespace
