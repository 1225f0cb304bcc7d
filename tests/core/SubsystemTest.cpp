// What a subsystem registered with the game manager gets: its place in the start-up and
// shut-down order, its hooks in the frame, its event routes, and the refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/Clock.h>
#include <zintar/core/Config.h>
#include <zintar/core/EventRoutes.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Subsystem.h>
#include <zintar/objects/Object.h>
#include <zintar/world/WorldManager.h>

using zn::GameManager;
using zn::Subsystem;

namespace {

// What the probe's hooks and the step object saw, in order.
std::vector<std::string> trace;
// The spare time, in microseconds, handed to the probe's hook in each frame.
std::vector<long int> spare_times;
// Globals let each test steer the probe's hooks and see what they recorded.
bool probe_wanted = true;
bool probe_fails = false;
std::string probe_cause;

// A manager whose start-up fails whenever probe_fails is set, and which accepts only the event
// name "probe-event".
class ProbeManager : public zn::Manager {
public:
  ProbeManager() { setType("ProbeManager"); }
  int startUp() override { return probe_fails ? -1 : Manager::startUp(); }
  bool isValid(std::string event_name) const override { return event_name == "probe-event"; }
};

zn::Manager &probeManager() {
  static ProbeManager instance;
  return instance;
}
// A second, separate instance, so a subsystem can be given a manager other than the probe's.
zn::Manager &otherProbeManager() {
  static ProbeManager instance;
  return instance;
}

// Builds a complete subsystem: every hook appends to trace, so a test can check which hooks ran
// and in what order.
Subsystem probe() {
  Subsystem subsystem;
  subsystem.name = "probe manager";
  subsystem.manager = probeManager;
  subsystem.wanted = [] { return probe_wanted; };
  subsystem.start_up_error = [] { return probe_cause; };
  subsystem.after_start_up = [] { trace.push_back("after start-up"); };
  subsystem.before_step = [] { trace.push_back("before step"); };
  subsystem.after_step = [](const zn::Clock &, int frame_time) {
    trace.push_back("after step " + std::to_string(frame_time));
  };
  subsystem.use_spare_time = [](long int spare_us) {
    trace.push_back("spare time");
    spare_times.push_back(spare_us);
  };
  subsystem.event_names = {"probe-event"};
  subsystem.takes_other_events = true; // the world, registered first, keeps them
  return subsystem;
}

// Does 10 ms of work on the fake clock in each step and ends the run after step 1.
class Stepper : public zn::Object {
public:
  // Holds the fake by reference, so the fake must outlive the Stepper.
  explicit Stepper(zn_test::FakeTimeSource &time_source) : time(time_source) {
    registerInterest(zn::STEP_EVENT);
  }
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::STEP_EVENT)
      return 0;
    trace.push_back("step");
    // The step's work moves the fake clock, which is how the spare time the probe gets becomes
    // measurable.
    time.advanceMilliseconds(10);
    // Ends the game in step 1, so a run has exactly two steps, 0 and 1.
    if (dynamic_cast<const zn::EventStep *>(p_e)->getStepCount() >= 1)
      GameManager::getInstance().setGameOver(true);
    return 1;
  }
  zn_test::FakeTimeSource &time;
};

class SubsystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = zn_test::useTempLogAndConfig();
    zn_test::useWaveAudio(dir);
    // The traces are globals shared by every test, so they are cleared before each one.
    trace.clear();
    spare_times.clear();
  }
  // Starts the engine in the memory backend (no window needed).
  int startEngine() {
    // Configuration is reset and the memory backend is written to the settings file before the
    // game manager starts up.
    zn::Config::getInstance().reset();
    zn_test::writeFile(dir + "/zn-config.txt", "display_backend:memory\n");
    zn::LogManager::getInstance().setFlush(true);
    zn::LogManager::getInstance().setLogLevel(1);
    return GameManager::getInstance().startUp();
  }
  std::string logText() const { return zn_test::readFile(dir + "/test.log"); }

  std::string dir;
};

TEST_F(SubsystemTest, RefusesOneWithoutManagerOrNameOrWithANameTaken) {
  ASSERT_EQ(zn::LogManager::getInstance().startUp(), 0);
  zn::LogManager::getInstance().setFlush(true);
  struct Case {
    const char *what;
    Subsystem subsystem;
    const char *fault;
  };
  Subsystem no_manager = probe();
  // Without a manager the subsystem is refused.
  no_manager.manager = nullptr;
  Subsystem no_name = probe();
  no_name.name = "";
  Subsystem same_name = probe();
  // A separate manager, so this case fails only on the name, which the world manager already
  // holds.
  same_name.manager = otherProbeManager;
  same_name.name = "world manager";
  const Case cases[] = {
      {"no manager", no_manager, "it has no manager or no name"},
      {"no name", no_name, "it has no manager or no name"},
      {"a name taken", same_name, "its name is taken"},
  };
  GameManager &game_manager = GameManager::getInstance();
  // The count from before is kept so the test can show the three refused ones were never added.
  const std::size_t before = game_manager.getSubsystems().size();
  for (const Case &c : cases) {
    EXPECT_EQ(game_manager.addSubsystem(c.subsystem), -1) << c.what;
    EXPECT_NE(logText().find("Subsystem '" + c.subsystem.name + "' refused: " + c.fault),
              std::string::npos)
        << c.what << "\n"
        << logText();
  }
  EXPECT_EQ(game_manager.getSubsystems().size(), before);
  EXPECT_EQ(game_manager.addSubsystem(probe()), 0);
  EXPECT_EQ(game_manager.getSubsystems().size(), before + 1);
  EXPECT_EQ(game_manager.getSubsystems().back().name, "probe manager");
}

TEST_F(SubsystemTest, StartsLastStopsFirstAndRunsItsHooksAroundTheStep) {
  zn_test::FakeTimeSource time;
  ASSERT_EQ(GameManager::getInstance().addSubsystem(probe()), 0);
  ASSERT_EQ(startEngine(), 0);
  EXPECT_TRUE(probeManager().isStarted());
  // Too late for another: it would run unstarted.
  Subsystem late = probe();
  late.name = "late manager";
  late.manager = otherProbeManager;
  // The engine is running already, so a subsystem added now is refused.
  EXPECT_EQ(GameManager::getInstance().addSubsystem(late), -1);
  EXPECT_NE(logText().find("Subsystem 'late manager' refused: the engine is started already"),
            std::string::npos);
  // Only the after-start-up hook has run so far, and it ran once.
  EXPECT_EQ(trace, std::vector<std::string>{"after start-up"});
  trace.clear();

  Stepper *p_stepper = new Stepper(time);
  GameManager::getInstance().run();
  // In each frame: the hook before the step, the step itself, the hook after it with the frame
  // time, then the spare-time hook. The two steps make two such frames.
  const std::vector<std::string> frame = {"before step", "step", "after step 33", "spare time"};
  std::vector<std::string> two_frames = frame;
  two_frames.insert(two_frames.end(), frame.begin(), frame.end());
  EXPECT_EQ(trace, two_frames);
  // The first frame: 33 ms, of which the step took 10 (nothing else moves the fake clock).
  ASSERT_FALSE(spare_times.empty());
  // 33 ms is 33000 µs; the step's 10 ms leaves 23000 µs of spare time.
  EXPECT_EQ(spare_times[0], 23000);
  delete p_stepper;

  GameManager::getInstance().shutDown();
  EXPECT_FALSE(probeManager().isStarted());
  const std::string text = logText();
  const auto path_started = text.find("Path manager started.");
  const auto probe_started = text.find("Probe manager started.");
  const auto probe_stopped = text.find("Probe manager stopped");
  const auto path_stopped = text.find("Path manager stopped");
  ASSERT_NE(path_started, std::string::npos) << text;
  // The probe starts after the path manager and stops before it: registered last, it starts last
  // and stops first.
  EXPECT_LT(path_started, probe_started) << text;
  EXPECT_LT(probe_started, probe_stopped) << text;
  EXPECT_LT(probe_stopped, path_stopped) << text;
  EXPECT_EQ(path_stopped == std::string::npos, false) << text;
}

TEST_F(SubsystemTest, OneTheSettingsDoNotAskForIsLeftAlone) {
  zn_test::FakeTimeSource time;
  // Not wanted: it is never started, no hook runs, and it writes nothing to the log. Only the
  // stepper's two steps are traced.
  probe_wanted = false;
  ASSERT_EQ(GameManager::getInstance().addSubsystem(probe()), 0);
  ASSERT_EQ(startEngine(), 0);
  Stepper *p_stepper = new Stepper(time);
  GameManager::getInstance().run();
  delete p_stepper;
  GameManager::getInstance().shutDown();
  EXPECT_EQ(trace, (std::vector<std::string>{"step", "step"}));
  EXPECT_EQ(logText().find("Probe manager"), std::string::npos) << logText();
}

TEST_F(SubsystemTest, AFailedStartUpGivesItsOwnCauseOrTheGenericOne) {
  struct Case {
    const char *own_cause;
    const char *expected;
  };
  // With an empty cause of its own, the error is a generic one built from the subsystem's name.
  const Case cases[] = {{"", "the probe manager did not start"},
                        {"no probe attached", "no probe attached"}};
  probe_fails = true;
  ASSERT_EQ(GameManager::getInstance().addSubsystem(probe()), 0);
  for (const Case &c : cases) {
    probe_cause = c.own_cause;
    EXPECT_EQ(startEngine(), -1);
    EXPECT_EQ(GameManager::getInstance().getStartUpError(), c.expected);
    EXPECT_NE(logText().find("Error starting probe manager!"), std::string::npos);
    // A failed start-up runs no after-start-up hook, so the trace stays empty.
    EXPECT_TRUE(trace.empty()) << "no after-start-up hook runs after a failed start-up";
    // Shut down after each case, so the next case starts the engine again.
    GameManager::getInstance().shutDown();
  }
}

TEST_F(SubsystemTest, ItsEventNamesRouteToItsManagerAndOtherNamesStayWithTheWorld) {
  ASSERT_EQ(GameManager::getInstance().addSubsystem(probe()), 0);
  // Names the subsystem lists go to its manager, other names go to the world manager, and the step
  // event stays with the game manager.
  EXPECT_EQ(&zn::managerFor("probe-event"), &probeManager());
  EXPECT_EQ(&zn::managerFor("coin"), &zn::WorldManager::getInstance());
  EXPECT_EQ(&zn::managerFor(zn::STEP_EVENT), &GameManager::getInstance());
}

} // namespace
