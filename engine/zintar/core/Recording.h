#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <zintar/core/Vector.h>

namespace zn {

/// First word of the first line of every recording.
inline const std::string RECORDING_MAGIC = "zintar-recording";
/// Version of the recording format, written after the first word.
constexpr int RECORDING_VERSION = 1;

/// The key of a line that names none (the input layer's undefined key).
constexpr int RECORDED_NO_KEY = -1;
/// The button of a mouse line that names none ("none": a move).
constexpr int RECORDED_NO_BUTTON = -1;

/// What one line of a recording holds.
enum class RecordKind : int {
  KEY,    ///< a keyboard event (action and key)
  MOUSE,  ///< a mouse event (action, button and cell position)
  CLOSE,  ///< the window was closed
  RESUME, ///< a wait for a key press (the pause) ended
  TIME,   ///< a calendar-time value the game read
  END,    ///< the recorded run ended
};

/// One line of a recording after its header.
struct RecordEntry {
  /// The frame number it happened in.
  long long frame = 0;
  /// What the line holds.
  RecordKind kind = RecordKind::END;
  /// Input taken while the game waited for a key press; it was not delivered.
  bool paused = false;
  /// The action of a key line (0 pressed, 1 released, 2 down) or of a mouse line
  /// (0 clicked, 1 pressed, 2 moved): the values of the input layer's KeyboardAction
  /// and MouseAction.
  int action = -1;
  /// The key of a key line, as the input layer numbers keys.
  int key = RECORDED_NO_KEY;
  /// The button of a mouse line (0 left, 1 right, 2 middle, as the input layer's
  /// MouseButton), RECORDED_NO_BUTTON for none.
  int button = RECORDED_NO_BUTTON;
  /// The pointer position of a mouse line, in window cells.
  Vector position;
  /// The calendar time of a time line, in seconds.
  long long value = 0;
  /// Where the line is in its file (the header is line 1).
  int line = 0;
};

/// A recording read into memory: the seed and every entry in order.
struct RecordedRun {
  /// The random seed the recorded run started with.
  int seed = 0;
  /// Every line after the header and the seed, in order.
  std::vector<RecordEntry> entries;
};

/// Records a run's input and everything else that makes one run differ from another
/// (the random seed and the calendar-time values the game reads) into a text file, and
/// plays such a file back. The game manager starts it from the record_input and
/// replay_input settings; the input manager, the platform layer and the game manager
/// feed it and read from it. It deals in plain numbers (RecordEntry), so it needs
/// nothing of the input layer: the input manager turns entries into its events.
class Recording {
public:
  /// Whether the run is recorded, replayed or neither.
  enum Mode : int {
    OFF,       ///< neither
    RECORDING, ///< input and time values are written to a file
    REPLAYING, ///< input and time values come from a file
  };

  /// The one recording of the run.
  static Recording &getInstance();
  ~Recording();
  Recording(const Recording &) = delete;
  Recording &operator=(const Recording &) = delete;

  /// Opens the file for writing and writes the header. 0, or -1 with the reason in
  /// `error` (nothing is recorded then).
  int startRecording(const std::string &path, std::string &error);
  /// Reads and checks the whole file and starts playing it back. 0, or -1 with one
  /// line naming the file, the line and the fault in `error` (nothing is replayed).
  /// A file larger than the replay_max_bytes setting is refused without being read.
  int startReplay(const std::string &path, std::string &error);
  /// Parses the text of a recording; 0, or -1 with "line N: fault" in `error`.
  static int parse(const std::string &text, RecordedRun &run, std::string &error);
  /// Ends recording (writing the end line at `frame`) or replaying; back to OFF.
  void stop(long long frame);

  /// The current mode.
  Mode getMode() const;
  /// Whether input is recorded or replayed: runs must then be repeatable.
  bool isActive() const;

  /// Writes the random seed (recording only).
  void recordSeed(int seed);
  /// The recorded seed (replaying only; 0 otherwise).
  int getReplaySeed() const;

  ///@{
  /// Writes an input event taken in `frame`; `paused` marks input taken while the
  /// game waited for a key press. Actions and buttons are numbered as in RecordEntry.
  /// Nothing happens unless recording.
  void recordKey(long long frame, bool paused, int action, int key);
  void recordMouse(long long frame, bool paused, int action, int button, Vector position);
  void recordClose(long long frame, bool paused);
  ///@}
  /// Writes that a wait for a key press ended in `frame` (recording only).
  void recordResume(long long frame);
  /// The calendar time: the current time source's, written down when recording, the
  /// recorded value when replaying.
  long long calendarTime(long long frame);
  /// Pushes what was written to the file (once a frame is enough).
  void flush();

  /// Takes the next entry to deliver in `frame` (key, mouse or close, not paused).
  /// Entries of earlier frames still waiting are skipped with a warning (the replay
  /// has gone its own way). False when the next entry belongs to a later frame.
  bool nextInput(long long frame, RecordEntry &entry);
  /// Takes the input of a wait for a key press in `frame`, up to and including its
  /// resume line, into `taken`. False (nothing taken) when the next entry is not such input.
  bool takeWait(long long frame, std::vector<RecordEntry> &taken);
  /// Whether the replay has delivered everything and reached the recorded end.
  bool isReplayFinished(long long frame) const;

private:
  Recording();
  void writeLine(const char *format, ...) __attribute__((format(printf, 2, 3)));
  void warnDiverged(long long frame, const char *what);
  void skipTimeEntries(std::size_t &cursor) const;

  Mode mode;
  std::FILE *p_file;
  bool write_failed;
  RecordedRun replay;
  std::size_t input_cursor;
  std::size_t time_cursor;
  long long end_frame;
  bool end_recorded;
  bool warned_divergence;
};

} // namespace zn
