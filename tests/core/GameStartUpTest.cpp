/*
 * Starts the engine through GameManager against a real display and checks which managers run, what
 * the log says and in what order, how a failed start is reported, how the random seed is chosen,
 * and how the game loop paces frames and services the network. Each test gets a temporary
 * directory holding its own log and configuration file, and every log line is flushed so the log
 * file can be read while the engine still holds it. inOrder searches the log for a list of
 * messages, each search starting where the previous match ended. FrameCounter objects end run()
 * after a set number of steps. GameNetworkLoopTest starts a server and connects a test client
 * before the loop runs, and MessageCounter records the network data events it is sent.
 */
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

#include "support/CoreTestSupport.h"
#include "support/NetTestClient.h"
#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/InputManager.h>
#include <zintar/network/EventNetwork.h>
#include <zintar/network/NetworkManager.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/PathManager.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

using zn::GameManager;

namespace {

// Starts the whole engine against a real (virtual) display, with a
// configuration file of the test's own.
class GameStartUpTest : public ::testing::Test {
protected:
  // The skip comes first, so nothing is set up when no display exists; the audio setup needs the
  // directory that useTempLogAndConfig returns.
  void SetUp() override {
    if (!zn_test::haveDisplay())
      GTEST_SKIP() << "no X display";
    dir = zn_test::useTempLogAndConfig();
    zn_test::useWaveAudio(dir);
    // Lines reach the file at once, so the log can be read while it is open.
    zn::LogManager::getInstance().setFlush(true);
  }
  // The tests call this before startUp, which reads the file. An ASSERT inside a void helper only
  // leaves the helper: the test is marked failed, but the caller carries on.
  void writeConfig(const std::string &text) {
    ASSERT_TRUE(zn_test::writeFile(dir + "/zn-config.txt", text));
  }
  // Rereads the whole file on each call, so it holds every line flushed up to that moment.
  std::string logText() { return zn_test::readFile(dir + "/test.log"); }

  // Whether the messages appear in the log in this order.
  ::testing::AssertionResult inOrder(const std::string &text,
                                     const std::vector<std::string> &messages) {
    // Example: for the messages {"A","B"} in "xBxA", A is found at offset 3 and B is then searched
    // from offset 4, so the result is a failure even though B occurs earlier.
    std::string::size_type at = 0;
    for (const std::string &message : messages) {
      const auto found = text.find(message, at);
      if (found == std::string::npos)
        return ::testing::AssertionFailure() << "'" << message << "' missing or out of order in\n"
                                             << text;
      // The next search starts past this match, so a message listed twice must occur twice; the
      // banner of asterisks in the start-up test relies on this.
      at = found + message.size();
    }
    return ::testing::AssertionSuccess();
  }

  std::string dir;
};

TEST_F(GameStartUpTest, StartsEveryManagerInOrderAndStopsThemInReverse) {
  // Level 1 adds the managers' start and stop lines; at the default level only the banner is
  // written.
  zn::LogManager::getInstance().setLogLevel(1);
  GameManager &game_manager = GameManager::getInstance();
  ASSERT_EQ(game_manager.startUp(), 0);
  EXPECT_TRUE(game_manager.isStarted());
  EXPECT_TRUE(zn::LogManager::getInstance().isStarted());
  EXPECT_TRUE(zn::DisplayManager::getInstance().isStarted());
  EXPECT_TRUE(zn::InputManager::getInstance().isStarted());
  EXPECT_TRUE(zn::ResourceManager::getInstance().isStarted());
  EXPECT_TRUE(zn::WorldManager::getInstance().isStarted());
  EXPECT_TRUE(zn::PathManager::getInstance().isStarted());
  EXPECT_FALSE(zn::NetworkManager::getInstance().isStarted());
  // No settings were written, so 33 is the frame time the engine uses when none is configured.
  EXPECT_EQ(game_manager.getFrameTime(), 33);
  EXPECT_FALSE(game_manager.getGameOver());

  game_manager.shutDown();
  EXPECT_FALSE(game_manager.isStarted());
  EXPECT_TRUE(game_manager.getGameOver());
  EXPECT_FALSE(zn::DisplayManager::getInstance().isStarted());
  EXPECT_FALSE(zn::InputManager::getInstance().isStarted());
  EXPECT_FALSE(zn::ResourceManager::getInstance().isStarted());
  EXPECT_FALSE(zn::WorldManager::getInstance().isStarted());
  EXPECT_FALSE(zn::PathManager::getInstance().isStarted());
  EXPECT_FALSE(zn::LogManager::getInstance().isStarted());

  // Only the relative order is checked, so other lines may appear between these, such as the
  // configuration listing. The start lines run Log, Display, Input, Resource, World, Path, and the
  // stop lines run in exactly the reverse order.
  EXPECT_TRUE(inOrder(
      logText(),
      {"****************************************************", "** Zintar version 4.15 **",
       "** Game engine started **", "****************************************************",
       "Log Manager started.", "Zintar configuration:", "Display manager started.",
       "Input manager started.", "Resource manager started.", "World manager started.",
       "Path manager started.", "Path manager stopped", "World manager stopped",
       "Resource manager stopped", "Input manager stopped", "Display manager stopped",
       "****************************************************", "** Game engine stopped **"}));
  // Without the networking setting the network manager writes neither a start line nor a stop
  // line.
  EXPECT_EQ(logText().find("Network manager"), std::string::npos);
}

TEST_F(GameStartUpTest, BannerIsWrittenAtLogLevelZero) {
  ASSERT_EQ(GameManager::getInstance().startUp(), 0);
  GameManager::getInstance().shutDown();
  // The first 14 characters of each line are dropped, so only the message text is compared. Lines
  // of 20 characters or more whose text starts with "SFML: " are skipped. Lines of 14 characters
  // or fewer are kept whole.
  const auto lines = zn_test::splitLines(logText());
  std::vector<std::string> messages;
  for (const std::string &line : lines)
    // What SFML reports (the window's vertical sync, on some drivers) is not the engine's.
    if (line.size() < 20 || line.compare(14, 6, "SFML: ") != 0)
      messages.push_back(line.size() > 14 ? line.substr(14) : line);
  EXPECT_EQ(messages,
            (std::vector<std::string>{"****************************************************",
                                      "** Zintar version 4.15 **", "** Game engine started **",
                                      "****************************************************",
                                      "****************************************************",
                                      "** Game engine stopped **"}));
}

// With networking on, the network manager starts between Input and Resource and stops between
// Resource and Input, keeping the reverse order.
TEST_F(GameStartUpTest, NetworkManagerStartedOnlyWhenConfigured) {
  writeConfig("networking:true,\n");
  zn::LogManager::getInstance().setLogLevel(1);
  ASSERT_EQ(GameManager::getInstance().startUp(), 0);
  EXPECT_TRUE(zn::NetworkManager::getInstance().isStarted());
  GameManager::getInstance().shutDown();
  EXPECT_FALSE(zn::NetworkManager::getInstance().isStarted());
  EXPECT_TRUE(inOrder(logText(), {"Input manager started.", "Network manager started.",
                                  "Resource manager started.", "Resource manager stopped",
                                  "Network manager stopped", "Input manager stopped"}));
}

TEST_F(GameStartUpTest, WorldBoundaryAndViewAreTheWindowInCharacters) {
  // For a 100 by 30 character window, both the boundary and the view are the box at (0,0) of that
  // size, and the view slack is one third on each axis.
  writeConfig("window_horizontal_chars:100,\nwindow_vertical_chars:30,\n");
  ASSERT_EQ(GameManager::getInstance().startUp(), 0);
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  const zn::Box expected(zn::Vector(0, 0), 100, 30);
  EXPECT_EQ(world_manager.getBoundary(), expected);
  EXPECT_EQ(world_manager.getView(), expected);
  EXPECT_FLOAT_EQ(world_manager.getViewSlack().getX(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(world_manager.getViewSlack().getY(), 1.0f / 3.0f);
}

TEST_F(GameStartUpTest, SecondStartUpTouchesNothing) {
  GameManager &game_manager = GameManager::getInstance();
  ASSERT_EQ(game_manager.startUp(), 0);
  // The display is stopped by hand so the test can tell whether the second startUp restarts
  // anything.
  zn::DisplayManager::getInstance().shutDown();
  EXPECT_EQ(game_manager.startUp(), 0);
  EXPECT_FALSE(zn::DisplayManager::getInstance().isStarted());
  const std::string text = logText();
  EXPECT_NE(text.find("GameManager::startup(): Already started."), std::string::npos);
  // find and rfind agree only when the banner line occurs exactly once, so the second call wrote
  // no banner.
  EXPECT_EQ(text.find("** Game engine started **"), text.rfind("** Game engine started **"));
}

// Without a log the cause, with the name tried, is all there is: the engine itself
// writes nothing on the terminal, and the program reports the cause once.
TEST_F(GameStartUpTest, LogFailureStopsTheStartUpAndNamesTheFile) {
  // The log path lies in a directory that does not exist, so the log cannot be opened. The third
  // argument of setenv overwrites any earlier value.
  const std::string bad = dir + "/missing-dir/x.log";
  setenv("ZINTAR_LOG", bad.c_str(), 1);
  zn_test::StderrCapture capture;
  EXPECT_EQ(GameManager::getInstance().startUp(), -1);
  EXPECT_EQ(GameManager::getInstance().getStartUpError(),
            "unable to open the log file '" + bad + "'");
  EXPECT_FALSE(GameManager::getInstance().isStarted());
  EXPECT_FALSE(zn::DisplayManager::getInstance().isStarted());
  // shutDown after a failed start runs while stderr is still captured, so it must write nothing
  // there either.
  GameManager::getInstance().shutDown();
  EXPECT_EQ(capture.stop(), "");
}

// A manager that fails names its cause; the details stay in the log.
struct FailureCase {
  // Also used as the test's name by the generator at the end of INSTANTIATE_TEST_SUITE_P, so it
  // must be a valid identifier.
  const char *name;
  const char *config;
  const char *display; // DISPLAY for the start-up; null keeps the test's display
  const char *cause;
  // Expected in the log before the generic "Error starting display manager!" line.
  const char *log_line;
};

// googletest prints the parameter with this in test listings and failure messages, instead of
// dumping the struct's bytes.
void PrintTo(const FailureCase &c, std::ostream *os) {
  *os << c.name;
}

class GameStartUpFailure : public GameStartUpTest,
                           public ::testing::WithParamInterface<FailureCase> {};

// Unlike a failed log, a failed display leaves the log manager running, so the details can still
// be found in the log.
TEST_P(GameStartUpFailure, NamesTheCauseAndKeepsTheTerminalQuiet) {
  const FailureCase &c = GetParam();
  writeConfig(c.config);
  if (c.display != nullptr)
    setenv("DISPLAY", c.display, 1);
  // No system font stands in for a missing one.
  setenv("FONTCONFIG_FILE", zn_test::writeEmptyFontconfig().c_str(), 1);
  zn_test::StderrCapture capture;
  EXPECT_EQ(GameManager::getInstance().startUp(), -1);
  const std::string err = capture.stop();
  EXPECT_EQ(GameManager::getInstance().getStartUpError(), c.cause);
  EXPECT_EQ(err, "");
  EXPECT_TRUE(inOrder(logText(), {c.log_line, "Error starting display manager!"}));
  EXPECT_TRUE(zn::LogManager::getInstance().isStarted());
  // FONTCONFIG_FILE is removed so later tests use the system fonts again.
  unsetenv("FONTCONFIG_FILE");
}

// NoDisplay points DISPLAY at ':4711'; MissingFont keeps the test's display but names a font file
// that the empty font configuration cannot replace.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameStartUpFailure,
    ::testing::Values(
        FailureCase{"NoDisplay", "", ":4711", "unable to open the display ':4711'",
                    "DisplayManager::startUp(): Error! Unable to open the display ':4711'."},
        FailureCase{"MissingFont", "font_file:absent.ttf,", nullptr,
                    "unable to load the font from 'absent.ttf'",
                    "DisplayManager::startUp(): Unable to load font from file 'absent.ttf'."}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

TEST_F(GameStartUpTest, RefusedSettingsAreReportedInTheLog) {
  // Both values are refused: -1000 is out of range and nan fails the range check, so the defaults
  // stay in force.
  writeConfig("frame_time:-1000,\nfont_scale:nan,\n");
  zn_test::StderrCapture capture;
  ASSERT_EQ(GameManager::getInstance().startUp(), 0)
      << GameManager::getInstance().getStartUpError() << "\n"
      << logText();
  const std::string err = capture.stop();
  EXPECT_EQ(err.find("Warning!"), std::string::npos) << err;
  // Refused settings do not count as a start-up error; startUp still returns 0 and the error stays
  // empty.
  EXPECT_EQ(GameManager::getInstance().getStartUpError(), "");
  EXPECT_EQ(GameManager::getInstance().getFrameTime(), 33);
  // The refusals are logged before the banner, so they are reported while the configuration is
  // read, and they never reach stderr.
  EXPECT_TRUE(inOrder(logText(), {"frame_time:-1000 is out of range",
                                  "font_scale:nan is out of range", "** Game engine started **"}));
}

TEST_F(GameStartUpTest, GivenSeedIsUsedAndLogged) {
  // srand(5) followed by rand() gives the first number for seed 5; if startUp seeds with 5, the
  // next rand() must match it.
  std::srand(5);
  const int expected_first = std::rand();
  writeConfig("random_seed:5,\n");
  // Level 10 makes the engine write the seed line.
  zn::LogManager::getInstance().setLogLevel(10);
  ASSERT_EQ(GameManager::getInstance().startUp(), 0);
  EXPECT_EQ(std::rand(), expected_first);
  EXPECT_NE(logText().find("GameManager()::startUp(): seed is 5\n"), std::string::npos);
}

TEST_F(GameStartUpTest, SeedMinusOneLeavesTheGeneratorAlone) {
  std::srand(77);
  const int first = std::rand();
  // The generator is reseeded with 77. If startUp neither seeds nor draws a number, the next
  // rand() repeats the first one drawn after srand(77).
  std::srand(77);
  writeConfig("random_seed:-1,\n");
  zn::LogManager::getInstance().setLogLevel(10);
  ASSERT_EQ(GameManager::getInstance().startUp(), 0);
  EXPECT_EQ(std::rand(), first);
  EXPECT_NE(logText().find("GameManager()::startUp(): seed is -1\n"), std::string::npos);
}

// No seed is configured here, so the seed used is 0.
TEST_F(GameStartUpTest, SeedZeroUsesTheCalendarTime) {
  zn::LogManager::getInstance().setLogLevel(10);
  const long before = static_cast<long>(std::time(nullptr));
  ASSERT_EQ(GameManager::getInstance().startUp(), 0);
  const long after = static_cast<long>(std::time(nullptr));
  const std::string text = logText();
  const std::string marker = "seed is ";
  const auto at = text.find(marker);
  ASSERT_NE(at, std::string::npos);
  // atol reads the digits that follow "seed is". The seed must lie between the times read before
  // and after startUp.
  const long seed = std::atol(text.c_str() + at + marker.size());
  EXPECT_GE(seed, before);
  EXPECT_LE(seed, after);
}

// The time of day comes from the installed time source: under a fake clock the seed is
// the fake's calendar time, the same in every run.
TEST_F(GameStartUpTest, SeedZeroUnderAFakeClockIsItsCalendarTime) {
  // The fake source is installed before startUp so that its calendar time, CALENDAR_START, is the
  // one startUp reads.
  zn_test::FakeTimeSource clock;
  std::srand(static_cast<unsigned int>(zn_test::FakeTimeSource::CALENDAR_START));
  const int expected_first = std::rand();
  ASSERT_EQ(GameManager::getInstance().startUp(), 0);
  EXPECT_EQ(std::rand(), expected_first);
}

// Ends the loop after a number of frames, doing no work of its own.
class FrameCounter : public zn::Object {
public:
  // last is frames - 1 because step counts start at 0. Example: FrameCounter(5) sets last to 4, so
  // game over is set on step 4 and steps 0 to 4 run, which is why getStepCount reports 5 after
  // run().
  explicit FrameCounter(int frames) : last(frames - 1) { registerInterest(zn::STEP_EVENT); }
  int eventHandler(const zn::Event *p_e) override {
    // The cast follows the type check, so it is applied only to step events.
    if (p_e->getType() == zn::STEP_EVENT &&
        dynamic_cast<const zn::EventStep *>(p_e)->getStepCount() >= last)
      GameManager::getInstance().setGameOver(true);
    return 1;
  }
  int last;
};

TEST_F(GameStartUpTest, FrameTimeZeroNeverSleepsNorWarns) {
  writeConfig("frame_time:0,\n");
  ASSERT_EQ(GameManager::getInstance().startUp(), 0);
  EXPECT_EQ(GameManager::getInstance().getFrameTime(), 0);
  // The fake clock is installed after startUp and records every sleep the loop asks for; with a
  // frame time of 0 the list must stay empty.
  zn_test::FakeTimeSource time;
  new FrameCounter(5);
  GameManager::getInstance().run();
  EXPECT_EQ(GameManager::getInstance().getStepCount(), 5);
  EXPECT_TRUE(time.sleeps().empty());
  EXPECT_EQ(logText().find("Can't keep up!"), std::string::npos);
}

TEST_F(GameStartUpTest, RealLoopTakesAtLeastItsFrames) {
  writeConfig("frame_time:20,\n");
  ASSERT_EQ(GameManager::getInstance().startUp(), 0);
  new FrameCounter(10);
  // Elapsed time is measured in microseconds around run() alone, so start-up time is not counted.
  const long long start = zn::platform::nowMicroseconds();
  GameManager::getInstance().run();
  const long long elapsed = zn::platform::nowMicroseconds() - start;
  EXPECT_EQ(GameManager::getInstance().getStepCount(), 10);
  // Ten frames of 20 ms, less at most one millisecond of truncation each.
  EXPECT_GE(elapsed, 10 * 19000);
}

// Counts the complete messages it is told about, optionally reading each off
// its connection.
class MessageCounter : public zn::Object {
public:
  // With consume true, each data message is read off its connection; with consume false, it stays
  // on the socket.
  explicit MessageCounter(bool consume) : consume_messages(consume) {
    registerInterest(zn::NETWORK_EVENT);
  }
  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::NETWORK_EVENT)
      return 0;
    const auto *p_net = dynamic_cast<const zn::EventNetwork *>(p_e);
    if (p_net->getLabel() == zn::DATA) {
      // The step in which each data event arrived is recorded, so the tests can tell which frames
      // saw it.
      data_events_by_step.push_back(GameManager::getInstance().getStepCount());
      if (consume_messages) {
        std::string payload;
        // Reading the message takes it off the socket, so later passes of the loop no longer see
        // it.
        zn::NetworkManager::getInstance().receive(p_net->getSocketIndex(), payload);
        payloads.push_back(payload);
      }
    }
    return 1;
  }
  bool consume_messages;
  std::vector<int> data_events_by_step;
  std::vector<std::string> payloads;
};

class GameNetworkLoopTest : public GameStartUpTest {
protected:
  // Networking is turned on through the configuration, a server is started, and the client
  // connects to the port getServerPort reports. The steps must run in this order, because the port
  // is only known once setServer has succeeded.
  void startServing() {
    writeConfig("networking:true,\n");
    ASSERT_EQ(GameManager::getInstance().startUp(), 0);
    zn::NetworkManager &network_manager = zn::NetworkManager::getInstance();
    ASSERT_EQ(network_manager.setServer("0"), 0);
    ASSERT_TRUE(client.connectTo(network_manager.getServerPort()));
  }
  zn_test::NetTestClient client;
};

TEST_F(GameNetworkLoopTest, AcceptsAndDeliversAReadMessageOnce) {
  startServing();
  auto *p_counter = new MessageCounter(true);
  ASSERT_TRUE(client.sendFrame("hello"));
  new FrameCounter(3);
  GameManager::getInstance().run();
  EXPECT_EQ(zn::NetworkManager::getInstance().getNumConnections(), 1);
  // One data event, in step 0: the message was read there, so no later pass saw it, and no
  // residual-data warning was logged.
  EXPECT_EQ(p_counter->data_events_by_step, std::vector<int>{0});
  EXPECT_EQ(p_counter->payloads, std::vector<std::string>{"hello"});
  EXPECT_EQ(logText().find("Residual network data."), std::string::npos);
}

TEST_F(GameNetworkLoopTest, UnreadMessageIsReportedUntilAFifthOfTheFrameIsUsed) {
  startServing();
  auto *p_counter = new MessageCounter(false);
  ASSERT_TRUE(client.sendFrame("left unread"));
  new FrameCounter(2);
  GameManager::getInstance().run();
  // The message stays on the socket, so every pass of the first frame sees it.
  ASSERT_GT(p_counter->data_events_by_step.size(), 2u);
  EXPECT_EQ(p_counter->data_events_by_step.front(), 0);
  EXPECT_EQ(p_counter->data_events_by_step.back(), 1);
  const std::string text = logText();
  const std::string warning = "GameManager::run(): Warning! Residual network data.";
  const auto first = text.find(warning);
  ASSERT_NE(first, std::string::npos);
  // Searching again from just past the first match finds a second warning, which shows the warning
  // is repeated in a later frame rather than written once.
  EXPECT_NE(text.find(warning, first + 1), std::string::npos) << "one warning per frame";
}

TEST_F(GameNetworkLoopTest, NetworkIsNotServicedWhenNotConfigured) {
  ASSERT_EQ(GameManager::getInstance().startUp(), 0);
  // Started by hand: the loop still leaves it alone without the setting.
  zn::NetworkManager &network_manager = zn::NetworkManager::getInstance();
  // The network manager is started by hand and a client connects, yet the loop does not accept the
  // connection because networking is not set in the configuration.
  ASSERT_EQ(network_manager.startUp(), 0);
  ASSERT_EQ(network_manager.setServer("0"), 0);
  ASSERT_TRUE(client.connectTo(network_manager.getServerPort()));
  new FrameCounter(3);
  GameManager::getInstance().run();
  EXPECT_EQ(network_manager.getNumConnections(), 0);
}

} // namespace
