/*
 * Tests LineCollector, a stream buffer used behind a std::ostream that gathers written text into
 * whole lines, which takeLines hands over and removes. A partial line waits for its line feed, and
 * each thread's unfinished line is kept apart from the others. An overlong line is cut at
 * MAX_LINE_LENGTH, and lines beyond the collector's capacity are replaced by one line counting
 * them. While an output file is set, finished lines go to that file instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestPaths.h"
#include <zintar/core/LineCollector.h>

using zn::LineCollector;

namespace {

// Everything taken out of the collector so far, in order.
struct Taken {
  // Collects the lines from several takeLines calls, moving each string instead of copying it.
  std::vector<std::string> lines;
  void takeFrom(LineCollector &collector) {
    for (std::string &line : collector.takeLines())
      lines.push_back(std::move(line));
  }
};

TEST(LineCollector, PartialLineWaitsForItsLineFeed) {
  LineCollector collector;
  std::ostream out(&collector);
  out << "abc" << 12;
  // A flush does not end a line: "abc12" stays held until a line feed arrives.
  out.flush();
  EXPECT_FALSE(collector.hasLines());
  EXPECT_TRUE(collector.takeLines().empty());
  out << "def\n"
      << "second";
  EXPECT_TRUE(collector.hasLines());
  EXPECT_EQ(collector.takeLines(), (std::vector<std::string>{"abc12def"}));
  EXPECT_FALSE(collector.hasLines());
  // endl ends "second", which waited through the previous takeLines call.
  out << std::endl;
  EXPECT_EQ(collector.takeLines(), (std::vector<std::string>{"second"}));
}

TEST(LineCollector, OneWriteMayHoldSeveralLinesAndEmptyOnes) {
  LineCollector collector;
  std::ostream out(&collector);
  // One write gives three lines, one of them empty, and "thr" waits until the single-character
  // puts below complete it.
  out << "one\n\ntwo\nthr";
  EXPECT_EQ(collector.takeLines(), (std::vector<std::string>{"one", "", "two"}));
  out.put('e');
  out.put('\n');
  EXPECT_EQ(collector.takeLines(), (std::vector<std::string>{"thre"}));
}

// A thread's unfinished line is its own: other threads' lines neither join nor split it.
TEST(LineCollector, UnfinishedLinesOfThreadsStayApart) {
  LineCollector collector;
  std::ostream out(&collector);
  // The stage handshake: A writes half a line and sets 1, the main thread and a third thread write
  // whole lines, and then setting 2 lets A finish. A's half must join neither B's lines nor C's
  // line.
  std::atomic<int> stage(0);
  std::thread a([&] {
    out << "first half of A, ";
    stage = 1;
    while (stage != 2)
      std::this_thread::yield();
    out << "second half of A\n";
  });
  while (stage != 1)
    std::this_thread::yield();
  out << "B whole\n";
  std::thread([&] { out << "C whole\n"; }).join();
  out << "B again\n";
  EXPECT_EQ(collector.takeLines(), (std::vector<std::string>{"B whole", "C whole", "B again"}));
  stage = 2;
  a.join();
  EXPECT_EQ(collector.takeLines(), (std::vector<std::string>{"first half of A, second half of A"}));
}

// Writers on several threads, each line written in many pieces the way SFML writes its
// messages, while the reader takes lines out as the game loop would: every line arrives
// whole, once, and each thread's lines in the order written.
TEST(LineCollector, LinesFromManyThreadsAllArriveWhole) {
  const int THREADS = 8;
  const int LINES = 2000;
  // The capacity equals the total number of lines, so none is dropped as overflow while the reader
  // keeps up.
  LineCollector collector(THREADS * LINES);
  std::ostream out(&collector);
  std::atomic<int> running(THREADS);
  std::vector<std::thread> writers;
  for (int t = 0; t < THREADS; t++)
    writers.emplace_back([&, t] {
      for (int i = 0; i < LINES; i++)
        out << "thread " << t << " line " << i << " (" << std::string(i % 40, 'x') << ")"
            << std::endl;
      running--;
    });
  Taken taken;
  // Lines are taken out while the writers are still running, and once more after the joins to
  // catch the rest.
  while (running > 0)
    taken.takeFrom(collector);
  for (std::thread &writer : writers)
    writer.join();
  taken.takeFrom(collector);

  ASSERT_EQ(taken.lines.size(), static_cast<std::size_t>(THREADS * LINES));
  std::vector<int> next(THREADS, 0);
  for (const std::string &line : taken.lines) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
    ASSERT_TRUE(t >= 0 && t < THREADS) << line;
    // next[t] is the index expected next from thread t, so a lost, repeated or reordered line
    // fails here.
    ASSERT_EQ(i, next[t]) << "out of order or lost: " << line;
    EXPECT_EQ(line, "thread " + std::to_string(t) + " line " + std::to_string(i) + " (" +
                        std::string(i % 40, 'x') + ")");
    next[t]++;
  }
}

TEST(LineCollector, OverlongLinesAreCutAtTheLimit) {
  const std::size_t MAX = LineCollector::MAX_LINE_LENGTH;
  struct Case {
    std::size_t length;
    std::vector<std::size_t> pieces;
  };
  const Case cases[] = {
      {MAX - 1, {MAX - 1}}, {MAX, {MAX}}, {MAX + 1, {MAX, 1}}, {2 * MAX + 5, {MAX, MAX, 5}}};
  for (const Case &c : cases) {
    LineCollector collector;
    std::ostream out(&collector);
    // Written in two parts, so the cut does not depend on one call holding the whole line.
    const std::string text(c.length, 'y');
    out << text.substr(0, c.length / 3) << text.substr(c.length / 3) << "\n";
    std::vector<std::size_t> got;
    for (const std::string &line : collector.takeLines())
      got.push_back(line.size());
    EXPECT_EQ(got, c.pieces) << "line of " << c.length;
  }
}

TEST(LineCollector, LinesBeyondTheLimitAreCountedNotKept) {
  // With a capacity of 3, the fourth and fifth lines are not kept, and one summary line counts the
  // 2 that were dropped.
  LineCollector collector(3);
  std::ostream out(&collector);
  for (int i = 0; i < 5; i++)
    out << "line " << i << "\n";
  EXPECT_EQ(collector.takeLines(),
            (std::vector<std::string>{"line 0", "line 1", "line 2",
                                      "(2 more lines not kept: more than 3 were waiting)"}));
  // Taking them out makes room again, and the count starts afresh.
  out << "line 5\n";
  EXPECT_EQ(collector.takeLines(), (std::vector<std::string>{"line 5"}));
}

TEST(LineCollector, WithAnOutputFileLinesGoStraightThere) {
  const std::string path = zn_test::makeTempDir() + "/out.txt";
  std::FILE *p_file = std::fopen(path.c_str(), "w");
  ASSERT_NE(p_file, nullptr);
  LineCollector collector;
  std::ostream out(&collector);
  out << "kept\n";
  // "kept" was finished before the file was set, so it stays in the collector. From here on,
  // finished lines go to the file, while "partial" waits for its line feed.
  collector.setOutput(p_file);
  out << "direct " << 1 << "\npartial";
  EXPECT_EQ(zn_test::readFile(path), "direct 1\n");
  // With the output cleared, "partial" is finished in the collector, so it comes back from
  // takeLines instead of going to the file.
  collector.setOutput(nullptr);
  out << " ends here\n";
  std::fclose(p_file);
  EXPECT_EQ(collector.takeLines(), (std::vector<std::string>{"kept", "partial ends here"}));
}

} // namespace
