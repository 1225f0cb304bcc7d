// The recording file: what is refused, with which line named, and what a written
// recording gives back when it is played.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Recording.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/EventMouse.h>

using namespace zn;

namespace {

const std::string HEADER = "zintar-recording 1\nseed 7\n";

struct RefusedText {
  // Used as the test's name.
  const char *what;
  std::string text;
  const char *fault; // expected start of the error
};

class RefusedRecording : public ::testing::TestWithParam<RefusedText> {};

TEST_P(RefusedRecording, NamesTheLineAndTheFault) {
  RecordedRun run;
  std::string error;
  // parse returns -1 on refusal, and the error must begin with the fault: rfind(prefix, 0) returns
  // 0 only when the string starts with that prefix, so text after it is allowed.
  EXPECT_EQ(-1, Recording::parse(GetParam().text, run, error));
  EXPECT_EQ(0u, error.rfind(GetParam().fault, 0)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRecording,
    ::testing::Values(
        RefusedText{"Empty", "", "line 1: the recording is empty"},
        RefusedText{"NotARecording", "hello world\n", "line 1: not a recording"},
        RefusedText{"OtherVersion", "zintar-recording 2\nseed 1\n",
                    "line 1: recording version 2 is not supported"},
        RefusedText{"NoSeed", "zintar-recording 1\n", "line 2: expected 'seed <number>'"},
        RefusedText{"SeedNotANumber", "zintar-recording 1\nseed x\n",
                    "line 2: expected 'seed <number>'"},
        RefusedText{"UnknownEntry", HEADER + "0 jump 3\n", "line 3: unknown entry 'jump'"},
        RefusedText{"UnknownKeyAction", HEADER + "4 key tapped 3\n",
                    "line 3: unknown key action 'tapped'"},
        RefusedText{"KeyNotANumber", HEADER + "4 key pressed Q\n", "line 3: bad key 'Q'"},
        RefusedText{"KeyMissing", HEADER + "4 key pressed\n",
                    "line 3: a key line needs an action and a key"},
        RefusedText{"UnknownButton", HEADER + "4 mouse clicked thumb 1 2\n",
                    "line 3: unknown mouse button 'thumb'"},
        RefusedText{"PositionNotFinite", HEADER + "4 mouse moved none nan 2\n",
                    "line 3: bad mouse position"},
        RefusedText{"NegativeFrame", HEADER + "-1 close\n",
                    "line 3: expected a frame number and an entry"},
        RefusedText{"FrameAboveTheStepCounter", HEADER + "2147483648 close\n",
                    "line 3: frame 2147483648 is above the last frame a game can reach"},
        RefusedText{"FrameAtTheLongLongLimit", HEADER + "0 close\n9223372036854775807 close\n",
                    "line 4: frame 9223372036854775807 is above the last frame"},
        RefusedText{"FrameBeyondLongLong", HEADER + "99999999999999999999 end\n",
                    "line 3: frame 99999999999999999999 is above the last frame"},
        RefusedText{"FramesGoBack", HEADER + "9 close\n# a comment\n8 close\n",
                    "line 5: frame 8 comes after frame 9"},
        RefusedText{"TimeWithoutValue", HEADER + "0 time\n",
                    "line 3: a time line needs one whole number of seconds"},
        RefusedText{"SomethingAfterTheEnd", HEADER + "3 end\n4 close\n",
                    "line 4: nothing may follow the end line"},
        RefusedText{"ExtraWords", HEADER + "3 resume now\n", "line 3: nothing may follow 'resume'"},
        RefusedText{"PausedWithoutInput", HEADER + "3 paused\n",
                    "line 3: a paused line needs the input taken"}),
    [](const ::testing::TestParamInfo<RefusedText> &info) { return info.param.what; });

TEST(RecordingParse, ReadsEveryKindOfLine) {
  RecordedRun run;
  std::string error;
  ASSERT_EQ(0,
            Recording::parse(HEADER + "\n# comment\n0 time 1765800000\n2 key pressed 51\n"
                                      "2 mouse clicked left 3.25 -1.5\n2 paused key released 7\n"
                                      "2 paused mouse moved none 0 0\n2 resume\n5 close\n6 end\n",
                             run, error))
      << error;
  EXPECT_EQ(7, run.seed);
  // Eight entries, because the blank line and the comment produce none.
  ASSERT_EQ(8u, run.entries.size());
  EXPECT_EQ(RecordKind::TIME, run.entries[0].kind);
  EXPECT_EQ(1765800000LL, run.entries[0].value);
  EXPECT_EQ(5, run.entries[0].line);
  EXPECT_EQ(RecordKind::KEY, run.entries[1].kind);
  EXPECT_EQ(KEY_PRESSED, run.entries[1].action);
  EXPECT_EQ(51, run.entries[1].key);
  EXPECT_EQ(RecordKind::MOUSE, run.entries[2].kind);
  EXPECT_EQ(CLICKED, run.entries[2].action);
  EXPECT_EQ(LEFT, run.entries[2].button);
  EXPECT_FLOAT_EQ(-1.5f, run.entries[2].position.getY());
  // The paused prefix marks the entry paused but keeps its own kind and action.
  EXPECT_TRUE(run.entries[3].paused);
  EXPECT_EQ(KEY_RELEASED, run.entries[3].action);
  EXPECT_EQ(UNDEFINED_MOUSE_BUTTON, run.entries[4].button);
  EXPECT_EQ(RecordKind::RESUME, run.entries[5].kind);
  EXPECT_EQ(RecordKind::CLOSE, run.entries[6].kind);
  EXPECT_EQ(RecordKind::END, run.entries[7].kind);
  // Each entry keeps its frame, so END is at frame 6.
  EXPECT_EQ(6, run.entries[7].frame);
}

// Written through the recording's own operations and read back by a replay.
class RecordingFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir = zn_test::useTempLogAndConfig();
    LogManager::getInstance().startUp();
    // Flushing every line lets log() see each message while the test is still running.
    LogManager::getInstance().setFlush(true);
    path = dir + "/run.rec";
  }
  // Recording is one shared instance, so it is stopped after each test and the next one starts
  // from OFF.
  void TearDown() override { Recording::getInstance().stop(0); }
  std::string log() const { return zn_test::readFile(dir + "/test.log"); }
  std::string dir, path;
};

TEST_F(RecordingFile, WhatIsWrittenIsPlayedBackExactly) {
  Recording &recording = Recording::getInstance();
  std::string error;
  ASSERT_EQ(0, recording.startRecording(path, error)) << error;
  recording.recordSeed(-5);
  // While recording, reading the calendar time also writes it down for frame 0; the replay must
  // return this same value.
  const long long time_read = recording.calendarTime(0);
  recording.recordKey(1, false, KEY_DOWN, D);
  // Positions that no short decimal holds must still come back bit for bit.
  const Vector odd(1.0f / 3.0f, 2.0f / 7.0f);
  recording.recordMouse(1, false, MOVED, UNDEFINED_MOUSE_BUTTON, odd);
  // A paused entry is held for takeWait and is not handed out by nextInput.
  recording.recordKey(3, true, KEY_PRESSED, E);
  recording.recordResume(3);
  // 4 is the end frame: the replay counts as finished at frame 4, not 3.
  recording.stop(4);

  ASSERT_EQ(0, recording.startReplay(path, error)) << error;
  EXPECT_EQ(Recording::REPLAYING, recording.getMode());
  EXPECT_EQ(-5, recording.getReplaySeed());
  EXPECT_EQ(time_read, recording.calendarTime(0));
  RecordEntry entry;
  // nextInput hands out one entry per call, only for the exact frame asked; frame 0 holds just a
  // time entry, which is not input.
  EXPECT_FALSE(recording.nextInput(0, entry));
  ASSERT_TRUE(recording.nextInput(1, entry));
  EXPECT_EQ(KEY_DOWN, entry.action);
  EXPECT_EQ(D, entry.key);
  ASSERT_TRUE(recording.nextInput(1, entry));
  EXPECT_EQ(odd.getX(), entry.position.getX());
  EXPECT_EQ(odd.getY(), entry.position.getY());
  // Frame 1's two entries have both been given, so a third call finds nothing.
  EXPECT_FALSE(recording.nextInput(1, entry));
  // The paused press is not delivered as input: only a wait takes it.
  EXPECT_FALSE(recording.nextInput(3, entry));
  std::vector<RecordEntry> taken;
  ASSERT_TRUE(recording.takeWait(3, taken));
  ASSERT_EQ(1u, taken.size());
  EXPECT_EQ(E, taken[0].key);
  EXPECT_FALSE(recording.isReplayFinished(3));
  EXPECT_TRUE(recording.isReplayFinished(4));
  // Every frame's input was taken in order, so no warning about drifting was logged.
  EXPECT_EQ(std::string::npos, log().find("no longer follows"));
}

TEST_F(RecordingFile, ACutOffRecordingEndsAfterItsLastEntry) {
  ASSERT_TRUE(zn_test::writeFile(path, HEADER + "2 key pressed 3\n"));
  Recording &recording = Recording::getInstance();
  std::string error;
  ASSERT_EQ(0, recording.startReplay(path, error)) << error;
  RecordEntry entry;
  // With no end line, the replay finishes only once its last entry has been delivered, so frame 3
  // still waits on the key at frame 2.
  EXPECT_FALSE(recording.isReplayFinished(3)); // the key is not delivered yet
  ASSERT_TRUE(recording.nextInput(2, entry));
  EXPECT_FALSE(recording.isReplayFinished(2));
  EXPECT_TRUE(recording.isReplayFinished(3));
}

TEST_F(RecordingFile, TheLastFrameAGameCanReachIsReplayed) {
  ASSERT_TRUE(zn_test::writeFile(path, HEADER + "2147483647 key pressed 3\n"));
  Recording &recording = Recording::getInstance();
  std::string error;
  ASSERT_EQ(0, recording.startReplay(path, error)) << error;
  RecordEntry entry;
  // 2147483647 is the highest frame accepted, and its entry is delivered like any other.
  ASSERT_TRUE(recording.nextInput(2147483647LL, entry));
  EXPECT_EQ(3, entry.key);
  EXPECT_FALSE(recording.isReplayFinished(2147483646LL));
  EXPECT_TRUE(recording.isReplayFinished(2147483648LL));
}

// A recording of exactly `size` bytes: a valid one padded with a comment line.
std::string recordingOfSize(std::size_t size) {
  // The header and "1 end" line come first, then a comment made of 'x's pads the text to size - 1,
  // and the newline makes exactly size bytes: for 4096 that is 4095 characters plus "\n".
  std::string text = HEADER + "1 end\n#";
  text.resize(size - 1, 'x');
  return text + "\n";
}

TEST_F(RecordingFile, FilesLargerThanReplayMaxBytesAreRefusedUnread) {
  // The limit is set from a settings string, without any file.
  Config::getInstance().loadConfig("replay_max_bytes:4096,");
  struct Case {
    const char *what;
    std::string file;
    bool accepted;
  };
  ASSERT_TRUE(zn_test::writeFile(dir + "/at.rec", recordingOfSize(4096)));
  ASSERT_TRUE(zn_test::writeFile(dir + "/over.rec", recordingOfSize(4097)));
  const Case cases[] = {
      {"exactly the limit", dir + "/at.rec", true},
      {"one byte over", dir + "/over.rec", false},
      // Endless: only a read that stops at the limit ends.
      {"a device with no end", "/dev/zero", false},
  };
  // SCOPED_TRACE tags each failure with the case it came from.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const int result = Recording::getInstance().startReplay(c.file, error);
    if (c.accepted) {
      EXPECT_EQ(0, result) << error;
    } else {
      // A refused file leaves the mode OFF and the error gives the limit in bytes.
      EXPECT_EQ(-1, result);
      EXPECT_EQ("the recording '" + c.file +
                    "' is refused: it is larger than replay_max_bytes (4096 bytes)",
                error);
      EXPECT_EQ(Recording::OFF, Recording::getInstance().getMode());
    }
    // Stopped between cases, so each one starts from OFF.
    Recording::getInstance().stop(0);
  }
}

TEST_F(RecordingFile, InputLeftBehindIsSkippedWithOneWarning) {
  ASSERT_TRUE(zn_test::writeFile(
      path, HEADER + "1 key pressed 3\n1 paused key pressed 4\n1 resume\n2 key pressed 5\n"));
  Recording &recording = Recording::getInstance();
  std::string error;
  ASSERT_EQ(0, recording.startReplay(path, error)) << error;
  RecordEntry entry;
  // Frame 1 never asked for its input, nor waited: frame 2 still gets its own.
  ASSERT_TRUE(recording.nextInput(2, entry));
  EXPECT_EQ(5, entry.key);
  std::vector<RecordEntry> taken;
  // The paused press belonged to frame 1 and was skipped, so there is nothing to take at frame 2.
  EXPECT_FALSE(recording.takeWait(2, taken));
  const std::string text = log();
  const std::string warning = "Recording: Warning! The replay no longer follows the recording";
  ASSERT_NE(std::string::npos, text.find(warning));
  // The first and last occurrences are at the same place, so the warning appears exactly once.
  EXPECT_EQ(text.find(warning), text.rfind(warning));
}

// A recording writes down the time the time source gives, so a run under a fake clock
// records the fake's time, and the replay gives it back whatever the clock says then.
TEST_F(RecordingFile, RecordsTheTimeSourcesCalendarTime) {
  Recording &recording = Recording::getInstance();
  std::string error;
  {
    zn_test::FakeTimeSource fake;
    ASSERT_EQ(0, recording.startRecording(path, error)) << error;
    recording.recordSeed(7);
    EXPECT_EQ(zn_test::FakeTimeSource::CALENDAR_START, recording.calendarTime(0));
    // 4000 ms is 4 whole seconds, so the time read at frame 2 is the start plus 4.
    fake.advanceMilliseconds(4000);
    EXPECT_EQ(zn_test::FakeTimeSource::CALENDAR_START + 4, recording.calendarTime(2));
    recording.stop(3);
  }
  const std::string text = zn_test::readFile(path);
  // Each reading is written as a time line under the frame it was read in.
  EXPECT_NE(std::string::npos, text.find("0 time 1800000000\n2 time 1800000004\n")) << text;
  ASSERT_EQ(0, recording.startReplay(path, error)) << error;
  // The fake is gone by now, yet the replay still returns the recorded values and not the system
  // clock's.
  EXPECT_EQ(zn_test::FakeTimeSource::CALENDAR_START, recording.calendarTime(0));
  EXPECT_EQ(zn_test::FakeTimeSource::CALENDAR_START + 4, recording.calendarTime(2));
}

TEST_F(RecordingFile, UnreadableFilesAreRefusedByName) {
  std::string error;
  EXPECT_EQ(-1, Recording::getInstance().startReplay(dir + "/missing.rec", error));
  EXPECT_NE(std::string::npos, error.find("missing.rec")) << error;
  EXPECT_EQ(-1, Recording::getInstance().startRecording(dir + "/no/such/dir.rec", error));
  EXPECT_NE(std::string::npos, error.find("no/such/dir.rec")) << error;
  // Neither refusal leaves the recording running.
  EXPECT_EQ(Recording::OFF, Recording::getInstance().getMode());
}

} // namespace
