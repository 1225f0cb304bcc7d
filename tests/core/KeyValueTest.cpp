/*
 * Tests the text helpers for comma-separated key:value settings: splitting text into items,
 * reading the first value for a key, strict number parsers, and lenient readers that clamp. Each
 * table of cases runs under SCOPED_TRACE, so a failure names the input text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <zintar/core/KeyValue.h>

using zn::KeyValueItem;

namespace {

// Turns the items into one string such as "[a=1][b=2]", so a whole list is compared at once.
std::string joined(const std::vector<KeyValueItem> &items) {
  std::string out;
  for (const KeyValueItem &item : items)
    out += "[" + item.key + "=" + item.value + "]";
  return out;
}

TEST(KeyValue, SplitsItemsAsTheParserDoesButKeepsBlanksInsideValues) {
  const struct {
    const char *text;
    // The cases show the rules: blanks are removed from keys and trimmed from the ends of values
    // but kept inside them, empty items and items with no key are skipped, a value stops at a
    // second colon, and a key with no colon gets an empty value.
    const char *items;
  } cases[] = {
      {"", ""},
      {"a:1,b:2,", "[a=1][b=2]"},
      {"a:1,b:2", "[a=1][b=2]"},
      {"path: 3 4 ; 5 6 ,", "[path=3 4 ; 5 6]"},
      {" k e y :v", "[key=v]"},
      {",,a:1,,", "[a=1]"},
      {"::,:::a::1:2", "[a=1]"},
      {"key,key:", "[key=][key=]"},
      {"a:1:2", "[a=1]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.items, joined(zn::splitItems(c.text)));
  }
}

TEST(KeyValue, RawValueIsTheFirstItemsValueWithItsInnerBlanks) {
  // The first matching item wins, and its inner blanks are kept. A missing key and an empty first
  // value both give "".
  EXPECT_EQ("1 2; 3 4", zn::rawValue("x:0,path: 1 2; 3 4 ,path:9,", "path"));
  EXPECT_EQ("", zn::rawValue("x:0,", "path"));
  EXPECT_EQ("", zn::rawValue("path:,path:9", "path"));
}

// The strict whole-number parser rejects decimals, blanks and trailing text, and clamps an
// overflowing number to LLONG_MAX. The strict decimal parser accepts a leading blank and also
// "nan".
TEST(KeyValue, StrictParsersTakeANumberAndNothingElse) {
  const struct {
    const char *text;
    bool whole;
    long long whole_value;
    bool decimal;
    float decimal_value;
  } cases[] = {
      {"42", true, 42, true, 42.0f},  {"-7", true, -7, true, -7.0f},
      {"+3", true, 3, true, 3.0f},    {"1.5", false, 0, true, 1.5f},
      {"", false, 0, false, 0.0f},    {"12ab", false, 0, false, 0.0f},
      {" 5", false, 0, true, 5.0f}, // strtof skips leading blanks
      {"--1", false, 0, false, 0.0f}, {"99999999999999999999", true, LLONG_MAX, true, 1e20f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    long long whole = 0;
    EXPECT_EQ(c.whole, zn::parseWholeNumber(c.text, whole));
    if (c.whole) {
      EXPECT_EQ(c.whole_value, whole);
    }
    float decimal = 0.0f;
    EXPECT_EQ(c.decimal, zn::parseDecimal(c.text, decimal));
    if (c.decimal) {
      EXPECT_FLOAT_EQ(c.decimal_value, decimal);
    }
  }
  float not_a_number = 0.0f;
  EXPECT_TRUE(zn::parseDecimal("nan", not_a_number));
  EXPECT_TRUE(std::isnan(not_a_number));
}

// The lenient readers take whatever number leads the text, read 0 when none does, and clamp whole
// numbers to the int range.
TEST(KeyValue, LenientReadersTakeTheLeadingNumberAndClampToInt) {
  const struct {
    const char *text;
    int whole;
    float decimal;
  } cases[] = {
      {"12ab", 12, 12.0f},
      {"abc", 0, 0.0f},
      {" -3.75", -3, -3.75f},
      {"99999999999", INT_MAX, 99999999999.0f},
      {"-99999999999", INT_MIN, -99999999999.0f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.whole, zn::textToInt(c.text));
    EXPECT_FLOAT_EQ(c.decimal, zn::textToFloat(c.text));
  }
  EXPECT_TRUE(std::isinf(zn::textToFloat("inf")));
}

} // namespace
