/*
 * Checks the shared table that gives each distinct interest name one number and counts its
 * holders. Objects registering names add holds, and unregistering or deleting them releases those
 * holds. A name is dropped from the table when its last hold goes, but it keeps its number while
 * idle. Releases of numbers nobody holds must change nothing. Objects keep their names in
 * registration order, and a copied object holds the names itself. namesOf reads an object's names
 * in order, and deliver sends a named event through the world manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/WorldTestSupport.h"
#include <zintar/core/Event.h>
#include <zintar/objects/InterestNames.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

using zn::InterestNames;
using zn::Object;
using zn_test::WorldEnv;

namespace {

// Reads indexes 0 to getEventCount()-1, so the result shows the order in which names were
// registered.
std::vector<std::string> namesOf(const Object &o) {
  std::vector<std::string> names;
  for (int i = 0; i < o.getEventCount(); i++)
    names.push_back(o.getEventName(i));
  return names;
}

int deliver(const std::string &name) {
  zn::Event event;
  event.setType(name);
  // Returns onEvent's result; the tests here expect 1 when exactly one object is interested in the
  // name.
  return zn::WorldManager::getInstance().onEvent(&event);
}

} // namespace

TEST(InterestNames, OneEntryPerNameForgottenWithItsLastHolder) {
  WorldEnv env;
  // Other tests in this process may still hold names, so every count here is compared with this
  // baseline.
  const int before = InterestNames::getCount();
  Object *p_a = new Object;
  Object *p_b = new Object;
  p_a->registerInterest("shared-name");
  p_b->registerInterest("shared-name");
  p_b->registerInterest("shared-name");
  // Three registrations from two objects of one name add a single entry.
  EXPECT_EQ(InterestNames::getCount(), before + 1);
  const int number = InterestNames::find("shared-name");
  ASSERT_GE(number, 0);
  EXPECT_EQ(InterestNames::nameOf(number), "shared-name");

  // p_a held the name once; p_b still holds it twice, so the name and its number stay.
  delete p_a;
  EXPECT_EQ(InterestNames::find("shared-name"), number) << "still held by the other object";
  p_b->unregisterInterest("shared-name");
  EXPECT_EQ(InterestNames::find("shared-name"), number) << "registered twice, let go once";
  delete p_b;
  // The last hold is gone, so the name can no longer be found and its number names nothing.
  EXPECT_EQ(InterestNames::find("shared-name"), -1);
  EXPECT_EQ(InterestNames::nameOf(number), "");
  EXPECT_EQ(InterestNames::getCount(), before);
}

TEST(InterestNames, NumbersNotHeldAreHarmless) {
  const int before = InterestNames::getCount();
  // A negative number and one far beyond any entry both go through release and nameOf without
  // effect.
  for (int number : {-1, 1 << 30}) {
    InterestNames::release(number);
    EXPECT_EQ(InterestNames::nameOf(number), "") << number;
  }
  const int number = InterestNames::hold("held-once");
  InterestNames::release(number);
  InterestNames::release(number); // one release too many must not free someone else's name
  const int other = InterestNames::hold("another");
  EXPECT_EQ(InterestNames::nameOf(other), "another");
  // Only "another" is counted, so the second release of "held-once" did not drop anybody else's
  // entry.
  EXPECT_EQ(InterestNames::getCount(), before + 1);
  InterestNames::release(other);
  EXPECT_EQ(InterestNames::getCount(), before);
}

// A name let go by its last holder stays idle: not found, but taken again under its old
// number. Only a few names stay idle, so names made up one after another reuse numbers.
TEST(InterestNames, IdleNamesComeBackAndMadeUpNamesDoNotPileUp) {
  const int before = InterestNames::getCount();
  const int number = InterestNames::hold("comes-back");
  InterestNames::release(number);
  EXPECT_EQ(InterestNames::find("comes-back"), -1);
  EXPECT_EQ(InterestNames::nameOf(number), "");
  EXPECT_EQ(InterestNames::getCount(), before);
  const int other = InterestNames::hold("taken-meanwhile");
  EXPECT_NE(other, number) << "an idle name keeps its number";
  // The idle name is held again under its old number, even though another name was taken
  // meanwhile.
  EXPECT_EQ(InterestNames::hold("comes-back"), number);
  EXPECT_EQ(InterestNames::find("comes-back"), number);
  EXPECT_EQ(InterestNames::getCount(), before + 2);
  InterestNames::release(number);
  InterestNames::release(other);

  int highest = 0;
  for (int i = 0; i < 1000; i++) {
    const int made_up = InterestNames::hold("made-up-" + std::to_string(i));
    highest = std::max(highest, made_up);
    InterestNames::release(made_up);
  }
  // With each made-up name released before the next is held, numbers are reused, so 1000 names
  // stay under number + 200.
  EXPECT_LT(highest, number + 200) << "a thousand names, one at a time, need few numbers";
  EXPECT_EQ(InterestNames::getCount(), before);
}

// The first few numbers live in the object and later ones out of it: registering and
// unregistering across that border keeps the order of registration.
TEST(InterestNames, OrderKeptAcrossTheNamesHeldInline) {
  // Each case lists the names registered, then the names unregistered, then the names expected to
  // remain in order.
  struct Case {
    const char *what;
    std::vector<std::string> registered;
    std::vector<std::string> unregistered;
    std::vector<std::string> left;
  };
  // Three names fit the inline part; the other cases cross the border in both directions, removing
  // from either part or from both.
  const std::vector<Case> cases = {
      {"all inline", {"a", "b", "c"}, {"b"}, {"a", "c"}},
      {"one beyond", {"a", "b", "c", "d", "e"}, {"a"}, {"b", "c", "d", "e"}},
      {"from both parts",
       {"a", "b", "c", "d", "e", "f", "g"},
       {"b", "f"},
       {"a", "c", "d", "e", "g"}},
      {"back inline then more", {"a", "b", "c", "d", "e", "f"}, {"e", "f", "a"}, {"b", "c", "d"}},
  };
  for (const Case &c : cases) {
    WorldEnv env;
    Object *p_o = new Object;
    for (const std::string &name : c.registered)
      ASSERT_EQ(p_o->registerInterest(name), 0) << c.what;
    for (const std::string &name : c.unregistered)
      ASSERT_EQ(p_o->unregisterInterest(name), 0) << c.what;
    EXPECT_EQ(namesOf(*p_o), c.left) << c.what;
    // A name added after the removals must go last, whichever part now holds it.
    ASSERT_EQ(p_o->registerInterest("z"), 0);
    std::vector<std::string> with_z = c.left;
    with_z.push_back("z");
    EXPECT_EQ(namesOf(*p_o), with_z) << c.what;
    // Every remaining name must still reach exactly this one object through the world manager.
    for (const std::string &name : c.left)
      EXPECT_EQ(deliver(name), 1) << c.what << " " << name;
    // Indexes outside [0, count) give no name.
    EXPECT_EQ(p_o->getEventName(p_o->getEventCount()), "") << c.what;
    EXPECT_EQ(p_o->getEventName(-1), "") << c.what;
  }
}

TEST(InterestNames, ACopyHoldsItsOwnNames) {
  WorldEnv env;
  Object *p_o = new Object;
  // Five names, so the copy takes over names beyond the inline part as well.
  const std::vector<std::string> names = {"copy-1", "copy-2", "copy-3", "copy-4", "copy-5"};
  for (const std::string &name : names)
    p_o->registerInterest(name);
  // The copy takes its own holds, so deleting the original leaves the copy's names registered.
  Object *p_copy = new Object(*p_o);
  EXPECT_EQ(namesOf(*p_copy), names);
  delete p_o;
  EXPECT_EQ(namesOf(*p_copy), names) << "the original let go of the names, the copy did not";
  EXPECT_EQ(p_copy->serialize("EVENTS,"),
            "event_count:5,event_name[0]:copy-1,event_name[1]:copy-2,event_name[2]:copy-3,"
            "event_name[3]:copy-4,event_name[4]:copy-5,");
  delete p_copy;
  // Once both objects are gone, no name is left in the table.
  for (const std::string &name : names)
    EXPECT_EQ(InterestNames::find(name), -1) << name;
}
