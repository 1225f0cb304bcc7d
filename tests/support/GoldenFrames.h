#pragma once

#include <string>
#include <vector>

namespace zn_test {

// One chosen frame of a committed recording of Torv and what it shows.
struct GoldenFrame {
  std::string recording; // the name of tests/game/replays/<recording>.rec
  long long frame = 0;
  std::string shows;
};

// The folder of the committed recordings and of the golden grids, in the source tree.
std::string replaysDir();
std::string goldenDir();

// The golden manifest (goldenDir()/manifest.txt): "<recording> <frame> <what it shows>" a
// line, '#' comments and blank lines skipped. Lines that cannot be read are left out and
// named in errors.
std::vector<GoldenFrame> readGoldenManifest(std::vector<std::string> *errors = nullptr);

// The file that holds a chosen frame's grid: goldenDir()/<recording>/frame-<N>.txt.
std::string goldenFile(const GoldenFrame &golden);

// The rows that differ between the expected and the actual grid, each shown twice
// ("- " expected, "+ " actual) under its row number; empty when they are the same.
std::string gridDifference(const std::vector<std::string> &expected,
                           const std::vector<std::string> &actual);

} // namespace zn_test
