#include <gtest/gtest.h>

#include <string>

#include "support/WorldTestSupport.h"
#include <zintar/core/EventRoutes.h>
#include <zintar/core/GameManager.h>
#include <zintar/display/InputManager.h>
#include <zintar/network/NetworkManager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/WorldManager.h>

namespace {

// Whether the manager holds the object in its interest list for the event name.
bool listed(const zn::Manager &manager, const std::string &event_name, const zn::Object *p_o) {
  for (int slot = 0; slot < manager.getEventCount(); slot++)
    if (manager.getEventName(slot) == event_name)
      return manager.getInterestList(slot).contains(p_o);
  return false;
}

// The first thing this process does with input is an object asking for keyboard events:
// the route must already be known, so the interest reaches the input manager (made by
// this very lookup) and not the world manager.
TEST(EventRoutes, KeyboardInterestBeforeTheInputManagerIsMadeReachesIt) {
  zn_test::WorldEnv env;
  zn::Object *p_o = new zn::Object;
  ASSERT_EQ(p_o->registerInterest("zn-keyboard"), 0);
  EXPECT_TRUE(listed(zn::InputManager::getInstance(), "zn-keyboard", p_o));
  EXPECT_FALSE(listed(zn::WorldManager::getInstance(), "zn-keyboard", p_o));
}

TEST(EventRoutes, EveryNameGoesToTheManagerThatDispatchesIt) {
  struct Case {
    const char *event_name;
    const zn::Manager &manager;
  };
  const Case cases[] = {
      {"zn-keyboard", zn::InputManager::getInstance()},
      {"zn-mouse", zn::InputManager::getInstance()},
      {"zn-step", zn::GameManager::getInstance()},
      {"zn-network", zn::NetworkManager::getInstance()},
      {"zn-keyboard-network", zn::NetworkManager::getInstance()},
      {"zn-mouse-network", zn::NetworkManager::getInstance()},
      {"zn-custom-network", zn::NetworkManager::getInstance()},
      // Everything else, the engine's own world events and the game's, is the world's.
      {"zn-collision", zn::WorldManager::getInstance()},
      {"zn-out", zn::WorldManager::getInstance()},
      {"zn-view", zn::WorldManager::getInstance()},
      {"zn-path", zn::WorldManager::getInstance()},
      {"coin", zn::WorldManager::getInstance()},
      {"", zn::WorldManager::getInstance()},
      {"ZN-KEYBOARD", zn::WorldManager::getInstance()},
      {"zn-keyboard ", zn::WorldManager::getInstance()},
  };
  for (const Case &c : cases)
    EXPECT_EQ(&zn::managerFor(c.event_name), &c.manager) << '"' << c.event_name << '"';
}

} // namespace
