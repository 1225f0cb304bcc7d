#pragma once

#include <string>
#include <vector>

// One finished run in the high-score table.
struct ScoreEntry {
  int points = 0;
  int floor = 0;
  std::string date; // "YYYY-MM-DD", in UTC
};

// The ten best runs, best first, kept in a small text file:
//   torv-scores 1
//   <points> <floor> <date>     (one line per run, at most ten)
// The file is replaced atomically (a temporary file beside it, then a rename), so a crash
// or a full disk leaves the old table whole. A file that does not read as such a table is
// moved aside with a suffix, with one warning, and a fresh table is started.
class HighScores {
public:
  static constexpr int MAX_ENTRIES = 10;
  // Larger files are refused unread: a good table is far smaller.
  static constexpr long MAX_FILE_BYTES = 4096;

  // The table in the file; empty when there is none. A refused file is moved aside.
  static HighScores load(const std::string &path);

  // Puts the run in its place (after runs with as many points); returns its rank from 1,
  // or 0 when it is not among the ten best.
  int add(const ScoreEntry &entry);

  // Writes the table to the file atomically; 0 on success, -1 (logged) when the old file
  // is left as it was. A refused file that could not be moved aside is never replaced.
  int save(const std::string &path) const;

  const std::vector<ScoreEntry> &entries() const { return table; }

  // The table as the file holds it.
  std::string toText() const;

  // The date of a calendar time in seconds, "YYYY-MM-DD" in UTC.
  static std::string dateOf(long long seconds);

private:
  std::vector<ScoreEntry> table;
  // Set when a refused file could not be moved aside: it is then never written over.
  std::string kept_file;
};
