#pragma once

#include <string>

namespace zn {

/// Key-value parser of "key:value," items. With non-empty text: parses it,
/// keeps the pairs (replacing the previous parse) and returns "". With empty
/// text: returns the value of the first kept pair with this key, or "".
std::string match(std::string text, std::string key);

} // namespace zn
