/*
 * Locates the committed recordings and golden grids in the source tree, reads the golden manifest
 * into entries, and reports which rows of two grids differ.
 */
#include "support/GoldenFrames.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <sstream>

namespace zn_test {

std::string replaysDir() {
  return sourceDir() + "/tests/game/replays";
}

std::string goldenDir() {
  return sourceDir() + "/tests/game/golden";
}

std::vector<GoldenFrame> readGoldenManifest(std::vector<std::string> *errors) {
  std::vector<GoldenFrame> frames;
  std::istringstream lines(readFile(goldenDir() + "/manifest.txt"));
  std::string line;
  // Every line is counted, comments and blanks included, so an error names the manifest's real
  // line.
  int number = 0;
  while (std::getline(lines, line)) {
    number++;
    std::istringstream words(line);
    GoldenFrame golden;
    // A blank line fails the first read and is skipped; '#' is only looked for at the start of the
    // first word.
    if (!(words >> golden.recording) || golden.recording[0] == '#')
      continue;
    // A missing, non-numeric or negative frame makes the line an error.
    if (!(words >> golden.frame) || golden.frame < 0) {
      if (errors != nullptr)
        errors->push_back("manifest line " + std::to_string(number) + ": " + line);
      continue;
    }
    // Everything after the frame, without leading blanks, is the description; it may be empty.
    std::getline(words >> std::ws, golden.shows);
    frames.push_back(golden);
  }
  return frames;
}

std::string goldenFile(const GoldenFrame &golden) {
  return goldenDir() + "/" + golden.recording + "/frame-" + std::to_string(golden.frame) + ".txt";
}

std::string gridDifference(const std::vector<std::string> &expected,
                           const std::vector<std::string> &actual) {
  std::ostringstream difference;
  // Compares up to the longer grid; for example, with 3 expected and 2 actual rows, row 2 is
  // reported with "+ |(no row)|".
  const std::size_t rows = std::max(expected.size(), actual.size());
  for (std::size_t row = 0; row < rows; row++) {
    const std::string want = row < expected.size() ? expected[row] : "(no row)";
    const std::string got = row < actual.size() ? actual[row] : "(no row)";
    if (want != got)
      difference << "row " << row << ":\n- |" << want << "|\n+ |" << got << "|\n";
  }
  return difference.str();
}

} // namespace zn_test
