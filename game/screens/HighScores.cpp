/*
 * Keeps the high-score table, best points first, and moves it to and from a text file: a header
 * line, then one "points floor date" line per run. load reads only a bounded regular file and
 * accepts it only when every line is well formed. A missing file gives an empty table. Any other
 * refusal also gives an empty table, and the file is renamed aside; when that fails, its path is
 * kept in kept_file so save will not write over it. add ranks a run and keeps at most MAX_ENTRIES.
 * save writes a temporary file, syncs it and renames it over the table.
 */
#include "screens/HighScores.h"

#include <zintar/core/LogManager.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const HEADER = "torv-scores 1";
// Largest values a line may hold; a higher one is not a score this game can reach.
constexpr long long MAX_POINTS = 100000000;
constexpr long long MAX_FLOOR = 100000000;
// How many suffixes are tried for a refused file before giving up keeping it aside.
constexpr int MAX_ASIDE_NAMES = 100;

// Only the shape is checked: ten characters, dashes at indexes 4 and 7, and digits elsewhere.
bool isDate(const std::string &text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-')
    return false;
  for (std::size_t i = 0; i < text.size(); i++)
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9'))
      return false;
  return true;
}

// A whole number of at most nine digits, no sign, in 0..limit.
bool parseCount(const std::string &text, long long limit, int &out) {
  // Nine digits cannot overflow the sum or an int. "007" gives 7, while "+7", "-7" and, with the
  // limits above, "100000001" are refused.
  if (text.empty() || text.size() > 9)
    return false;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + (c - '0');
  }
  if (value > limit)
    return false;
  out = static_cast<int>(value);
  return true;
}

// Reads at most limit + 1 bytes of a regular file; why it refused in reason.
bool readBounded(const std::string &path, std::string &text, std::string &reason, bool &missing) {
  missing = false;
  // O_NONBLOCK: a pipe put in the file's place must not hold the game.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Only a file that does not exist counts as missing; any other open failure is a refusal.
    missing = (errno == ENOENT);
    reason = std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    reason = "not a regular file";
    return false;
  }
  char buffer[512];
  bool ok = true;
  while (ok) {
    const ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      reason = std::strerror(errno);
      ok = false;
    } else if (got == 0) {
      break;
    } else {
      text.append(buffer, static_cast<std::size_t>(got));
      if (static_cast<long>(text.size()) > HighScores::MAX_FILE_BYTES) {
        reason = "larger than " + std::to_string(HighScores::MAX_FILE_BYTES) + " bytes";
        ok = false;
      }
    }
  }
  ::close(fd);
  return ok;
}

// Parses the file's text; false with the line and the fault in reason.
bool parseTable(const std::string &text, std::vector<ScoreEntry> &table, std::string &reason) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    number++;
    // Strips the carriage return of a CRLF line ending, so such a file is accepted.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (number == 1) {
      if (line != HEADER) {
        reason = "line 1 is not \"" + std::string(HEADER) + "\"";
        return false;
      }
      continue;
    }
    if (line.empty())
      continue;
    std::istringstream words(line);
    std::string points, floor, date, rest;
    ScoreEntry entry;
    words >> points >> floor >> date;
    // A line must hold exactly three words. With fewer, the missing ones stay empty and fail the
    // checks below.
    const bool extra = static_cast<bool>(words >> rest);
    if (extra || !parseCount(points, MAX_POINTS, entry.points) ||
        !parseCount(floor, MAX_FLOOR, entry.floor) || !isDate(date)) {
      reason = "line " + std::to_string(number) + " is not <points> <floor> <YYYY-MM-DD>";
      return false;
    }
    entry.date = date;
    // A table longer than MAX_ENTRIES is refused whole rather than cut.
    if (static_cast<int>(table.size()) == HighScores::MAX_ENTRIES) {
      reason = "more than " + std::to_string(HighScores::MAX_ENTRIES) + " runs";
      return false;
    }
    table.push_back(entry);
  }
  // A file holding only the header is a valid empty table; only a file with no line at all is
  // refused here.
  if (number == 0) {
    reason = "it is empty";
    return false;
  }
  return true;
}

// Moves a refused file out of the way under the first free name "<path>.bad", "<path>.bad1"...
std::string keepAside(const std::string &path) {
  for (int i = 0; i < MAX_ASIDE_NAMES; i++) {
    const std::string aside = path + ".bad" + (i == 0 ? "" : std::to_string(i));
    struct stat info {};
    // lstat makes a name held by a link, even a broken one, count as taken. With .bad and .bad1
    // present, the file goes to .bad2.
    if (::lstat(aside.c_str(), &info) == 0)
      continue;
    if (std::rename(path.c_str(), aside.c_str()) == 0)
      return aside;
    // A failed rename ends the search at once, and the caller then leaves the file where it is.
    return "";
  }
  return "";
}

bool writeAll(int fd, const std::string &text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0)
      return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

} // namespace

HighScores HighScores::load(const std::string &path) {
  HighScores scores;
  std::string text, reason;
  bool missing = false;
  bool ok = readBounded(path, text, reason, missing);
  // An absent file means a first run: an empty table, no warning and nothing moved.
  if (missing)
    return scores;
  if (ok)
    ok = parseTable(text, scores.table, reason);
  if (ok) {
    std::stable_sort(scores.table.begin(), scores.table.end(),
                     [](const ScoreEntry &a, const ScoreEntry &b) { return a.points > b.points; });
    return scores;
  }
  // parseTable may have appended runs before it refused a later line.
  scores.table.clear();
  const std::string aside = keepAside(path);
  if (aside.empty())
    scores.kept_file = path;
  zn::LogManager::getInstance().writeLog(
      "HighScores::load(): Warning! '%s' is not a high-score table (%s); %s, a new table is "
      "started.",
      path.c_str(), reason.c_str(),
      aside.empty() ? "it could not be moved aside and is left as it is"
                    : ("it is kept as '" + aside + "'").c_str());
  return scores;
}

int HighScores::add(const ScoreEntry &entry) {
  // With this descending order, upper_bound lands after every run with as many points, so a tie
  // ranks below earlier runs. Adding 300 to 500, 300, 300, 100 gives place 3 and rank 4.
  auto place = std::upper_bound(
      table.begin(), table.end(), entry,
      [](const ScoreEntry &a, const ScoreEntry &b) { return a.points > b.points; });
  const int rank = static_cast<int>(place - table.begin()) + 1;
  // A run that would fall past the last place changes nothing and reports 0. Otherwise, inserting
  // into a full table pushes its last run out.
  if (rank > MAX_ENTRIES)
    return 0;
  table.insert(place, entry);
  if (static_cast<int>(table.size()) > MAX_ENTRIES)
    table.pop_back();
  return rank;
}

std::string HighScores::toText() const {
  std::string text = std::string(HEADER) + "\n";
  for (const ScoreEntry &entry : table)
    text +=
        std::to_string(entry.points) + " " + std::to_string(entry.floor) + " " + entry.date + "\n";
  return text;
}

int HighScores::save(const std::string &path) const {
  zn::LogManager &log = zn::LogManager::getInstance();
  if (kept_file == path) {
    log.writeLog("HighScores::save(): Error! '%s' was refused and is not written over.",
                 path.c_str());
    return -1;
  }
  const std::string temporary = path + ".tmp";
  // A temporary file left by a crash is stale: start it anew, never through a link.
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    log.writeLog("HighScores::save(): Error! Cannot create '%s': %s.", temporary.c_str(),
                 std::strerror(errno));
    return -1;
  }
  const bool written = writeAll(fd, toText()) && ::fsync(fd) == 0;
  const int write_error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    log.writeLog("HighScores::save(): Error! Cannot write '%s': %s; the table in '%s' is kept.",
                 temporary.c_str(), std::strerror(written ? errno : write_error), path.c_str());
    ::unlink(temporary.c_str());
    return -1;
  }
  // The table is replaced only after the new text is fully written and synced, so a failure before
  // this point leaves the old file as it was.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    log.writeLog("HighScores::save(): Error! Cannot replace '%s': %s.", path.c_str(),
                 std::strerror(errno));
    ::unlink(temporary.c_str());
    return -1;
  }
  return 0;
}

std::string HighScores::dateOf(long long seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  char text[16] = "0000-00-00";
  if (::gmtime_r(&time, &parts) != nullptr)
    std::strftime(text, sizeof(text), "%Y-%m-%d", &parts);
  return text;
}
