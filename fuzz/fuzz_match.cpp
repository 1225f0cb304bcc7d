// The key-value parser shared by the configuration and the object readers.
// Input: the text to parse, then, after a zero byte, keys separated by zero bytes.
// Every lookup is checked against a plain model of the format: white space removed,
// items split at runs of commas, each item split at runs of colons into key and
// value (anything after a second colon dropped), items of only colons skipped,
// the first item with a key wins.

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include <zintar/core/Match.h>

using zn_fuzz::require;

namespace {

std::vector<std::string> pieces(const std::string &text, char separator) {
  std::vector<std::string> result;
  std::string piece;
  for (char c : text) {
    if (c != separator) {
      piece += c;
      continue;
    }
    if (!piece.empty())
      result.push_back(piece);
    piece.clear();
  }
  if (!piece.empty())
    result.push_back(piece);
  return result;
}

std::vector<std::pair<std::string, std::string>> modelParse(const std::string &raw) {
  std::string text;
  for (char c : raw)
    if (!std::isspace(static_cast<unsigned char>(c)))
      text += c;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string &item : pieces(text, ',')) {
    const std::vector<std::string> parts = pieces(item, ':');
    if (!parts.empty())
      pairs.emplace_back(parts[0], parts.size() > 1 ? parts[1] : std::string());
  }
  return pairs;
}

std::string modelLookUp(const std::vector<std::pair<std::string, std::string>> &pairs,
                        const std::string &key) {
  for (const auto &pair : pairs)
    if (pair.first == key)
      return pair.second;
  return "";
}

void requireValueClean(const std::string &value) {
  for (char c : value)
    require(c != ',' && c != ':' && !std::isspace(static_cast<unsigned char>(c)),
            "a value holds no comma, colon or white space");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  zn_fuzz::startLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes = zn_fuzz::asText(data, size);
  const std::size_t end_of_text = bytes.find('\0');
  const std::string text = bytes.substr(0, end_of_text);
  std::vector<std::string> keys;
  if (end_of_text != std::string::npos)
    keys = pieces(bytes.substr(end_of_text + 1), '\0');

  // Parsing always answers "" and replaces the previous pairs.
  require(zn::match(text.empty() ? std::string("x") : text, "ignored").empty(),
          "a parse returns the empty string");
  const auto pairs = modelParse(text.empty() ? std::string("x") : text);
  for (const auto &pair : pairs) {
    keys.push_back(pair.first);
    keys.push_back(pair.first + "x");
  }
  for (const std::string &key : keys) {
    const std::string value = zn::match("", key);
    requireValueClean(value);
    require(value == modelLookUp(pairs, key), "lookup agrees with the model of the format");
  }
  return 0;
}
