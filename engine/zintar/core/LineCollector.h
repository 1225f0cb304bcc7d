#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zn {

/// A stream buffer that any thread may write to. It gathers what each thread writes into
/// whole lines, under a lock, and keeps them until one thread takes them out (the game loop
/// writes them to the log). It has no put area, so every character passes the lock; a
/// line being written by one thread is never mixed with another thread's. While an
/// output file is set, whole lines go straight to it instead of being kept.
class LineCollector : public std::streambuf {
public:
  /// Longest line kept; a longer one is cut into lines of this length.
  static const std::size_t MAX_LINE_LENGTH = 4096;

  /// Keeps at most max_lines lines waiting; later lines are counted, not kept.
  explicit LineCollector(std::size_t max_lines = 10000);

  LineCollector(const LineCollector &) = delete;
  LineCollector &operator=(const LineCollector &) = delete;

  /// Removes and returns the whole lines waiting, oldest first, without their line feeds.
  /// When lines were refused for want of room, a last line says how many.
  std::vector<std::string> takeLines();

  /// Whether a whole line waits; cheap enough to ask every frame.
  bool hasLines() const;

  /// Sends whole lines straight to the file (null: keep them for takeLines). Lines
  /// already waiting stay waiting.
  void setOutput(std::FILE *p_file);

protected:
  /// Takes one character written by the calling thread.
  int_type overflow(int_type c) override;
  /// Takes n characters written by the calling thread.
  std::streamsize xsputn(const char *s, std::streamsize n) override;

private:
  /// Appends text written by the calling thread; the lock is held.
  void append(const char *s, std::size_t n);
  /// Ends the calling thread's line; the lock is held.
  void endLine(std::string &line);

  mutable std::mutex mutex;
  const std::size_t max_lines;
  /// Each thread's unfinished line. A thread that ends in the middle of a line leaves it to
  /// the next thread given the same id; SFML ends every message with a line feed.
  std::unordered_map<std::thread::id, std::string> partial;
  std::deque<std::string> lines;
  std::size_t refused;
  std::FILE *p_output;
  std::atomic<bool> waiting;
};

} // namespace zn
