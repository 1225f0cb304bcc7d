/*
 * Tests zn::match, which keeps the pairs parsed from a comma-separated key:value text and looks
 * keys up among them. A call with text and an empty key parses and returns empty. A call with
 * empty text and a key looks the key up in the most recent parse. The cases show blanks, tabs and
 * newlines removed, runs of commas treated as one separator, the first of a repeated key kept, and
 * unknown keys giving the empty string.
 */
#include <gtest/gtest.h>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/LogManager.h>
#include <zintar/core/Match.h>

using zn::match;

namespace {

struct Lookup {
  const char *key;
  const char *value;
};

struct MatchCase {
  const char *name;
  const char *text;
  // Each lookup is a key and the value expected after parsing text.
  std::vector<Lookup> lookups;
};

// Names the case in test listings.
void PrintTo(const MatchCase &c, std::ostream *os) {
  *os << c.name;
}

class MatchParse : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchParse, LooksUpWhatWasParsed) {
  const MatchCase &c = GetParam();
  // Parsing returns the empty string; the lookups that follow read the pairs it stored.
  EXPECT_EQ(match(c.text, ""), "");
  for (const Lookup &l : c.lookups)
    EXPECT_EQ(match("", l.key), l.value) << "key '" << l.key << "' in '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchParse,
    ::testing::Values(
        MatchCase{
            "BlanksAnywhere", "a:1, b : 2 ,c", {{"a", "1"}, {"b", "2"}, {"c", ""}, {"d", ""}}},
        MatchCase{"ExtraColonDropped", "k:v:w", {{"k", "v"}, {"v", ""}, {"w", ""}}},
        MatchCase{"FirstKeyWins", "a:1,a:2", {{"a", "1"}}},
        MatchCase{"RunsOfCommasAreOneSeparator", ",,a:1,,,b:2,", {{"a", "1"}, {"b", "2"}}},
        MatchCase{"CaseSensitive", "Key:1,", {{"Key", "1"}, {"key", ""}}},
        MatchCase{"OnlyColonsItemSkipped", "a:1,::,b:2", {{"a", "1"}, {"b", "2"}, {":", ""}}},
        MatchCase{"EmptyValue", "a:,b:2", {{"a", ""}, {"b", "2"}}},
        MatchCase{"TabsAndNewlinesRemoved", "ti\ttle:My\nGame,", {{"title", "MyGame"}}},
        MatchCase{"LeadingColonKeyFromSecondPiece", ":x:y,", {{"x", "y"}}}),
    [](const ::testing::TestParamInfo<MatchCase> &info) { return info.param.name; });

TEST(Match, LookupBeforeAnyParseIsEmpty) {
  EXPECT_EQ(match("", "a"), "");
}

// Parsing a new text drops the earlier pairs, so "a" is gone and "c" is found.
TEST(Match, EachParseReplacesTheLastOne) {
  match("a:1,b:2", "");
  match("c:3", "");
  EXPECT_EQ(match("", "a"), "");
  EXPECT_EQ(match("", "c"), "3");
}

TEST(Match, TextOfOnlyBlanksLeavesNoPairs) {
  match("a:1", "");
  match("   ", "");
  EXPECT_EQ(match("", "a"), "");
}

TEST(Match, ReportsElementsAllocatedAtLevel25) {
  const std::string dir = zn_test::useTempLogAndConfig();
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  ASSERT_EQ(log_manager.startUp(), 0);
  log_manager.setLogLevel(25);
  // Items a, b and c make three elements, reported at level 25.
  match("a:1, b : 2 ,c", "");
  log_manager.shutDown();
  const std::string text = zn_test::readFile(dir + "/test.log");
  EXPECT_NE(text.find("match(): number of elements allocated is 3"), std::string::npos) << text;
  EXPECT_NE(text.find("match(): parsed."), std::string::npos);
}

} // namespace
