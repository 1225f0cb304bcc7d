// The high-score file: ordering and the ten-run limit, the atomic replacement (a crash
// between writing and renaming, a full disk), and refused files (corrupt, hostile), which
// are moved aside with one warning and never written over.

#include "screens/HighScores.h"
#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include "support/TorvReplay.h"
#include <zintar/core/LogManager.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class HighScoresFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir = zn_test::useTempLogAndConfig();
    ASSERT_EQ(0, zn::LogManager::getInstance().startUp());
    zn::LogManager::getInstance().setFlush(true);
    path = dir + "/scores.txt";
  }
  void TearDown() override { zn::LogManager::getInstance().shutDown(); }

  std::string log() const { return zn_test::readFile(dir + "/test.log"); }
  bool exists(const std::string &file) const {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0;
  }

  std::string dir;
  std::string path;
};

ScoreEntry entry(int points, int floor, const std::string &date = "2026-12-15") {
  ScoreEntry e;
  e.points = points;
  e.floor = floor;
  e.date = date;
  return e;
}

std::vector<int> pointsOf(const HighScores &scores) {
  std::vector<int> points;
  for (const ScoreEntry &e : scores.entries())
    points.push_back(e.points);
  return points;
}

TEST(HighScoresTable, RunsAreKeptBestFirstAndEqualScoresInTheOrderMade) {
  HighScores scores;
  EXPECT_EQ(1, scores.add(entry(10, 1, "2026-01-01")));
  EXPECT_EQ(1, scores.add(entry(30, 3)));
  EXPECT_EQ(3, scores.add(entry(10, 2, "2026-01-02"))); // after the earlier 10
  EXPECT_EQ((std::vector<int>{30, 10, 10}), pointsOf(scores));
  EXPECT_EQ("2026-01-01", scores.entries()[1].date);
  EXPECT_EQ("2026-01-02", scores.entries()[2].date);
}

TEST(HighScoresTable, AFullTableKeepsTheTenBest) {
  HighScores scores;
  for (int i = 1; i <= HighScores::MAX_ENTRIES; i++)
    ASSERT_GT(scores.add(entry(i * 10, i)), 0);
  // As low as the last: not among the ten best, since equal scores keep the older run.
  EXPECT_EQ(0, scores.add(entry(10, 99)));
  EXPECT_EQ(0, scores.add(entry(0, 0)));
  // Better than the last: the last goes.
  EXPECT_EQ(10, scores.add(entry(15, 2)));
  EXPECT_EQ(HighScores::MAX_ENTRIES, static_cast<int>(scores.entries().size()));
  EXPECT_EQ(15, scores.entries().back().points);
  EXPECT_EQ(1, scores.add(entry(1000, 50)));
  EXPECT_EQ(1000, scores.entries().front().points);
  EXPECT_EQ(20, scores.entries().back().points);
}

TEST(HighScoresTable, DatesAreUtcDaysOfTheCalendarTime) {
  EXPECT_EQ("1970-01-01", HighScores::dateOf(0));
  EXPECT_EQ("2026-12-15", HighScores::dateOf(1797292800LL + 86399));
}

TEST_F(HighScoresFile, SavedTableReadsBackTheSame) {
  HighScores scores;
  scores.add(entry(25, 4, "2026-12-14"));
  scores.add(entry(5, 1, "2026-12-15"));
  ASSERT_EQ(0, scores.save(path));
  EXPECT_EQ("torv-scores 1\n25 4 2026-12-14\n5 1 2026-12-15\n", zn_test::readFile(path));
  const HighScores again = HighScores::load(path);
  ASSERT_EQ(2u, again.entries().size());
  EXPECT_EQ(25, again.entries()[0].points);
  EXPECT_EQ(4, again.entries()[0].floor);
  EXPECT_EQ("2026-12-15", again.entries()[1].date);
  EXPECT_FALSE(exists(path + ".tmp"));
  EXPECT_EQ(std::string::npos, log().find("Warning"));
}

TEST_F(HighScoresFile, NoFileIsAnEmptyTableWithoutAWarning) {
  EXPECT_TRUE(HighScores::load(path).entries().empty());
  EXPECT_EQ(std::string::npos, log().find("HighScores"));
}

// Files that are not a table: each is refused with one warning naming the fault, moved
// aside unchanged, and a table saved afterwards goes to a new file.
TEST_F(HighScoresFile, RefusedFilesAreKeptAsideWithOneWarning) {
  const std::string eleven = [] {
    std::string text = "torv-scores 1\n";
    for (int i = 0; i < 11; i++)
      text += "5 1 2026-12-15\n";
    return text;
  }();
  struct Case {
    const char *what;
    std::string text;
    const char *reason;
  } cases[] = {
      {"empty", "", "it is empty"},
      {"other header", "high scores\n5 1 2026-12-15\n", "line 1"},
      {"torn line", "torv-scores 1\n5 1 2026-12-15\n17 3\n", "line 3"},
      {"negative points", "torv-scores 1\n-5 1 2026-12-15\n", "line 2"},
      {"huge number", "torv-scores 1\n99999999999999999999 1 2026-12-15\n", "line 2"},
      {"words after the date", "torv-scores 1\n5 1 2026-12-15 %s%s%n\n", "line 2"},
      {"not a date", "torv-scores 1\n5 1 15.12.2026\n", "line 2"},
      {"control bytes", std::string("torv-scores 1\n5 1 2026-12\x1b[2J\n"), "line 2"},
      {"binary",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       "line 1"},
      {"eleven runs", eleven, "more than 10 runs"},
      {"larger than the bound", "torv-scores 1\n" + std::string(5000, '#'), "larger than 4096"},
  };
  int index = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path + std::to_string(index++);
    ASSERT_TRUE(zn_test::writeFile(file, c.text));
    const std::size_t log_before = log().size();

    EXPECT_TRUE(HighScores::load(file).entries().empty());

    const std::string written = log().substr(log_before);
    EXPECT_EQ(1, zn_test::countOf(written, "Warning!")) << written;
    EXPECT_NE(std::string::npos, written.find(c.reason)) << written;
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(c.text, zn_test::readFile(file + ".bad"));
  }
}

TEST_F(HighScoresFile, ARefusedFileNeverOverwritesAnEarlierOneKeptAside) {
  ASSERT_TRUE(zn_test::writeFile(path + ".bad", "kept earlier"));
  ASSERT_TRUE(zn_test::writeFile(path, "garbage"));
  HighScores scores = HighScores::load(path);
  EXPECT_EQ("kept earlier", zn_test::readFile(path + ".bad"));
  EXPECT_EQ("garbage", zn_test::readFile(path + ".bad1"));
  scores.add(entry(5, 1));
  ASSERT_EQ(0, scores.save(path));
  EXPECT_EQ("torv-scores 1\n5 1 2026-12-15\n", zn_test::readFile(path));
}

// A pipe or a folder in the file's place: the read must not block or fail oddly.
TEST_F(HighScoresFile, APipeOrAFolderInItsPlaceIsRefusedWithoutBlocking) {
  ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
  EXPECT_TRUE(HighScores::load(path).entries().empty());
  EXPECT_NE(std::string::npos, log().find("not a regular file"));
  EXPECT_TRUE(exists(path + ".bad"));

  const std::string folder = dir + "/folder.txt";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
  EXPECT_TRUE(HighScores::load(folder).entries().empty());
  EXPECT_TRUE(exists(folder + ".bad"));
}

// When the refused file cannot be moved aside (its folder is read-only) it is left as it
// is, and the table is never saved over it.
TEST_F(HighScoresFile, ARefusedFileThatCannotBeMovedIsNeverWrittenOver) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root may write into a read-only folder";
  const std::string folder = dir + "/locked";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
  const std::string file = folder + "/scores.txt";
  ASSERT_TRUE(zn_test::writeFile(file, "garbage"));
  ASSERT_EQ(0, ::chmod(folder.c_str(), 0500));
  HighScores scores = HighScores::load(file);
  EXPECT_NE(std::string::npos, log().find("could not be moved aside"));
  scores.add(entry(5, 1));
  EXPECT_EQ(-1, scores.save(file));
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ("garbage", zn_test::readFile(file));
}

// Saves the table in a child process whose files may not grow past max_bytes; returns
// how the child ended (its wait status).
int saveInChildLimitedTo(const HighScores &scores, const std::string &path, rlim_t max_bytes,
                         bool die_on_limit) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, die_on_limit ? SIG_DFL : SIG_IGN);
    const struct rlimit limit = {max_bytes, max_bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(scores.save(path) == 0 ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

HighScores threeRuns() {
  HighScores scores;
  scores.add(entry(40, 6));
  scores.add(entry(30, 5));
  scores.add(entry(20, 4));
  return scores;
}

// The process dies while writing the temporary file (the file-size signal kills it half
// way): the old table is whole, and the next save replaces the stale temporary file.
TEST_F(HighScoresFile, ACrashBetweenWritingAndRenamingLeavesTheOldTable) {
  HighScores old_table;
  old_table.add(entry(5, 1));
  ASSERT_EQ(0, old_table.save(path));
  const std::string old_text = zn_test::readFile(path);

  const int status = saveInChildLimitedTo(threeRuns(), path, 20, true);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  EXPECT_EQ(old_text, zn_test::readFile(path));
  EXPECT_TRUE(exists(path + ".tmp")) << "the crash came after the temporary file was begun";
  EXPECT_EQ(1u, HighScores::load(path).entries().size());

  ASSERT_EQ(0, threeRuns().save(path));
  EXPECT_EQ((std::vector<int>{40, 30, 20}), pointsOf(HighScores::load(path)));
  EXPECT_FALSE(exists(path + ".tmp"));
}

// A write that fails for want of room: the save says so (its result; the log cannot grow
// either), the old table stays, and no temporary file is left behind.
TEST_F(HighScoresFile, AFullDiskLeavesTheOldTable) {
  HighScores old_table;
  old_table.add(entry(5, 1));
  ASSERT_EQ(0, old_table.save(path));
  const std::string old_text = zn_test::readFile(path);

  const int status = saveInChildLimitedTo(threeRuns(), path, 20, false);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(3, WEXITSTATUS(status)) << "the save reports the failure";
  EXPECT_EQ(old_text, zn_test::readFile(path));
  EXPECT_FALSE(exists(path + ".tmp"));
}

// A link planted at the temporary name does not redirect the write.
TEST_F(HighScoresFile, ALinkAtTheTemporaryNameIsNotFollowed) {
  const std::string victim = dir + "/victim.txt";
  ASSERT_TRUE(zn_test::writeFile(victim, "precious"));
  ASSERT_EQ(0, ::symlink(victim.c_str(), (path + ".tmp").c_str()));
  ASSERT_EQ(0, threeRuns().save(path));
  EXPECT_EQ("precious", zn_test::readFile(victim));
  EXPECT_EQ(3u, HighScores::load(path).entries().size());
}

} // namespace
