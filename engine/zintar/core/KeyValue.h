#pragma once

#include <string>
#include <vector>

namespace zn {

/// One "key:value" item of a text of such items separated by commas.
struct KeyValueItem {
  std::string key;   ///< without any blanks
  std::string value; ///< blanks at its ends removed, those inside kept
};

/// Splits the text into its items as the key-value parser (match) does, but keeps the
/// blanks inside values: commas end items and empty items are dropped; in an item,
/// leading colons are skipped, the key runs to the next colon and the value from the
/// colons after it to the colon after that (or the item's end). An item of colons
/// only has no key and is dropped; a key without a value has "".
std::vector<KeyValueItem> splitItems(const std::string &text);

/// The value of the first item with this key, as splitItems reads it; "" when there
/// is none. Used where blanks inside a value matter (a path's "x y" nodes).
std::string rawValue(const std::string &text, const std::string &key);

/// The text without any white space.
std::string withoutSpace(const std::string &text);

/// The text without white space at its ends.
std::string trim(const std::string &text);

/// A whole number with an optional sign and nothing else; false for anything else. A
/// number beyond long long is held to its limits.
bool parseWholeNumber(const std::string &text, long long &number);

/// A decimal number and nothing else; false for anything else ("nan" and "inf" parse).
bool parseDecimal(const std::string &text, float &number);

/// The leading whole number of the text as strtol reads it (blanks, a sign, digits;
/// 0 when there is none), held to the range of int.
int textToInt(const std::string &text);

/// The leading decimal number of the text as strtof reads it; 0 when there is none.
/// "nan", "inf" and overflowing values come back as they are, for the reader to refuse.
float textToFloat(const std::string &text);

} // namespace zn
