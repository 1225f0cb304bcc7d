// The real game binary when it cannot start: one line on the terminal naming the cause
// (and the log that holds the details, when one could be opened) and exit status 1.
// When it can start despite refused settings, it plays and quits with 0.

#include "support/GameProcess.h"
#include "support/PrivateXvfb.h"
#include "support/TestPaths.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

namespace {

using zn_test::GameOptions;
using zn_test::GameProcess;

GameOptions withDisplay(const std::string &display) {
  GameOptions options;
  options.display = display;
  return options;
}

void expectFailedStart(GameProcess &torv, const std::string &expected_err) {
  ASSERT_TRUE(torv.waitForExit(60)) << "the game did not end";
  ASSERT_TRUE(WIFEXITED(torv.exitStatus())) << "status " << torv.exitStatus();
  EXPECT_EQ(WEXITSTATUS(torv.exitStatus()), 1);
  EXPECT_EQ(torv.errors(), expected_err);
}

// The display fails before anything else needs it: unset, or naming no server.
struct DisplayCase {
  const char *name;
  const char *display;
  const char *named; // how the messages name it
};

class TorvWithoutDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(TorvWithoutDisplay, ReportsTheDisplayAndTheLogAndExitsWithOne) {
  GameProcess torv(withDisplay(GetParam().display));
  ASSERT_TRUE(torv.launched());
  const std::string named = GetParam().named;
  expectFailedStart(torv, "torv: cannot start: unable to open the display '" + named +
                              "' (details in " + torv.logPath() + ")\n");
  EXPECT_NE(torv.log().find("DisplayManager::startUp(): Error! Unable to open the display '" +
                            named + "'."),
            std::string::npos)
      << torv.log();
  EXPECT_NE(torv.log().find("Error starting game manager!"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, TorvWithoutDisplay,
                         ::testing::Values(DisplayCase{"Unset", "", "(unset)"},
                                           DisplayCase{"NoServer", ":4711", ":4711"}),
                         [](const ::testing::TestParamInfo<DisplayCase> &info) {
                           return info.param.name;
                         });

TEST(TorvStartUp, MissingFontIsNamedAndExitsWithOne) {
  zn_test::PrivateXvfb display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  GameOptions options = withDisplay(display.name());
  options.with_font = false;
  options.environment["FONTCONFIG_FILE"] = zn_test::writeEmptyFontconfig();
  GameProcess torv(options);
  ASSERT_TRUE(torv.launched());
  expectFailedStart(torv, "torv: cannot start: unable to load the font from 'zn-font.ttf' "
                          "(details in " +
                              torv.logPath() + ")\n");
  EXPECT_NE(torv.log().find("Unable to load font from file 'zn-font.ttf'."), std::string::npos)
      << torv.log();
}

TEST(TorvStartUp, UnwritableLogIsNamedAndExitsWithOne) {
  GameOptions options = withDisplay(":4711");
  const std::string bad = zn_test::makeTempDir() + "/no-such-dir/torv.log";
  options.environment["ZINTAR_LOG"] = bad;
  GameProcess torv(options);
  ASSERT_TRUE(torv.launched());
  expectFailedStart(torv, "torv: cannot start: unable to open the log file '" + bad + "'\n");
}

// Window sizes that used to crash inside the X library are refused with warnings; the game
// opens its window at the default size, plays its start screen and quits with 0 on Q.
TEST(SerialTorvStartUp, RefusedWindowSizesStillStartAndQuitWithZero) {
  zn_test::PrivateXvfb display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  GameOptions options = withDisplay(display.name());
  // The first of two items wins, so these come before the folder's own sizes.
  options.config_before = "window_horizontal_pixels:65535,\n"
                          "window_vertical_pixels:2147483647,\nframe_time:-1000,\n";
  GameProcess torv(options);
  ASSERT_TRUE(torv.launched());
  ASSERT_TRUE(
      zn_test::waitSeconds([&] { return torv.logHas("Pause enabled") || torv.exited(); }, 30))
      << torv.log();
  ASSERT_FALSE(torv.exited()) << torv.errors() << torv.log();
  ASSERT_TRUE(torv.focusWindow());
  ASSERT_TRUE(torv.press("q", 200));
  ASSERT_TRUE(torv.waitForExit(15)) << "Q did not end the game";
  ASSERT_TRUE(WIFEXITED(torv.exitStatus()));
  EXPECT_EQ(WEXITSTATUS(torv.exitStatus()), 0) << torv.errors();
  EXPECT_EQ(torv.errors().find("torv:"), std::string::npos) << torv.errors();

  const std::string log = torv.log();
  for (const char *warning :
       {"window_horizontal_pixels:65535 is out of range (allowed: 1 to 8192); using the "
        "default 1024.",
        "window_vertical_pixels:2147483647 is out of range (allowed: 1 to 8192); using the "
        "default 768.",
        "frame_time:-1000 is out of range (allowed: 0 to 10000); using the default 33."})
    EXPECT_NE(log.find(warning), std::string::npos) << warning << "\n" << log;
}

} // namespace
