/*
 * Tests how Config reads its settings. It covers a configuration file named by ZINTAR_CONFIG or
 * zn-config.txt, or a text passed directly, skipping comment lines and carriage returns, and
 * converting each value by kind. Warnings raised while the log is closed are held and written once
 * when it opens, without reaching the terminal. Only an unreadable file is also reported on
 * standard error. At log level 1, the name of a missing file and the full listing of settings
 * appear in the log. The fixture sends the log and the configuration file into a fresh temporary
 * folder for each test.
 */
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Match.h>

using zn::Config;

namespace {

class ConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = zn_test::useTempLogAndConfig();
    config_path = dir + "/zn-config.txt";
  }
  // Config is a single instance, so every test works on the same object, and the values left by
  // earlier tests matter.
  Config &config() { return Config::getInstance(); }
  // An empty text makes loadConfig read the configuration file instead. The tests here rely on
  // that file being config_path.
  void loadFile(const std::string &text) {
    ASSERT_TRUE(zn_test::writeFile(config_path, text));
    config().loadConfig("");
  }

  std::string dir;
  std::string config_path;
};

// Number of lines of the text that contain the part.
int countLines(const std::string &text, const std::string &part) {
  int count = 0;
  for (const std::string &line : zn_test::splitLines(text))
    if (line.find(part) != std::string::npos)
      count++;
  return count;
}

// The same defaults that ConfigResetTest expects after reset. A window style of 5 is the value the
// "default" word gives.
void expectDefaults(const Config &c) {
  EXPECT_EQ(c.getWindowHorizontalPixels(), 1024);
  EXPECT_EQ(c.getWindowVerticalPixels(), 768);
  EXPECT_EQ(c.getWindowHorizontalChars(), 80);
  EXPECT_EQ(c.getWindowVerticalChars(), 24);
  EXPECT_EQ(c.getWindowStyle(), 5u);
  EXPECT_EQ(c.getWindowBackgroundColor(), 0);
  EXPECT_EQ(c.getFrameTime(), 33);
  EXPECT_FLOAT_EQ(c.getFontScale(), 2.0f);
  EXPECT_EQ(c.getWindowTitle(), "Zintar");
  EXPECT_FALSE(c.getShowMouse());
  EXPECT_FALSE(c.getHeadless());
  EXPECT_EQ(c.getFontFile(), "zn-font.ttf");
  EXPECT_EQ(c.getLogfile(), "zintar.log");
  EXPECT_EQ(c.getRandomSeed(), 0);
  EXPECT_FALSE(c.getNetworking());
  EXPECT_EQ(c.getQuadtreeThreshold(), 1);
  EXPECT_EQ(c.getQuadtreeDepth(), 10);
  EXPECT_EQ(c.getGridWidth(), 20);
  EXPECT_EQ(c.getGridHeight(), 8);
}

// With no file and no text, nothing changes and the held configuration text stays empty.
TEST_F(ConfigTest, MissingFileKeepsEveryDefault) {
  config().loadConfig("");
  expectDefaults(config());
  EXPECT_EQ(config().getConfigText(), "");
}

TEST_F(ConfigTest, EmptyFileDoesNotReuseAnEarlierParse) {
  // zn::match is first given an unrelated text. An empty file must still give the defaults, not
  // frame_time 5 or headless from that earlier call.
  zn::match("frame_time:5,headless:true,", "");
  loadFile("\n# nothing here\n\n");
  expectDefaults(config());
}

TEST_F(ConfigTest, CommentLineSkipped) {
  loadFile("frame_time:16,\n# frame_time:99,\n");
  EXPECT_EQ(config().getFrameTime(), 16);
  EXPECT_FLOAT_EQ(config().getFontScale(), 2.0f);
  // The held text keeps only the data line, without its newline or the commented line.
  EXPECT_EQ(config().getConfigText(), "frame_time:16,");
}

// Carriage returns are dropped on data lines and comment lines alike.
TEST_F(ConfigTest, CarriageReturnsDropped) {
  loadFile("frame_time:20,\r\n#c\r\nwindow_title:Abc,\r\n");
  EXPECT_EQ(config().getFrameTime(), 20);
  EXPECT_EQ(config().getWindowTitle(), "Abc");
}

TEST_F(ConfigTest, LineWithoutCommaRunsIntoTheNext) {
  // The two items run together into frame_time:16font_scale, which is not a number.
  loadFile("frame_time:16\nfont_scale:1.5,\n");
  // Both settings keep their defaults: the joined item is refused, and font_scale is never read on
  // its own.
  EXPECT_EQ(config().getFrameTime(), 33);
  EXPECT_FLOAT_EQ(config().getFontScale(), 2.0f);
}

// Each key is read in one file. The word "fullscreen" gives style 8, "cyan" gives colour 6, and
// random_seed takes its low bound of -1.
TEST_F(ConfigTest, EveryKeyRead) {
  loadFile("window_horizontal_pixels:800,\nwindow_vertical_pixels:600,\n"
           "window_horizontal_chars:100,\nwindow_vertical_chars:30,\n"
           "window_style:fullscreen,\nwindow_background_color:cyan,\nframe_time:16,\n"
           "font_scale:1.5,\nwindow_title:Torv,\nshow_mouse:true,\nheadless:true,\n"
           "font_file:f.ttf,\nlogfile:g.log,\nrandom_seed:-1,\nnetworking:true,\n"
           "quadtree_threshold:3,\nquadtree_depth:4,\ngrid_width:5,\ngrid_height:6,\n");
  const Config &c = config();
  EXPECT_EQ(c.getWindowHorizontalPixels(), 800);
  EXPECT_EQ(c.getWindowVerticalPixels(), 600);
  EXPECT_EQ(c.getWindowHorizontalChars(), 100);
  EXPECT_EQ(c.getWindowVerticalChars(), 30);
  EXPECT_EQ(c.getWindowStyle(), 8u);
  EXPECT_EQ(c.getWindowBackgroundColor(), 6);
  EXPECT_EQ(c.getFrameTime(), 16);
  EXPECT_FLOAT_EQ(c.getFontScale(), 1.5f);
  EXPECT_EQ(c.getWindowTitle(), "Torv");
  EXPECT_TRUE(c.getShowMouse());
  EXPECT_TRUE(c.getHeadless());
  EXPECT_EQ(c.getFontFile(), "f.ttf");
  EXPECT_EQ(c.getLogfile(), "g.log");
  EXPECT_EQ(c.getRandomSeed(), -1);
  EXPECT_TRUE(c.getNetworking());
  EXPECT_EQ(c.getQuadtreeThreshold(), 3);
  EXPECT_EQ(c.getQuadtreeDepth(), 4);
  EXPECT_EQ(c.getGridWidth(), 5);
  EXPECT_EQ(c.getGridHeight(), 6);
}

// One configuration text, and what it should leave in one setting.
struct ValueCase {
  const char *name;
  const char *text;
  std::function<void(const Config &)> check;
};

// Names the case in test listings.
void PrintTo(const ValueCase &c, std::ostream *os) {
  *os << c.name;
}

class ConfigValues : public ::testing::TestWithParam<ValueCase> {};

// Each case loads its own text and runs its own check.
TEST_P(ConfigValues, ConvertByKind) {
  zn_test::useTempLogAndConfig();
  Config::getInstance().loadConfig(GetParam().text);
  GetParam().check(Config::getInstance());
}

// Blanks are removed from the title. Only lowercase true counts as true, and colour words are
// lowercase only. An empty value keeps the default, and the first of two identical keys wins.
// Malformed items and unknown keys are skipped without disturbing the rest. An unknown frame style
// falls back to dashes, and an unknown tileset layout falls back to cp437.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigValues,
    ::testing::Values(
        ValueCase{"TitleBlanksRemoved", "window_title:My Game,",
                  [](const Config &c) { EXPECT_EQ(c.getWindowTitle(), "MyGame"); }},
        ValueCase{"CapitalTrueIsFalse", "show_mouse:TRUE,",
                  [](const Config &c) { EXPECT_FALSE(c.getShowMouse()); }},
        ValueCase{"LowerTrueIsTrue", "show_mouse:true,",
                  [](const Config &c) { EXPECT_TRUE(c.getShowMouse()); }},
        ValueCase{"EmptyValueKeepsDefault", "frame_time:,",
                  [](const Config &c) { EXPECT_EQ(c.getFrameTime(), 33); }},
        ValueCase{"FirstOfTwoKeysCounts", "frame_time:10,frame_time:20,",
                  [](const Config &c) { EXPECT_EQ(c.getFrameTime(), 10); }},
        ValueCase{"DefaultStyleWord", "window_style:default,",
                  [](const Config &c) { EXPECT_EQ(c.getWindowStyle(), 5u); }},
        ValueCase{"ColourWordsAreLowerCase", "window_background_color:Red,",
                  [](const Config &c) { EXPECT_EQ(c.getWindowBackgroundColor(), 0); }},
        ValueCase{"LastColour", "window_background_color:white,",
                  [](const Config &c) { EXPECT_EQ(c.getWindowBackgroundColor(), 7); }},
        ValueCase{"GarbageKeepsDefaults", "::,,:\x01\xff:zz,,frame_time,font_scale:,:33,",
                  [](const Config &c) {
                    EXPECT_EQ(c.getFrameTime(), 33);
                    EXPECT_FLOAT_EQ(c.getFontScale(), 2.0f);
                  }},
        ValueCase{"PauseOverlayAndFrameStyleDefaults", "frame_time:40,",
                  [](const Config &c) {
                    EXPECT_FALSE(c.getPauseOverlay());
                    EXPECT_EQ(c.getViewFrameStyle(), zn::VIEW_FRAME_DASHES);
                  }},
        ValueCase{"PauseOverlayAndLinesRead", "pause_overlay:true,view_frame_style:lines,",
                  [](const Config &c) {
                    EXPECT_TRUE(c.getPauseOverlay());
                    EXPECT_EQ(c.getViewFrameStyle(), zn::VIEW_FRAME_LINES);
                  }},
        ValueCase{"UnknownFrameStyleIsDashes", "view_frame_style:double,",
                  [](const Config &c) { EXPECT_EQ(c.getViewFrameStyle(), zn::VIEW_FRAME_DASHES); }},
        ValueCase{"TilesetDefaultsToTheFont", "frame_time:40,",
                  [](const Config &c) {
                    EXPECT_EQ(c.getTileset(), "");
                    EXPECT_EQ(c.getTilesetLayout(), zn::TILESET_LAYOUT_CP437);
                  }},
        ValueCase{"TilesetAndTcodLayoutRead", "tileset:tilesets/a-8x8.png,tileset_layout:tcod,",
                  [](const Config &c) {
                    EXPECT_EQ(c.getTileset(), "tilesets/a-8x8.png");
                    EXPECT_EQ(c.getTilesetLayout(), zn::TILESET_LAYOUT_TCOD);
                  }},
        ValueCase{
            "UnknownTilesetLayoutIsCp437", "tileset_layout:ascii,",
            [](const Config &c) { EXPECT_EQ(c.getTilesetLayout(), zn::TILESET_LAYOUT_CP437); }},
        ValueCase{"UnknownKeysIgnored", "colour:red,frame_time:40,",
                  [](const Config &c) { EXPECT_EQ(c.getFrameTime(), 40); }}),
    [](const ::testing::TestParamInfo<ValueCase> &info) { return info.param.name; });

// Warnings about the configuration wait for the log: none reaches the terminal while it
// is closed, and each is written once, when it opens.
TEST_F(ConfigTest, UnsupportedWordsReportedInTheLogAndDefaultsKept) {
  // Capture starts before loading, so a warning printed while the log is closed would be seen.
  zn_test::StderrCapture capture;
  // Neither word is supported, so each setting keeps its default.
  config().loadConfig("window_background_color:purple,window_style:tiny,");
  EXPECT_EQ(config().getWindowBackgroundColor(), 0);
  EXPECT_EQ(config().getWindowStyle(), 5u);
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.shutDown();
  EXPECT_EQ(capture.stop(), "");
  const std::string log = zn_test::readFile(dir + "/test.log");
  // A count of exactly one would catch a held warning that was written twice.
  EXPECT_EQ(countLines(log, "loadConfig(): Unsupported window color 'purple'"), 1) << log;
  EXPECT_EQ(countLines(log, "loadConfig(): Unsupported window style 'tiny'"), 1) << log;
  // Each is followed by what is allowed.
  const std::vector<std::string> lines = zn_test::splitLines(log);
  // The condition i + 1 < size stays correct on an empty list, where size() - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < lines.size(); i++) {
    if (lines[i].find("Unsupported window color") != std::string::npos) {
      EXPECT_NE(lines[i + 1].find("window_background_color may be black, red, green, yellow, "
                                  "blue, magenta, cyan or white."),
                std::string::npos)
          << lines[i + 1];
    }
    if (lines[i].find("Unsupported window style") != std::string::npos) {
      EXPECT_NE(lines[i + 1].find("window_style may be default, resizable or fullscreen."),
                std::string::npos)
          << lines[i + 1];
    }
  }
  // Two " may be " lines means exactly one per unsupported word.
  EXPECT_EQ(countLines(log, " may be "), 2) << log;
}

// Reads the configuration with standard error captured and the log opened after, as
// the game's start-up does; the text read, what reached standard error, and the log.
struct ReadOutcome {
  std::string text, stderr_text, log;
};
// Same order as start-up: capture, read, open and close the log, then stop the capture and read
// the log.
ReadOutcome readWithLogAfter(const std::string &log_path) {
  ReadOutcome outcome;
  zn_test::StderrCapture capture;
  Config::getInstance().loadConfig("");
  outcome.text = Config::getInstance().getConfigText();
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  EXPECT_EQ(log_manager.startUp(), 0);
  log_manager.shutDown();
  outcome.stderr_text = capture.stop();
  outcome.log = zn_test::readFile(log_path);
  return outcome;
}

TEST_F(ConfigTest, NamedFileThatCannotBeReadIsAWarningOnStderrAndInTheLog) {
  ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
  struct Case {
    const char *what;
    std::string path;
  };
  // Each path opens or exists but cannot be read as a file, unlike a missing file, which stays
  // silent.
  const Case cases[] = {
      {"a folder", dir + "/folder"},
      // Opens, but every read fails.
      {"a file whose reads fail", "/proc/self/mem"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The last argument replaces any name left by the fixture or an earlier case.
    setenv("ZINTAR_CONFIG", c.path.c_str(), 1);
    const ReadOutcome outcome = readWithLogAfter(dir + "/test.log");
    EXPECT_EQ(outcome.text, "");
    // An unreadable file is reported on standard error once, even though the log is closed during
    // the read.
    EXPECT_EQ(
        countLines(outcome.stderr_text, "cannot read the configuration file '" + c.path + "'"), 1)
        << outcome.stderr_text;
    EXPECT_EQ(countLines(outcome.log, "Config::readConfig(): Warning! Cannot read Zintar "
                                      "configuration file '" +
                                          c.path + "'"),
              1)
        << outcome.log;
    // A failed read keeps every default.
    expectDefaults(config());
  }
}

TEST_F(ConfigTest, FileWithoutReadPermissionIsAWarning) {
  // Root reads any file, so the check runs in a child that has given up root.
  const std::string path = dir + "/locked.txt";
  ASSERT_TRUE(zn_test::writeFile(path, "frame_time:16,\n"));
  // Mode 0 takes away every permission on the file.
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // The folder is opened to all, so the unprivileged child can reach the file, and the only
  // failure is the file's own mode.
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  setenv("ZINTAR_CONFIG", path.c_str(), 1);
  const std::string stderr_path = dir + "/stderr.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Standard error of the child goes to a file that the parent reads after the child exits. Exit
    // code 2 means this redirect failed.
    const int out = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || dup2(out, 2) < 0)
      _exit(2);
    // The group is dropped first, because setgid no longer works once the process has given up
    // root. Exit code 3 means dropping either id failed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(3);
    Config::getInstance().loadConfig("");
    // _exit avoids running the parent's exit handlers and flushing copied buffers in the child.
    // Exit code 4 means frame_time 16 was read from the locked file.
    _exit(Config::getInstance().getFrameTime() == 33 ? 0 : 4);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the locked file was read";
  // The warning carries the system's reason for the failure after the path.
  EXPECT_NE(zn_test::readFile(stderr_path)
                .find("cannot read the configuration file '" + path + "': Permission denied"),
            std::string::npos)
      << zn_test::readFile(stderr_path);
}

// An absent file named by ZINTAR_CONFIG and an absent default file both give no warning, either on
// the terminal or in the log.
TEST_F(ConfigTest, MissingFileIsSilent) {
  for (const char *named : {"absent.txt", ""}) {
    SCOPED_TRACE(named);
    if (*named == '\0')
      unsetenv("ZINTAR_CONFIG"); // zn-config.txt in the run folder, which has none
    else
      setenv("ZINTAR_CONFIG", (dir + "/" + named).c_str(), 1);
    const ReadOutcome outcome = readWithLogAfter(dir + "/test.log");
    EXPECT_EQ(outcome.stderr_text, "");
    EXPECT_EQ(outcome.log.find("Warning!"), std::string::npos) << outcome.log;
  }
}

TEST_F(ConfigTest, MissingFileNamedInLogAtLevelOne) {
  const std::string missing = dir + "/absent.txt";
  setenv("ZINTAR_CONFIG", missing.c_str(), 1);
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  // The level is raised after startUp, so the read's message at level 1 is logged.
  log_manager.setLogLevel(1);
  // A missing file reads as an empty text.
  EXPECT_EQ(config().readConfig(), "");
  log_manager.shutDown();
  EXPECT_NE(
      zn_test::readFile(dir + "/test.log")
          .find("Config::readConfig(): Cannot open Zintar configuration file '" + missing + "'."),
      std::string::npos);
}

TEST_F(ConfigTest, DefaultFileNameWithoutEnvironment) {
  unsetenv("ZINTAR_CONFIG");
  // The tests run in a directory without a configuration file.
  EXPECT_EQ(config().readConfig(), "");
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.setLogLevel(1);
  config().readConfig();
  log_manager.shutDown();
  EXPECT_NE(zn_test::readFile(dir + "/test.log").find("file 'zn-config.txt'."), std::string::npos);
}

TEST_F(ConfigTest, WriteConfigListsEverySettingAtLevelOne) {
  config().loadConfig("window_title:Torv,networking:true,window_style:fullscreen,");
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  // This call at the default level writes nothing, so the 27 expected lines come from the level-1
  // call alone.
  config().writeConfig();
  log_manager.setLogLevel(1);
  config().writeConfig();
  log_manager.shutDown();

  const auto lines = zn_test::splitLines(zn_test::readFile(dir + "/test.log"));
  // Twenty-seven lines: two rulers, a heading and twenty-four settings.
  ASSERT_EQ(lines.size(), 27u);
  const char *expected[] = {"-----------------------------------",
                            "Zintar configuration:",
                            "  Window horizontal pixels: 1024",
                            "  Window vertical pixels: 768",
                            "  Window horizontal characters: 80",
                            "  Window vertical characters: 24",
                            "  Window background color: 0",
                            "  Frame time: 33",
                            "  Window style: fullscreen",
                            "  Window scaling: fit",
                            "  Full-screen toggle key: alt+enter",
                            "  Window title: Torv",
                            "  Show mouse: false",
                            "  Headless: false",
                            "  Font file: zn-font.ttf",
                            "  Tileset: none (cp437)",
                            "  Charset: latin1",
                            "  Pause overlay: false",
                            "  View frame style: dashes",
                            "  Log file: zintar.log",
                            "  Random seed: 0",
                            "  Networking: true",
                            "  Grid width: 20",
                            "  Grid height: 8",
                            "  Quadtree threshold: 1",
                            "  Quadtree depth: 10",
                            "-----------------------------------"};
  for (size_t i = 0; i < lines.size(); i++) {
    const std::string &line = lines[i];
    // The message follows the time (8), a blank, the step count (4) and a blank.
    ASSERT_GE(line.size(), 14u);
    // The message starts after 8 + 1 + 4 + 1 = 14 characters of prefix.
    EXPECT_EQ(line.substr(14), expected[i]);
  }
}

} // namespace
