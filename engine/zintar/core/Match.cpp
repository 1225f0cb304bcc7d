/*
 * Parses comma-separated "key:value" items into two parallel file-scope vectors and answers later
 * lookups from them. A call to match with non-empty text runs parse, which replaces every pair the
 * previous parse kept; a call with empty text runs lookUp against whatever the last parse left.
 * The vectors stay index-aligned, so parsed_keys[i] pairs with parsed_values[i], and a lookup
 * before any parse finds nothing.
 */
#include <zintar/core/Match.h>

#include <new>
#include <vector>

#include <zintar/core/KeyValue.h>
#include <zintar/core/LogManager.h>

namespace zn {
namespace {

// The pairs of the last parse, kept for the lookups that follow it.
std::vector<std::string> parsed_keys;
std::vector<std::string> parsed_values;

// Splits at any run of the separator, dropping empty pieces (as strtok does).
std::vector<std::string> splitTokens(const std::string &text, char separator) {
  // Each separator ends a piece and empty pieces are skipped, so "a,,b," gives "a" and "b", and
  // text made only of separators gives no tokens.
  std::vector<std::string> tokens;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find(separator, start);
    if (end == std::string::npos)
      end = text.size();
    if (end > start)
      tokens.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return tokens;
}

std::string lookUp(const std::string &key) {
  LogManager &log_manager = LogManager::getInstance();
  log_manager.writeLog(25, "match(): Looking for match '%s' among %d items.", key.c_str(),
                       static_cast<int>(parsed_keys.size()));
  for (std::size_t i = 0; i < parsed_keys.size(); i++) {
    log_manager.writeLog(28, "match(): %d: %s == %s?", static_cast<int>(i), parsed_keys[i].c_str(),
                         key.c_str());
    // The scan stops at the first equal key, so when a key appears twice the value of its earliest
    // item wins.
    if (parsed_keys[i] == key)
      return parsed_values[i];
  }
  return "";
}

void parse(const std::string &raw_text) {
  LogManager &log_manager = LogManager::getInstance();
  const std::string text = withoutSpace(raw_text);
  parsed_keys.clear();
  parsed_values.clear();

  int commas = 0;
  for (char c : text)
    if (c == ',')
      commas++;
  // Every item is followed by at most one comma, so commas + 1 bounds the item count: "a:1,,b" has
  // 2 commas, reserves 3, and keeps 2 pairs.
  const int allocated = commas + 1;
  log_manager.writeLog(25, "match(): number of elements allocated is %d", allocated);
  try {
    parsed_keys.reserve(allocated);
  } catch (const std::bad_alloc &) {
    log_manager.writeLog("match(): unable to allocate key array!");
    return;
  }
  try {
    parsed_values.reserve(allocated);
  } catch (const std::bad_alloc &) {
    parsed_keys.clear();
    log_manager.writeLog("match(): unable to allocate val array!");
    return;
  }

  for (const std::string &item : splitTokens(text, ',')) {
    const int number = static_cast<int>(parsed_keys.size());
    log_manager.writeLog(25, "\titem number %d", number);
    log_manager.writeLog(28, "\tp_element is '%s' (%p)", item.c_str(),
                         static_cast<const void *>(item.c_str()));
    // Because empty pieces are dropped, ":x" gives the key "x" with an empty value, and "a:1:2"
    // keeps "1" and ignores the "2".
    const std::vector<std::string> pieces = splitTokens(item, ':');
    if (pieces.empty())
      continue; // only colons: no key, no pair
    log_manager.writeLog(28, "\ttoken is '%s' (%p)", pieces[0].c_str(),
                         static_cast<const void *>(pieces[0].c_str()));
    log_manager.writeLog(25, "\tkey %s", pieces[0].c_str());
    const std::string value = pieces.size() > 1 ? pieces[1] : std::string();
    log_manager.writeLog(25, "\tval %s", value.c_str());
    parsed_keys.push_back(pieces[0]);
    parsed_values.push_back(value);
  }

  log_manager.writeLog(25, "match(): parsed.");
  for (std::size_t i = 0; i < parsed_keys.size(); i++)
    log_manager.writeLog(28, "\t%d  %s : %s", static_cast<int>(i), parsed_keys[i].c_str(),
                         parsed_values[i].c_str());
}

} // namespace

std::string match(std::string text, std::string key) {
  LogManager::getInstance().writeLog(25, "match(\"%s\", \"%s\")", text.c_str(), key.c_str());
  if (text.empty())
    return lookUp(key);
  parse(text);
  return "";
}

} // namespace zn
