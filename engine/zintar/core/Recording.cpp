/*
 * Writes and reads line-oriented text recordings: a header line (magic word and version), a seed
 * line, then entries of the form "frame kind ..." in non-decreasing frame order, usually ending
 * with an end line. While recording, the singleton writes each event through writeLine into
 * p_file; startRecording must come first, and stop writes the end line. While replaying,
 * startReplay parses the whole file into replay. Two independent cursors then walk the entries:
 * input_cursor for the input and wait entries taken by nextInput and takeWait, and time_cursor for
 * the time entries taken by calendarTime.
 */
#include <zintar/core/Recording.h>

#include <cmath>
#include <cstdarg>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <zintar/core/Config.h>
#include <zintar/core/KeyValue.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>

namespace zn {
namespace {

// Names of the actions and buttons as they stand in a recording, indexed by value.
const char *const KEY_ACTION_NAMES[] = {"pressed", "released", "down"};
// Each array is indexed by the numeric action or button value; indexOf maps a word to its index
// and nameOf maps back, writing "?" for an index out of range, which parse then refuses as an
// unknown action.
const char *const MOUSE_ACTION_NAMES[] = {"clicked", "pressed", "moved"};
const char *const BUTTON_NAMES[] = {"left", "right", "middle"};
const char *const NO_BUTTON_NAME = "none";

// Frame numbers are steps of the game loop, whose counter is a 32-bit signed number.
constexpr long long FRAME_LIMIT = 2147483647LL;

// Keys outside the engine's table are the producer's code plus 97; none comes near this.
constexpr long long KEY_LIMIT = 1 << 20;

// Linear scan; -1 means the word is not in the table.
template <std::size_t N> int indexOf(const char *const (&names)[N], const std::string &word) {
  for (std::size_t i = 0; i < N; i++)
    if (word == names[i])
      return static_cast<int>(i);
  return -1;
}

template <std::size_t N> const char *nameOf(const char *const (&names)[N], int index) {
  return index >= 0 && index < static_cast<int>(N) ? names[index] : "?";
}

// Stream extraction skips any whitespace, so runs of spaces or tabs act as one separator and a
// trailing carriage return is dropped.
std::vector<std::string> words(const std::string &line) {
  std::vector<std::string> result;
  std::istringstream in(line);
  std::string word;
  while (in >> word)
    result.push_back(word);
  return result;
}

// Parses the fields of one entry after its frame number and kind word; "" when they
// are sound, else the fault.
std::string parseKey(const std::vector<std::string> &fields, std::size_t at, RecordEntry &entry) {
  // For "12 key pressed 5", at is 2 here and the fields are exactly the action and the key, so the
  // size must be 4.
  if (fields.size() != at + 2)
    return "a key line needs an action and a key";
  entry.kind = RecordKind::KEY;
  entry.action = indexOf(KEY_ACTION_NAMES, fields[at]);
  if (entry.action < 0)
    return "unknown key action '" + fields[at] + "'";
  long long key = 0;
  // Accepted keys run from RECORDED_NO_KEY (-1) up to, but not including, KEY_LIMIT.
  if (!parseWholeNumber(fields[at + 1], key) || key < RECORDED_NO_KEY || key >= KEY_LIMIT)
    return "bad key '" + fields[at + 1] + "'";
  entry.key = static_cast<int>(key);
  return "";
}

std::string parseMouse(const std::vector<std::string> &fields, std::size_t at, RecordEntry &entry) {
  if (fields.size() != at + 4)
    return "a mouse line needs an action, a button and a position";
  entry.kind = RecordKind::MOUSE;
  entry.action = indexOf(MOUSE_ACTION_NAMES, fields[at]);
  if (entry.action < 0)
    return "unknown mouse action '" + fields[at] + "'";
  const int button = indexOf(BUTTON_NAMES, fields[at + 1]);
  // "none" is absent from BUTTON_NAMES, so indexOf gives -1, which is exactly RECORDED_NO_BUTTON.
  if (button < 0 && fields[at + 1] != NO_BUTTON_NAME)
    return "unknown mouse button '" + fields[at + 1] + "'";
  entry.button = button;
  float x = 0, y = 0;
  // Values that parse but are infinite or NaN are refused, so only finite positions reach a
  // Vector.
  if (!parseDecimal(fields[at + 2], x) || !parseDecimal(fields[at + 3], y) || !std::isfinite(x) ||
      !std::isfinite(y))
    return "bad mouse position '" + fields[at + 2] + " " + fields[at + 3] + "'";
  entry.position = Vector(x, y);
  return "";
}

std::string parseInput(const std::vector<std::string> &fields, std::size_t at, RecordEntry &entry) {
  if (fields[at] == "key")
    return parseKey(fields, at + 1, entry);
  if (fields[at] == "mouse")
    return parseMouse(fields, at + 1, entry);
  if (fields[at] == "close") {
    entry.kind = RecordKind::CLOSE;
    return fields.size() == at + 1 ? "" : "a close line has nothing after 'close'";
  }
  return "unknown entry '" + fields[at] + "'";
}

std::string parseEntry(const std::vector<std::string> &fields, RecordEntry &entry) {
  if (fields.size() < 2 || !parseWholeNumber(fields[0], entry.frame) || entry.frame < 0)
    return "expected a frame number and an entry";
  // A number beyond long long is read as its limit, so it is refused here too.
  if (entry.frame > FRAME_LIMIT)
    return "frame " + fields[0] + " is above the last frame a game can reach (" +
           std::to_string(FRAME_LIMIT) + ")";
  const std::string &kind = fields[1];
  // The paused prefix moves the input word to index 2; only key, mouse and close can follow it,
  // because parseInput refuses resume, end and time.
  if (kind == "paused") {
    entry.paused = true;
    if (fields.size() < 3)
      return "a paused line needs the input taken";
    return parseInput(fields, 2, entry);
  }
  if (kind == "resume" || kind == "end") {
    entry.kind = kind == "resume" ? RecordKind::RESUME : RecordKind::END;
    return fields.size() == 2 ? "" : "nothing may follow '" + kind + "'";
  }
  if (kind == "time") {
    entry.kind = RecordKind::TIME;
    // The time line must hold exactly one number after "time"; it becomes entry.value.
    if (fields.size() != 3 || !parseWholeNumber(fields[2], entry.value))
      return "a time line needs one whole number of seconds";
    return "";
  }
  return parseInput(fields, 1, entry);
}

std::string parseHeader(const std::vector<std::string> &fields) {
  long long version = 0;
  if (fields.size() != 2 || fields[0] != RECORDING_MAGIC || !parseWholeNumber(fields[1], version))
    return "not a recording (the first line must be '" + RECORDING_MAGIC + " " +
           std::to_string(RECORDING_VERSION) + "')";
  if (version != RECORDING_VERSION)
    return "recording version " + fields[1] + " is not supported (this engine reads version " +
           std::to_string(RECORDING_VERSION) + ")";
  return "";
}

std::string parseSeed(const std::vector<std::string> &fields, int &seed) {
  long long value = 0;
  // The seed must fit a 32-bit signed int, since it is stored in an int.
  if (fields.size() != 2 || fields[0] != "seed" || !parseWholeNumber(fields[1], value) ||
      value < -2147483648LL || value > 2147483647LL)
    return "expected 'seed <number>'";
  seed = static_cast<int>(value);
  return "";
}

// Reads a whole file of at most `limit` bytes into text; "" when read, else the fault.
// A regular file is measured first, so a larger one is refused without reading it;
// anything else is read only up to one byte past the limit.
std::string readLimited(const std::string &path, long long limit, std::string &text) {
  // Text is cleared first, so on every failure the caller gets an empty string.
  text.clear();
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return "unable to read the recording '" + path + "'";
  const std::string too_large = "the recording '" + path + "' is refused: it is larger than " +
                                "replay_max_bytes (" + std::to_string(limit) + " bytes)";
  struct stat info {};
  // When stat fails or the path is not a regular file, such as a pipe, the size is unknown and
  // only the read loop below enforces the limit.
  if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > limit)
    return too_large;
  char chunk[64 * 1024];
  // The last partial chunk sets the fail bit yet still has gcount() above 0, so it is appended;
  // the loop ends once a read returns nothing.
  while (file.read(chunk, sizeof(chunk)) || file.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
    // The size is checked after each 64 KiB chunk, so a non-regular source is refused once it
    // passes the limit.
    if (static_cast<long long>(text.size()) > limit) {
      text.clear();
      text.shrink_to_fit();
      return too_large;
    }
  }
  // Only bad() counts as a read failure; reaching end of file also sets fail, which is the normal
  // ending.
  if (file.bad())
    return "unable to read the recording '" + path + "'";
  return "";
}

} // namespace

Recording::Recording()
    : mode(OFF), p_file(nullptr), write_failed(false), input_cursor(0), time_cursor(0),
      end_frame(0), end_recorded(false), warned_divergence(false) {}

// A file still open here is closed without an end line, since stop is not called.
Recording::~Recording() {
  if (p_file != nullptr)
    std::fclose(p_file);
}

Recording &Recording::getInstance() {
  static Recording instance;
  return instance;
}

// Lines are numbered from 1, counting blank and comment lines. The first two meaningful lines must
// be the header and the seed; every later one is an entry.
int Recording::parse(const std::string &text, RecordedRun &run, std::string &error) {
  run = RecordedRun();
  int number = 0;
  bool have_header = false, have_seed = false, ended = false;
  long long last_frame = 0;
  // start jumps past each newline, so a final "\n" does not produce an extra empty line.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos)
      stop = text.size();
    const std::string line = text.substr(start, stop - start);
    start = stop + 1;
    number++;
    const std::vector<std::string> fields = words(line);
    // words never yields an empty word, so fields[0][0] is safe; a line counts as a comment only
    // when its first word starts with '#'.
    if (fields.empty() || fields[0][0] == '#')
      continue; // blank lines and comments
    std::string fault;
    RecordEntry entry;
    entry.line = number;
    // is_entry is taken before the flags change, so the header and seed lines are checked but
    // never pushed as entries.
    const bool is_entry = have_header && have_seed;
    if (!have_header) {
      fault = parseHeader(fields);
      have_header = true;
    } else if (!have_seed) {
      fault = parseSeed(fields, run.seed);
      have_seed = true;
    } else if (ended) {
      fault = "nothing may follow the end line";
    } else {
      fault = parseEntry(fields, entry);
      // Equal frames are allowed, since several events can share one frame; only a step backwards
      // is refused.
      if (fault.empty() && entry.frame < last_frame)
        fault = "frame " + fields[0] + " comes after frame " + std::to_string(last_frame);
    }
    if (!fault.empty()) {
      error = "line " + std::to_string(number) + ": " + fault;
      return -1;
    }
    if (!is_entry)
      continue;
    last_frame = entry.frame;
    ended = entry.kind == RecordKind::END;
    run.entries.push_back(entry);
  }
  if (!have_seed) {
    error = "line " + std::to_string(number + 1) + ": " +
            (have_header ? "expected 'seed <number>'" : "the recording is empty");
    return -1;
  }
  return 0;
}

int Recording::startRecording(const std::string &path, std::string &error) {
  // Any earlier recording is finished first, writing "0 end" into its file, and any replay is
  // dropped.
  stop(0);
  p_file = std::fopen(path.c_str(), "w");
  if (p_file == nullptr) {
    error = "unable to write the recording '" + path + "'";
    return -1;
  }
  mode = RECORDING;
  write_failed = false;
  // The header goes out through writeLine, which depends only on p_file being open.
  writeLine("%s %d", RECORDING_MAGIC.c_str(), RECORDING_VERSION);
  return 0;
}

int Recording::startReplay(const std::string &path, std::string &error) {
  // On every failure below, mode stays OFF because stop has already run.
  stop(0);
  std::string text;
  error = readLimited(path, Config::getInstance().getReplayMaxBytes(), text);
  if (!error.empty())
    return -1;
  RecordedRun run;
  std::string fault;
  if (parse(text, run, fault) != 0) {
    error = "the recording '" + path + "' is refused: " + fault;
    return -1;
  }
  replay = std::move(run);
  input_cursor = 0;
  time_cursor = 0;
  warned_divergence = false;
  // Without an end line (a run that was cut off) the replay ends after the last entry.
  end_frame = replay.entries.empty() ? 0 : replay.entries.back().frame;
  end_recorded = !replay.entries.empty() && replay.entries.back().kind == RecordKind::END;
  mode = REPLAYING;
  return 0;
}

// The replay is cleared in every mode, so any later query outside REPLAYING finds nothing.
void Recording::stop(long long frame) {
  if (mode == RECORDING) {
    writeLine("%lld end", frame);
    std::fclose(p_file);
    p_file = nullptr;
  }
  replay = RecordedRun();
  mode = OFF;
}

Recording::Mode Recording::getMode() const {
  return mode;
}

bool Recording::isActive() const {
  return mode != OFF;
}

// Only the first failure is logged; write_failed then stays set until the next startRecording.
void Recording::writeLine(const char *format, ...) {
  if (p_file == nullptr)
    return;
  va_list args;
  va_start(args, format);
  bool failed = std::vfprintf(p_file, format, args) < 0 || std::fputc('\n', p_file) == EOF;
  va_end(args);
  if (failed && !write_failed)
    LogManager::getInstance().writeLog(
        "Recording::writeLine(): Error! Writing the recording failed.");
  write_failed = write_failed || failed;
}

void Recording::recordSeed(int seed) {
  if (mode == RECORDING)
    writeLine("seed %d", seed);
}

int Recording::getReplaySeed() const {
  return mode == REPLAYING ? replay.seed : 0;
}

// The "paused " prefix and the names written here are exactly what parseEntry and parseKey read
// back.
void Recording::recordKey(long long frame, bool paused, int action, int key) {
  if (mode == RECORDING)
    writeLine("%lld %skey %s %d", frame, paused ? "paused " : "", nameOf(KEY_ACTION_NAMES, action),
              key);
}

void Recording::recordMouse(long long frame, bool paused, int action, int button, Vector position) {
  if (mode != RECORDING)
    return;
  const char *button_name =
      button == RECORDED_NO_BUTTON ? NO_BUTTON_NAME : nameOf(BUTTON_NAMES, button);
  // Nine significant digits give back exactly the float that was written.
  writeLine("%lld %smouse %s %s %.9g %.9g", frame, paused ? "paused " : "",
            nameOf(MOUSE_ACTION_NAMES, action), button_name, static_cast<double>(position.getX()),
            static_cast<double>(position.getY()));
}

void Recording::recordClose(long long frame, bool paused) {
  if (mode == RECORDING)
    writeLine("%lld %sclose", frame, paused ? "paused " : "");
}

void Recording::recordResume(long long frame) {
  if (mode == RECORDING)
    writeLine("%lld resume", frame);
}

// Time entries are walked by time_cursor in calendarTime, so the input cursors pass over them.
void Recording::skipTimeEntries(std::size_t &cursor) const {
  while (cursor < replay.entries.size() && replay.entries[cursor].kind == RecordKind::TIME)
    cursor++;
}

// Replay takes time values in order, whatever their frame. For example, with "3 time 1000" and "8
// time 1005", the first read returns 1000 and the second 1005.
long long Recording::calendarTime(long long frame) {
  if (mode == REPLAYING) {
    while (time_cursor < replay.entries.size() &&
           replay.entries[time_cursor].kind != RecordKind::TIME)
      time_cursor++;
    if (time_cursor < replay.entries.size()) {
      const RecordEntry &entry = replay.entries[time_cursor++];
      // A value found on the wrong frame is still returned, after a warning, so the replay keeps
      // going.
      if (entry.frame != frame)
        warnDiverged(frame, "a time value recorded for another frame is read");
      return entry.value;
    }
    // With no time values left, the live clock is used; nothing is written, since mode is not
    // RECORDING.
    warnDiverged(frame, "the recording has no time value left");
  }
  const long long now = platform::getTimeSource().calendarSeconds();
  if (mode == RECORDING)
    writeLine("%lld time %lld", frame, now);
  return now;
}

void Recording::flush() {
  if (p_file != nullptr && std::fflush(p_file) != 0 && !write_failed) {
    LogManager::getInstance().writeLog("Recording::flush(): Error! Writing the recording failed.");
    write_failed = true;
  }
}

// Only the first divergence of a replay is logged; startReplay resets the flag.
void Recording::warnDiverged(long long frame, const char *what) {
  if (warned_divergence)
    return;
  warned_divergence = true;
  LogManager::getInstance().writeLog(
      "Recording: Warning! The replay no longer follows the recording at frame %lld: %s.", frame,
      what);
}

// Example: with "5 key pressed 3" and "7 mouse ...", a call at frame 5 returns the key line; a
// second call at frame 5 sees frame 7 and returns false without taking it.
bool Recording::nextInput(long long frame, RecordEntry &entry) {
  if (mode != REPLAYING)
    return false;
  for (;;) {
    skipTimeEntries(input_cursor);
    if (input_cursor >= replay.entries.size())
      return false;
    const RecordEntry &next = replay.entries[input_cursor];
    if (next.frame > frame || next.kind == RecordKind::END)
      return false;
    // Input of a wait in this frame stays for the wait to take.
    if (next.frame == frame && (next.paused || next.kind == RecordKind::RESUME))
      return false;
    // Reached only for a plain input of this frame; an END entry has already stopped the loop
    // above.
    if (next.frame == frame) {
      entry = next;
      input_cursor++;
      return true;
    }
    // Input of an earlier frame, or a wait that did not happen in this run.
    warnDiverged(frame, "recorded input is left over");
    // Entries left behind are dropped one by one, so the cursor catches up to the current frame.
    input_cursor++;
  }
}

// A local cursor does the scan and input_cursor moves only once a resume line is found. For "9
// paused key pressed 4" then "9 resume" at frame 9, taken holds the key entry and the call returns
// true.
bool Recording::takeWait(long long frame, std::vector<RecordEntry> &taken) {
  taken.clear();
  if (mode != REPLAYING)
    return false;
  std::size_t cursor = input_cursor;
  for (;;) {
    skipTimeEntries(cursor);
    if (cursor >= replay.entries.size())
      break;
    const RecordEntry &next = replay.entries[cursor];
    if (next.frame != frame || !(next.paused || next.kind == RecordKind::RESUME))
      break;
    cursor++;
    if (next.kind == RecordKind::RESUME) {
      input_cursor = cursor;
      return true;
    }
    taken.push_back(next);
  }
  // Without a resume line in this frame nothing is consumed, and any partly gathered input is
  // discarded.
  taken.clear();
  warnDiverged(frame, "the game waits for a key where the recording did not");
  return false;
}

// With an end line at frame 100, the replay finishes at frame 100 once everything before END is
// delivered; with no end line and a last entry at frame 40, it finishes from frame 41.
bool Recording::isReplayFinished(long long frame) const {
  if (mode != REPLAYING)
    return false;
  std::size_t cursor = input_cursor;
  skipTimeEntries(cursor);
  const bool delivered =
      cursor >= replay.entries.size() || replay.entries[cursor].kind == RecordKind::END;
  return delivered && (end_recorded ? frame >= end_frame : frame > end_frame);
}

} // namespace zn
