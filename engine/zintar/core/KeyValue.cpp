/*
 * Reads comma-separated key:value text into items, keeping the blanks inside values, and turns
 * value text into numbers. splitItems cuts the text at commas and readItem parses each piece.
 * rawValue returns the first match from splitItems. The number readers use strtoll and strtof and
 * succeed only when the whole text was read.
 */
#include <zintar/core/KeyValue.h>

#include <cctype>
#include <climits>
#include <cstdlib>

namespace zn {
namespace {

// Reads one comma-free item; false when it has no key (empty or colons only).
bool readItem(const std::string &item, KeyValueItem &out) {
  // Example: "::a b:: x y :z" gives key "ab" and value "x y"; the "z" after the second run of
  // colons is ignored.
  const std::size_t key_begin = item.find_first_not_of(':');
  if (key_begin == std::string::npos)
    return false;
  std::size_t key_end = item.find(':', key_begin);
  if (key_end == std::string::npos)
    key_end = item.size();
  out.key = withoutSpace(item.substr(key_begin, key_end - key_begin));
  out.value.clear();
  const std::size_t value_begin = item.find_first_not_of(':', key_end);
  if (value_begin == std::string::npos)
    return true;
  std::size_t value_end = item.find(':', value_begin);
  if (value_end == std::string::npos)
    value_end = item.size();
  out.value = trim(item.substr(value_begin, value_end - value_begin));
  return true;
}

} // namespace

std::vector<KeyValueItem> splitItems(const std::string &text) {
  std::vector<KeyValueItem> items;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t comma = text.find(',', pos);
    if (comma == std::string::npos)
      comma = text.size();
    KeyValueItem item;
    // Empty pieces fail readItem, so "a:1,,b:2," gives two items; a trailing comma ends the loop
    // because pos then equals the size.
    if (readItem(text.substr(pos, comma - pos), item))
      items.push_back(item);
    pos = comma + 1;
  }
  return items;
}

std::string rawValue(const std::string &text, const std::string &key) {
  for (const KeyValueItem &item : splitItems(text))
    if (item.key == key)
      return item.value;
  return "";
}

std::string withoutSpace(const std::string &text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)))
      result += c;
  return result;
}

std::string trim(const std::string &text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
    begin++;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
    end--;
  return text.substr(begin, end - begin);
}

bool parseWholeNumber(const std::string &text, long long &number) {
  // The character filter rejects blanks that strtoll would skip, and the end check rejects text
  // such as "+" or "1-2".
  if (text.empty() || text.find_first_not_of("+-0123456789") != std::string::npos)
    return false;
  char *p_end = nullptr;
  number = std::strtoll(text.c_str(), &p_end, 10);
  return p_end == text.c_str() + text.size();
}

bool parseDecimal(const std::string &text, float &number) {
  if (text.empty())
    return false;
  char *p_end = nullptr;
  number = std::strtof(text.c_str(), &p_end);
  // strtof skips leading white space, so " 1.5" passes while "1.5 " fails.
  return p_end == text.c_str() + text.size();
}

int textToInt(const std::string &text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  // Where long is wider than int, "99999999999" is read whole and then held to INT_MAX here.
  if (value > INT_MAX)
    return INT_MAX;
  if (value < INT_MIN)
    return INT_MIN;
  return static_cast<int>(value);
}

float textToFloat(const std::string &text) {
  return std::strtof(text.c_str(), nullptr);
}

} // namespace zn
