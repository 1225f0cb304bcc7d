#pragma once

#include <string>

namespace zn_test {

// Writes a one-frame sprite of '#' characters, width x height, into the directory and loads
// it under the label, so that objects given it have a box of that size. True on success.
bool loadBlockSprite(const std::string &dir, const std::string &label, int width, int height);

} // namespace zn_test
