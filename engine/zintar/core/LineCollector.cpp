/*
 * Gathers characters written by any thread into one unfinished line per thread, under one mutex.
 * overflow and xsputn both lead to append, which cuts lines at line feeds and at MAX_LINE_LENGTH
 * and passes each whole line to endLine. endLine prints the line to the output file when one is
 * set, and otherwise queues it or counts it as refused. takeLines drains the queue, and hasLines
 * reads the flag that endLine sets.
 */
#include <zintar/core/LineCollector.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace zn {

LineCollector::LineCollector(std::size_t new_max_lines)
    : max_lines(new_max_lines), refused(0), p_output(nullptr), waiting(false) {}

std::vector<std::string> LineCollector::takeLines() {
  std::lock_guard<std::mutex> lock(mutex);
  std::vector<std::string> taken(std::make_move_iterator(lines.begin()),
                                 std::make_move_iterator(lines.end()));
  lines.clear();
  if (refused > 0) {
    taken.push_back("(" + std::to_string(refused) + " more lines not kept: more than " +
                    std::to_string(max_lines) + " were waiting)");
    refused = 0;
  }
  waiting = false;
  return taken;
}

bool LineCollector::hasLines() const {
  // The flag is read relaxed and without the lock, so a line finished just now may show up only on
  // a later call.
  return waiting.load(std::memory_order_relaxed);
}

void LineCollector::setOutput(std::FILE *p_file) {
  std::lock_guard<std::mutex> lock(mutex);
  p_output = p_file;
}

LineCollector::int_type LineCollector::overflow(int_type c) {
  // Flushing with eof writes nothing and reports success.
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  std::lock_guard<std::mutex> lock(mutex);
  append(&ch, 1);
  return c;
}

std::streamsize LineCollector::xsputn(const char *s, std::streamsize n) {
  if (n <= 0)
    return 0;
  std::lock_guard<std::mutex> lock(mutex);
  append(s, static_cast<std::size_t>(n));
  return n;
}

void LineCollector::append(const char *s, std::size_t n) {
  const std::thread::id writer = std::this_thread::get_id();
  std::string &line = partial[writer];
  while (n > 0) {
    const char *p_end = static_cast<const char *>(std::memchr(s, '\n', n));
    std::size_t piece = p_end != nullptr ? static_cast<std::size_t>(p_end - s) : n;
    const char *p_text = s;
    while (piece > 0) {
      // The length is checked before more is added. A line of exactly 4096 characters followed by
      // a line feed therefore ends once, with no empty line after it. 5000 characters without a
      // line feed end one 4096-character line and hold the other 904.
      if (line.size() == MAX_LINE_LENGTH)
        endLine(line);
      const std::size_t take = std::min(piece, MAX_LINE_LENGTH - line.size());
      line.append(p_text, take);
      p_text += take;
      piece -= take;
    }
    if (p_end == nullptr)
      break;
    endLine(line);
    n -= static_cast<std::size_t>(p_end + 1 - s);
    s = p_end + 1;
  }
  // Threads come and go (SFML starts one per piece of music played): forget finished ones.
  if (line.empty())
    partial.erase(writer);
}

void LineCollector::endLine(std::string &line) {
  if (p_output != nullptr) {
    std::fprintf(p_output, "%s\n", line.c_str());
    std::fflush(p_output);
  } else if (lines.size() < max_lines) {
    lines.push_back(std::move(line));
    waiting = true;
  } else {
    refused++;
    waiting = true;
  }
  line.clear();
}

} // namespace zn
