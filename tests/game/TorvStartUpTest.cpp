// The real game binary when it cannot start: one line on the terminal naming the cause
// (and the log that holds the details, when one could be opened) and exit status 1.
// When it can start despite refused settings, it plays and quits with 0.

#include "support/Game2Play.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool copyFile(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return static_cast<bool>(in) && static_cast<bool>(out);
}

// A fresh copy of the run folder (with or without the font) beside links to the asset
// folders, and the game started in it with its standard error kept in a file.
class TorvRun {
public:
  TorvRun(bool with_font, const std::string &extra_config = "") {
    dir = zn_test::makeTempDir();
    run = dir + "/run";
    log_path = dir + "/torv.log";
    ok = mkdir(run.c_str(), 0755) == 0 &&
         copyFile(zn_test::sourceDir() + "/run/zn-config.txt", run + "/zn-config.txt") &&
         (!with_font || copyFile(zn_test::runDir() + "/zn-font.ttf", run + "/zn-font.ttf")) &&
         zn_test::writeFile(dir + "/alsoft.conf",
                            "[general]\ndrivers=wave\n[wave]\nfile=" + dir + "/sound.wav\n");
    if (!extra_config.empty())
      ok = ok && zn_test::writeFile(run + "/zn-config.txt",
                                    zn_test::readFile(run + "/zn-config.txt") + extra_config);
    for (const char *assets : {"torvsprites", "torvsounds"})
      ok = ok && symlink((zn_test::sourceDir() + "/" + assets).c_str(),
                         (dir + "/" + assets).c_str()) == 0;
  }
  ~TorvRun() {
    if (pid > 0 && !exited()) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // Starts the game with these environment variables set (an empty value unsets one).
  void start(const std::map<std::string, std::string> &environment) {
    const std::string binary = zn_test::binaryDir() + "/torv";
    const std::string err_path = dir + "/torv.err";
    pid = fork();
    if (pid != 0)
      return;
    if (chdir(run.c_str()) != 0)
      _exit(126);
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
    unsetenv("ZINTAR_CONFIG");
    for (const auto &variable : environment) {
      if (variable.second.empty())
        unsetenv(variable.first.c_str());
      else
        setenv(variable.first.c_str(), variable.second.c_str(), 1);
    }
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    if (err < 0 || null < 0 || dup2(err, 2) < 0 || dup2(null, 1) < 0)
      _exit(125);
    execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }

  bool exited() {
    if (!has_exited && pid > 0 && waitpid(pid, &status, WNOHANG) == pid)
      has_exited = true;
    return has_exited;
  }
  // Waits for the end; false when the game is still running after the time.
  bool waitForExit(double seconds) {
    return zn_test::waitSeconds([&] { return exited(); }, seconds);
  }

  std::string err() const { return zn_test::readFile(dir + "/torv.err"); }
  std::string log() const { return zn_test::readFile(log_path); }

  std::string dir;
  std::string run;
  std::string log_path;
  bool ok = false;
  pid_t pid = -1;
  int status = 0;

private:
  bool has_exited = false;
};

void expectFailedStart(TorvRun &torv, const std::string &expected_err) {
  ASSERT_TRUE(torv.waitForExit(60)) << "the game did not end";
  ASSERT_TRUE(WIFEXITED(torv.status)) << "status " << torv.status;
  EXPECT_EQ(WEXITSTATUS(torv.status), 1);
  EXPECT_EQ(torv.err(), expected_err);
}

// The display fails before anything else needs it: unset, or naming no server.
struct DisplayCase {
  const char *name;
  const char *display;
};

class TorvWithoutDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(TorvWithoutDisplay, ReportsTheDisplayAndTheLogAndExitsWithOne) {
  TorvRun torv(true);
  ASSERT_TRUE(torv.ok);
  torv.start({{"DISPLAY", GetParam().display}});
  expectFailedStart(torv, "torv: cannot start: unable to open the display (details in " +
                              torv.log_path + ")\n");
  EXPECT_NE(torv.log().find("DisplayManager::startUp(): Error! Unable to open the display."),
            std::string::npos)
      << torv.log();
  EXPECT_NE(torv.log().find("Error starting game manager!"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, TorvWithoutDisplay,
                         ::testing::Values(DisplayCase{"Unset", ""},
                                           DisplayCase{"NoServer", ":4711"}),
                         [](const ::testing::TestParamInfo<DisplayCase> &info) {
                           return info.param.name;
                         });

TEST(TorvStartUp, MissingFontIsNamedAndExitsWithOne) {
  zn_test::Game2Display display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  TorvRun torv(false);
  ASSERT_TRUE(torv.ok);
  torv.start({{"DISPLAY", display.name()}});
  expectFailedStart(torv, "torv: cannot start: unable to load the font from 'zn-font.ttf' "
                          "(details in " +
                              torv.log_path + ")\n");
  EXPECT_NE(torv.log().find("Unable to load font from file 'zn-font.ttf'."), std::string::npos)
      << torv.log();
}

TEST(TorvStartUp, UnwritableLogIsNamedAndExitsWithOne) {
  TorvRun torv(true);
  ASSERT_TRUE(torv.ok);
  const std::string bad = torv.dir + "/no-such-dir/torv.log";
  torv.start({{"ZINTAR_LOG", bad}, {"DISPLAY", ":4711"}});
  expectFailedStart(torv, "torv: cannot start: unable to open the log file '" + bad + "'\n");
}

// Window sizes that used to crash inside the X library are refused with warnings; the game
// opens its window at the default size, plays its start screen and quits with 0 on Q.
TEST(SerialTorvStartUp, RefusedWindowSizesStillStartAndQuitWithZero) {
  zn_test::Game2Display display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  // The first of two items wins, so these come before the folder's own sizes.
  TorvRun torv(true);
  ASSERT_TRUE(torv.ok);
  ASSERT_TRUE(zn_test::writeFile(torv.run + "/zn-config.txt",
                                 "window_horizontal_pixels:65535,\n"
                                 "window_vertical_pixels:2147483647,\nframe_time:-1000,\n" +
                                     zn_test::readFile(torv.run + "/zn-config.txt")));
  torv.start({{"DISPLAY", display.name()}});
  ASSERT_TRUE(zn_test::waitSeconds(
      [&] { return torv.log().find("Pause enabled") != std::string::npos || torv.exited(); }, 30))
      << torv.log();
  ASSERT_FALSE(torv.exited()) << torv.err() << torv.log();
  const std::string window_file = torv.dir + "/window.txt";
  ASSERT_EQ(display.shell("xdotool search --sync --name Torv > " + window_file), 0);
  const std::string window = std::to_string(std::atol(zn_test::readFile(window_file).c_str()));
  ASSERT_EQ(display.shell("xdotool windowfocus --sync " + window +
                          " && xdotool mousemove --window " + window + " 600 375"),
            0);
  display.shell("xdotool keydown q");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  display.shell("xdotool keyup q");
  ASSERT_TRUE(torv.waitForExit(15)) << "Q did not end the game";
  ASSERT_TRUE(WIFEXITED(torv.status));
  EXPECT_EQ(WEXITSTATUS(torv.status), 0) << torv.err();
  EXPECT_EQ(torv.err().find("torv:"), std::string::npos) << torv.err();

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
