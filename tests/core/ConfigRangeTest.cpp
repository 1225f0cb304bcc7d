// Every numeric setting is held to its range: values at a bound are taken, values past
// it and values that are not numbers are refused with one warning naming the key, the
// value and the range, and the default is used. Cells never outnumber pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>

using zn::Config;

namespace {

// The value of a numeric setting by its key.
double settingOf(const Config &c, const std::string &key) {
  // Each getter turns its setting into a double, so whole-number settings and the float font_scale
  // can all be checked by one EXPECT_NEAR. The lambdas hold c by reference, which is fine because
  // the table is used only during this call.
  const std::vector<std::pair<std::string, std::function<double()>>> getters = {
      {"window_horizontal_pixels", [&] { return c.getWindowHorizontalPixels(); }},
      {"window_vertical_pixels", [&] { return c.getWindowVerticalPixels(); }},
      {"window_horizontal_chars", [&] { return c.getWindowHorizontalChars(); }},
      {"window_vertical_chars", [&] { return c.getWindowVerticalChars(); }},
      {"frame_time", [&] { return c.getFrameTime(); }},
      {"font_scale", [&] { return c.getFontScale(); }},
      {"random_seed", [&] { return c.getRandomSeed(); }},
      {"quadtree_threshold", [&] { return c.getQuadtreeThreshold(); }},
      {"quadtree_depth", [&] { return c.getQuadtreeDepth(); }},
      {"grid_width", [&] { return c.getGridWidth(); }},
      {"grid_height", [&] { return c.getGridHeight(); }},
  };
  // A linear search over eleven keys. The first entry with a matching key gives the value.
  for (const auto &getter : getters)
    if (getter.first == key)
      return getter.second();
  // An unknown key is recorded as a non-fatal failure. The NAN returned also makes the caller's
  // EXPECT_NEAR fail, because no difference involving NaN is within any tolerance.
  ADD_FAILURE() << "no getter for " << key;
  return NAN;
}

// Loads the text with the log closed, then opens the log so the held warnings are
// written; returns the lines that carry a warning.
std::vector<std::string> loadAndCollectWarnings(const std::string &text) {
  // The returned folder holds the test.log that is read back below.
  const std::string dir = zn_test::useTempLogAndConfig();
  // Each case starts from the defaults, so a value taken in an earlier case cannot look like this
  // case's result.
  Config::getInstance().reset();
  // Standard error is captured before loading, so any warning printed to the terminal while the
  // log is closed is caught.
  zn_test::StderrCapture capture;
  Config::getInstance().loadConfig(text);
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  // Opening the log writes out the warnings held since loadConfig. Shutting it down before reading
  // the file ends the run.
  EXPECT_EQ(log_manager.startUp(), 0);
  log_manager.shutDown();
  EXPECT_EQ(capture.stop(), "") << "a warning reached the terminal";
  std::vector<std::string> warnings;
  // "Unsupported" is matched as well as "Warning!", so colour and style messages are also counted.
  for (const std::string &line : zn_test::splitLines(zn_test::readFile(dir + "/test.log")))
    if (line.find("Warning!") != std::string::npos || line.find("Unsupported") != std::string::npos)
      warnings.push_back(line);
  return warnings;
}

// One value for one key: what the setting should hold afterwards and the warning (a
// part of its line) the value should cause, "" for none.
struct RangeCase {
  // The parameter name used in test listings. It must be unique within its suite.
  std::string name;
  std::string key;
  // The value as written in the configuration text, which may be something that is not a number.
  std::string value;
  std::string other_settings; // put first, e.g. room for the cells
  // Compared within 1e-6, so a float setting can be checked against a decimal value.
  double expected;
  std::string warning;
};

// Failure messages show the case as key:value instead of the raw bytes of the struct.
void PrintTo(const RangeCase &c, std::ostream *os) {
  *os << c.key << ":" << c.value;
}

// A whole-number setting, its bounds, its default and what else it needs set to be
// valid at its bounds.
struct IntBounds {
  std::string name;
  std::string key;
  // These bounds are long long so that one past RandomSeed's high bound, 2147483648, can still be
  // formed without overflowing int.
  long long low;
  long long high;
  int fallback;
  // Pixel keys set their own chars to 1, so that pixels at 1 do not add a second "more than"
  // warning for the default 80 or 24 chars. Chars keys set pixels to 8192, so that chars at 1000
  // never exceed the pixels.
  std::string other_settings;
};

// The fallback column is each setting's default, as also checked in the other Config tests. For
// example, FrameTime yields the values -1, 0, 10000 and 10001, expecting 33, 0, 10000 and 33.
const IntBounds INT_BOUNDS[] = {
    {"HorizontalPixels", "window_horizontal_pixels", 1, 8192, 1024, "window_horizontal_chars:1,"},
    {"VerticalPixels", "window_vertical_pixels", 1, 8192, 768, "window_vertical_chars:1,"},
    {"HorizontalChars", "window_horizontal_chars", 1, 1000, 80, "window_horizontal_pixels:8192,"},
    {"VerticalChars", "window_vertical_chars", 1, 1000, 24, "window_vertical_pixels:8192,"},
    {"FrameTime", "frame_time", 0, 10000, 33, ""},
    {"RandomSeed", "random_seed", -1, 2147483647, 0, ""},
    {"QuadtreeThreshold", "quadtree_threshold", 1, 1000, 1, ""},
    {"QuadtreeDepth", "quadtree_depth", 1, 32, 10, ""},
    {"GridWidth", "grid_width", 1, 1000, 20, ""},
    {"GridHeight", "grid_height", 1, 1000, 8, ""},
};

// Below, at and above each bound of every whole-number setting.
std::vector<RangeCase> boundCases() {
  std::vector<RangeCase> cases;
  for (const IntBounds &b : INT_BOUNDS) {
    // A message template where %s stands for the value. For FrameTime it reads "frame_time:%s is
    // out of range (allowed: 0 to 10000); using the default 33."
    const std::string refused = b.key + ":%s is out of range (allowed: " + std::to_string(b.low) +
                                " to " + std::to_string(b.high) + "); using the default " +
                                std::to_string(b.fallback) + ".";
    auto add = [&](const std::string &suffix, long long value, bool taken) {
      const std::string text = std::to_string(value);
      std::string warning;
      // Only refused values expect a warning. The value text replaces %s, so -1 gives
      // "frame_time:-1 is out of range (allowed: 0 to 10000); using the default 33."
      if (!taken)
        warning =
            refused.substr(0, refused.find("%s")) + text + refused.substr(refused.find("%s") + 2);
      // A taken value must be held exactly. A refused one must leave the fallback in place.
      cases.push_back({b.name + suffix, b.key, text, b.other_settings,
                       taken ? static_cast<double>(value) : b.fallback, warning});
    };
    // Four cases for each of the ten settings, forty in all. Each bound is inclusive.
    add("BelowLow", b.low - 1, false);
    add("AtLow", b.low, true);
    add("AtHigh", b.high, true);
    add("AboveHigh", b.high + 1, false);
  }
  return cases;
}

// The shared tail of the font_scale messages. The default is 2.
const std::string SCALE_RANGE = "(allowed: 0.1 to 10); using the default 2.";

// font_scale, numbers that are no numbers, and numbers past every integer type.
std::vector<RangeCase> otherCases() {
  // font_scale bounds are inclusive, 0.1 to 10. nan, inf, negatives, and values that are tiny or
  // too large for a float are all refused as out of range. Words, trailing text, fractions, hex
  // and doubled or lone signs are refused as not a number. A leading plus is taken. Whole numbers
  // past int or long long are refused as out of range, not as not a number. Some cases match only
  // the start of the warning line.
  return {
      {"ScaleZero", "font_scale", "0", "", 2.0, "font_scale:0 is out of range " + SCALE_RANGE},
      {"ScaleAtLow", "font_scale", "0.1", "", 0.1, ""},
      {"ScaleBelowLow", "font_scale", "0.099", "", 2.0,
       "font_scale:0.099 is out of range " + SCALE_RANGE},
      {"ScaleSmallestFloat", "font_scale", "1e-45", "", 2.0, "font_scale:1e-45 is out of range"},
      {"ScaleAtHigh", "font_scale", "10", "", 10.0, ""},
      {"ScaleAboveHigh", "font_scale", "10.001", "", 2.0,
       "font_scale:10.001 is out of range " + SCALE_RANGE},
      {"ScaleNegative", "font_scale", "-1", "", 2.0, "font_scale:-1 is out of range"},
      {"ScaleNan", "font_scale", "nan", "", 2.0, "font_scale:nan is out of range"},
      {"ScaleInfinite", "font_scale", "inf", "", 2.0, "font_scale:inf is out of range"},
      {"ScaleBeyondFloat", "font_scale", "1e39", "", 2.0, "font_scale:1e39 is out of range"},
      {"ScaleUnderflows", "font_scale", "1e-50", "", 2.0, "font_scale:1e-50 is out of range"},
      {"ScaleWord", "font_scale", "big", "", 2.0, "font_scale:big is not a number " + SCALE_RANGE},
      {"ScaleTrailingText", "font_scale", "1.5x", "", 2.0, "font_scale:1.5x is not a number"},
      {"IntWord", "frame_time", "fast", "", 33,
       "frame_time:fast is not a number (allowed: 0 to 10000); using the default 33."},
      {"IntTrailingText", "window_vertical_chars", "25rows", "", 24,
       "window_vertical_chars:25rows is not a number (allowed: 1 to 1000)"},
      {"IntFraction", "frame_time", "1.5", "", 33, "frame_time:1.5 is not a number"},
      {"IntHex", "frame_time", "0x10", "", 33, "frame_time:0x10 is not a number"},
      {"IntTwoSigns", "frame_time", "--5", "", 33, "frame_time:--5 is not a number"},
      {"IntSignAlone", "frame_time", "-", "", 33, "frame_time:- is not a number"},
      {"IntPlusSign", "frame_time", "+7", "", 7, ""},
      {"IntPastInt", "window_horizontal_pixels", "4294968320", "", 1024,
       "window_horizontal_pixels:4294968320 is out of range"},
      {"IntPastLongLong", "random_seed", "99999999999999999999999", "", 0,
       "random_seed:99999999999999999999999 is out of range"},
      {"IntFarBelow", "frame_time", "-2147483649", "", 33,
       "frame_time:-2147483649 is out of range"},
  };
}

class ConfigRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ConfigRange, ValueTakenOrRefusedWithOneWarning) {
  const RangeCase &c = GetParam();
  const std::vector<std::string> warnings =
      loadAndCollectWarnings(c.other_settings + c.key + ":" + c.value + ",");
  // The tolerance covers float rounding: 0.1 stored as a float is about 0.10000000149, off by
  // roughly 1.5e-9.
  EXPECT_NEAR(settingOf(Config::getInstance(), c.key), c.expected, 1e-6);
  if (c.warning.empty()) {
    // The streamed message is evaluated only when the check fails, and then the list is non-empty.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  } else {
    // ASSERT stops the test here, so front() below is never called on a list of the wrong size.
    ASSERT_EQ(warnings.size(), 1u);
    // The expected part must follow the function's prefix directly, so the message has to start
    // with the key and value.
    EXPECT_NE(warnings.front().find("Config::loadConfig(): Warning! " + c.warning),
              std::string::npos)
        << warnings.front();
  }
}

// Bound cases and other cases run as two suites. The name lambda lists each case under its name
// field, so names only need to be unique within a suite.
INSTANTIATE_TEST_SUITE_P(Bounds, ConfigRange, ::testing::ValuesIn(boundCases()),
                         [](const ::testing::TestParamInfo<RangeCase> &info) {
                           return info.param.name;
                         });
INSTANTIATE_TEST_SUITE_P(Values, ConfigRange, ::testing::ValuesIn(otherCases()),
                         [](const ::testing::TestParamInfo<RangeCase> &info) {
                           return info.param.name;
                         });

// A configuration and the grid it should give.
struct CellsCase {
  const char *name;
  const char *text;
  int horizontal_chars;
  int vertical_chars;
  // The expected warnings in the order they reach the log. Each is matched as part of its line.
  std::vector<std::string> warnings;
};

// Failure output shows the configuration text of the case.
void PrintTo(const CellsCase &c, std::ostream *os) {
  *os << c.text;
}

class ConfigCells : public ::testing::TestWithParam<CellsCase> {};

// The cell counts on both axes, and the number, order and content of the warnings, are checked
// together.
TEST_P(ConfigCells, NeverMoreCellsThanPixels) {
  const CellsCase &c = GetParam();
  const std::vector<std::string> warnings = loadAndCollectWarnings(c.text);
  EXPECT_EQ(Config::getInstance().getWindowHorizontalChars(), c.horizontal_chars);
  EXPECT_EQ(Config::getInstance().getWindowVerticalChars(), c.vertical_chars);
  // ASSERT stops here on a count mismatch, so the loop below never indexes past either list.
  ASSERT_EQ(warnings.size(), c.warnings.size());
  for (std::size_t i = 0; i < warnings.size(); i++)
    EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << warnings[i];
}

// Range checks run before the cells-versus-pixels check. A refused pixels value of 0 falls back to
// 1024, so 1000 chars are kept. A refused chars value of 5000 falls back to 80, which is then held
// to 40 pixels, giving two warnings in that order. A chars value inside its own range can still be
// cut to the pixels, as with 1000 chars cut to 768.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigCells,
    ::testing::Values(
        CellsCase{"DefaultCellsInFewPixels",
                  "window_horizontal_pixels:50,window_vertical_pixels:10,",
                  50,
                  10,
                  {"Warning! window_horizontal_chars 80 is more than window_horizontal_pixels 50; "
                   "using 50.",
                   "Warning! window_vertical_chars 24 is more than window_vertical_pixels 10; "
                   "using 10."}},
        CellsCase{"OneCellPerPixel",
                  "window_horizontal_pixels:1000,window_horizontal_chars:1000,"
                  "window_vertical_pixels:1,window_vertical_chars:1,",
                  1000,
                  1,
                  {}},
        CellsCase{"ConfiguredCellsPastPixels",
                  "window_vertical_pixels:768,window_vertical_chars:1000,",
                  80,
                  768,
                  {"window_vertical_chars 1000 is more than window_vertical_pixels 768"}},
        CellsCase{"RefusedPixelsFallBackBeforeTheCheck",
                  "window_horizontal_pixels:0,window_horizontal_chars:1000,",
                  1000,
                  24,
                  {"window_horizontal_pixels:0 is out of range"}},
        CellsCase{"RefusedCellsFallBackAndAreThenHeld",
                  "window_horizontal_pixels:40,window_horizontal_chars:5000,",
                  40,
                  24,
                  {"window_horizontal_chars:5000 is out of range",
                   "window_horizontal_chars 80 is more than window_horizontal_pixels 40"}}),
    [](const ::testing::TestParamInfo<CellsCase> &info) { return info.param.name; });

} // namespace
