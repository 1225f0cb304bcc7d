// The terminal's bytes as keys, mouse reports and requests: tables of byte strings
// through the decoder, and the press, hold and release rules of terminal keys.

#include <zintar/display/KeyDecoder.h>
#include <zintar/display/TerminalInputSource.h>
#include <zintar/display/TerminalKeyState.h>

#include "support/CoreTestSupport.h"

#include <zintar/core/Config.h>

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

namespace {

using zn::KeyPhase;
using zn::TerminalInput;
using zn::TerminalInputType;

std::vector<TerminalInput> decodeAll(zn::KeyDecoder &decoder, const std::string &bytes) {
  decoder.feed(bytes.data(), bytes.size());
  std::vector<TerminalInput> inputs;
  TerminalInput input;
  while (decoder.next(input))
    inputs.push_back(input);
  return inputs;
}

struct KeyCase {
  const char *bytes;
  int key;
  KeyPhase phase;
};

TEST(KeyDecoder, SingleKeysFromBytesAndSequences) {
  const KeyCase cases[] = {
      {"a", zn::A, KeyPhase::TYPED},
      {"D", zn::D, KeyPhase::TYPED},
      {"0", zn::NUM0, KeyPhase::TYPED},
      {"7", zn::NUM7, KeyPhase::TYPED},
      {" ", zn::SPACE, KeyPhase::TYPED},
      {"\r", zn::RETURN, KeyPhase::TYPED},
      {"\t", zn::TAB, KeyPhase::TYPED},
      {"\x7f", zn::BACKSPACE, KeyPhase::TYPED},
      {",", zn::COMMA, KeyPhase::TYPED},
      {"\x1b[A", zn::UP_ARROW, KeyPhase::TYPED},
      {"\x1b[D", zn::LEFT_ARROW, KeyPhase::TYPED},
      {"\x1bOC", zn::RIGHT_ARROW, KeyPhase::TYPED},   // application cursor mode
      {"\x1b[1;5B", zn::DOWN_ARROW, KeyPhase::TYPED}, // with Ctrl
      {"\x1bOP", zn::F1, KeyPhase::TYPED},
      {"\x1bOS", zn::F4, KeyPhase::TYPED},
      {"\x1b[15~", zn::F5, KeyPhase::TYPED},
      {"\x1b[17~", zn::F6, KeyPhase::TYPED},
      {"\x1b[21~", zn::F10, KeyPhase::TYPED},
      {"\x1b[24~", zn::F12, KeyPhase::TYPED},
      {"\x1b[[A", zn::F1, KeyPhase::TYPED}, // Linux console
      {"\x1b[[E", zn::F5, KeyPhase::TYPED},
      {"\x1b[Z", zn::TAB, KeyPhase::TYPED},      // Shift+Tab
      {"\x1bq", zn::Q, KeyPhase::TYPED},         // Alt+q
      {"\x1b[27;2;65~", zn::A, KeyPhase::TYPED}, // xterm modifyOtherKeys
      // kitty keyboard protocol: code;modifiers:event u
      {"\x1b[100u", zn::D, KeyPhase::PRESS},
      {"\x1b[100;1:1u", zn::D, KeyPhase::PRESS},
      {"\x1b[100;1:2u", zn::D, KeyPhase::REPEAT},
      {"\x1b[100;1:3u", zn::D, KeyPhase::RELEASE},
      {"\x1b[100:68;2:1u", zn::D, KeyPhase::PRESS}, // Shift+d with its shifted key
      {"\x1b[57447;2:1u", zn::RIGHT_SHIFT, KeyPhase::PRESS},
      {"\x1b[57447;1:3u", zn::RIGHT_SHIFT, KeyPhase::RELEASE},
      {"\x1b[57441;2u", zn::LEFT_SHIFT, KeyPhase::PRESS},
      {"\x1b[57448;5u", zn::UNDEFINED_KEY, KeyPhase::PRESS}, // Ctrl chords are dropped
      {"\x1b[57362u", zn::PAUSE, KeyPhase::PRESS},
      {"\x1b[57414u", zn::RETURN, KeyPhase::PRESS}, // keypad Enter
      {"\x1b[13u", zn::RETURN, KeyPhase::PRESS},
      {"\x1b[27;1:3u", zn::ESCAPE, KeyPhase::RELEASE},
      {"\x1b[1;1:3C", zn::RIGHT_ARROW, KeyPhase::RELEASE},
      {"\x1b[1;1:1P", zn::F1, KeyPhase::PRESS},
      {"\x1b[15;1:3~", zn::F5, KeyPhase::RELEASE},
  };
  for (const KeyCase &test : cases) {
    zn::KeyDecoder decoder;
    const std::vector<TerminalInput> inputs = decodeAll(decoder, test.bytes);
    ASSERT_EQ(inputs.size(), 1u) << test.bytes + 1;
    if (test.key == zn::UNDEFINED_KEY) {
      EXPECT_EQ(inputs[0].type, TerminalInputType::IGNORED) << test.bytes + 1;
      continue;
    }
    EXPECT_EQ(inputs[0].type, TerminalInputType::KEY) << test.bytes + 1;
    EXPECT_EQ(inputs[0].key, test.key) << test.bytes + 1;
    EXPECT_EQ(inputs[0].phase, test.phase) << test.bytes + 1;
    EXPECT_FALSE(decoder.hasPending()) << test.bytes + 1;
  }
}

struct TypeCase {
  const char *bytes;
  TerminalInputType type;
};

TEST(KeyDecoder, RequestsRepliesAndBytesWithoutKeys) {
  const TypeCase cases[] = {
      {"\x03", TerminalInputType::INTERRUPT},
      {"\x1b[99;5u", TerminalInputType::INTERRUPT},  // Ctrl+C in the kitty protocol
      {"\x1b[99;5:3u", TerminalInputType::IGNORED},  // ... and its release
      {"\x1b[122;5u", TerminalInputType::SUSPEND},   // Ctrl+Z in the kitty protocol
      {"\x1b[?1u", TerminalInputType::KITTY_REPLY},  // the flags in effect
      {"\x1b[?62;22c", TerminalInputType::IGNORED},  // device attributes
      {"\x1b[12;40R", TerminalInputType::IGNORED},   // a cursor position, not F3
      {"\x1b[2~", TerminalInputType::IGNORED},       // Insert
      {"\x1b[H", TerminalInputType::IGNORED},        // Home
      {"\x01", TerminalInputType::IGNORED},          // Ctrl+A
      {"\xc3", TerminalInputType::IGNORED},          // a byte of UTF-8 text
      {"\x1b[<64;3;4M", TerminalInputType::IGNORED}, // the wheel
  };
  for (const TypeCase &test : cases) {
    zn::KeyDecoder decoder;
    const std::vector<TerminalInput> inputs = decodeAll(decoder, test.bytes);
    ASSERT_EQ(inputs.size(), 1u) << test.bytes + 1;
    EXPECT_EQ(inputs[0].type, test.type) << test.bytes + 1;
  }
}

struct MouseCase {
  const char *bytes;
  zn::MousePhase phase;
  zn::MouseButton button;
  int column;
  int row;
};

TEST(KeyDecoder, SgrMouseReports) {
  const MouseCase cases[] = {
      {"\x1b[<0;1;1M", zn::MousePhase::BUTTON_DOWN, zn::LEFT, 0, 0},
      {"\x1b[<0;10;5m", zn::MousePhase::BUTTON_UP, zn::LEFT, 9, 4},
      {"\x1b[<2;120;40M", zn::MousePhase::BUTTON_DOWN, zn::RIGHT, 119, 39},
      {"\x1b[<1;3;3M", zn::MousePhase::BUTTON_DOWN, zn::MIDDLE, 2, 2},
      {"\x1b[<32;7;8M", zn::MousePhase::MOTION, zn::LEFT, 6, 7}, // drag
      {"\x1b[<35;7;8M", zn::MousePhase::MOTION, zn::UNDEFINED_MOUSE_BUTTON, 6, 7},
      {"\x1b[<4;2;2M", zn::MousePhase::BUTTON_DOWN, zn::LEFT, 1, 1}, // with Shift
  };
  for (const MouseCase &test : cases) {
    zn::KeyDecoder decoder;
    const std::vector<TerminalInput> inputs = decodeAll(decoder, test.bytes);
    ASSERT_EQ(inputs.size(), 1u) << test.bytes + 1;
    EXPECT_EQ(inputs[0].type, TerminalInputType::MOUSE) << test.bytes + 1;
    EXPECT_EQ(inputs[0].mouse, test.phase) << test.bytes + 1;
    EXPECT_EQ(inputs[0].button, test.button) << test.bytes + 1;
    EXPECT_EQ(inputs[0].column, test.column) << test.bytes + 1;
    EXPECT_EQ(inputs[0].row, test.row) << test.bytes + 1;
  }
}

TEST(KeyDecoder, SequencesSplitBetweenReadsWaitForTheirRest) {
  zn::KeyDecoder decoder;
  // Cut at every byte: nothing comes out until the sequence is whole.
  const std::string sequence = "\x1b[<0;12;34M";
  for (std::size_t i = 0; i + 1 < sequence.size(); i++) {
    EXPECT_TRUE(decodeAll(decoder, sequence.substr(i, 1)).empty()) << i;
    EXPECT_TRUE(decoder.hasPending());
  }
  const std::vector<TerminalInput> inputs =
      decodeAll(decoder, sequence.substr(sequence.size() - 1));
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].column, 11);
  EXPECT_EQ(inputs[0].row, 33);
}

TEST(KeyDecoder, SeveralInputsInOneReadComeInOrder) {
  zn::KeyDecoder decoder;
  const std::vector<TerminalInput> inputs = decodeAll(decoder, "dd\x1b[C \x1b[<0;2;3M\x03q");
  const TerminalInputType types[] = {TerminalInputType::KEY,   TerminalInputType::KEY,
                                     TerminalInputType::KEY,   TerminalInputType::KEY,
                                     TerminalInputType::MOUSE, TerminalInputType::INTERRUPT,
                                     TerminalInputType::KEY};
  ASSERT_EQ(inputs.size(), 7u);
  for (std::size_t i = 0; i < inputs.size(); i++)
    EXPECT_EQ(inputs[i].type, types[i]) << i;
  EXPECT_EQ(inputs[2].key, zn::RIGHT_ARROW);
  EXPECT_EQ(inputs[3].key, zn::SPACE);
  EXPECT_EQ(inputs[6].key, zn::Q);
}

TEST(KeyDecoder, ALoneEscapeIsTheEscapeKeyOnceNothingFollows) {
  zn::KeyDecoder decoder;
  EXPECT_TRUE(decodeAll(decoder, "\x1b").empty());
  TerminalInput input;
  ASSERT_TRUE(decoder.flushPending(input));
  EXPECT_EQ(input.key, zn::ESCAPE);
  EXPECT_FALSE(decoder.hasPending());
  // Two Escapes then a sequence: the first is a key of its own.
  const std::vector<TerminalInput> inputs = decodeAll(decoder, "\x1b\x1b[A");
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].key, zn::ESCAPE);
  EXPECT_EQ(inputs[1].key, zn::UP_ARROW);
  // An unfinished sequence is dropped, not turned into keys.
  decodeAll(decoder, "\x1b[1;");
  EXPECT_FALSE(decoder.flushPending(input));
  EXPECT_FALSE(decoder.hasPending());
}

TEST(KeyDecoder, AnEndlessSequenceIsDropped) {
  zn::KeyDecoder decoder;
  const std::string endless = "\x1b[" + std::string(100, '1') + "a";
  const std::vector<TerminalInput> inputs = decodeAll(decoder, endless);
  ASSERT_FALSE(inputs.empty());
  EXPECT_EQ(inputs.front().type, TerminalInputType::IGNORED);
  EXPECT_FALSE(decoder.hasPending());
}

TEST(KeyDecoder, KeyNamesOfTheSettings) {
  const struct {
    const char *name;
    int key;
  } cases[] = {{"tab", zn::TAB},
               {"Tab", zn::TAB},
               {"x", zn::X},
               {"5", zn::NUM5},
               {"f12", zn::F12},
               {"F1", zn::F1},
               {"escape", zn::ESCAPE},
               {"space", zn::SPACE},
               {"left", zn::LEFT_ARROW},
               {"f13", zn::UNDEFINED_KEY},
               {"f", zn::F},
               {"shift", zn::UNDEFINED_KEY},
               {"", zn::UNDEFINED_KEY},
               {"f1x", zn::UNDEFINED_KEY}};
  for (const auto &test : cases)
    EXPECT_EQ(zn::KeyDecoder::keyFromName(test.name), test.key) << test.name;
}

// ---- press, hold and release -----------------------------------------------

std::string describe(const std::vector<zn::InputReport> &reports) {
  std::string text;
  for (const zn::InputReport &report : reports) {
    text += report.kind == zn::InputKind::KEY_PRESS     ? "+"
            : report.kind == zn::InputKind::KEY_RELEASE ? "-"
            : report.kind == zn::InputKind::CLOSE       ? "close"
                                                        : "?";
    text += std::to_string(report.key) + " ";
  }
  return text;
}

// Feeds the source bytes at the given times, one round each, and returns what it
// delivered in each round and whether the key was held after it.
struct Round {
  double time;
  const char *bytes;
  const char *delivered;
  bool d_held;
};

void playRounds(zn::TerminalInputSource &source, const std::vector<Round> &rounds) {
  for (const Round &round : rounds) {
    source.beginRound(round.time);
    source.receive(round.bytes, std::string(round.bytes).size(), round.time);
    std::vector<zn::InputReport> reports;
    zn::InputReport report;
    while (source.pollInput(report))
      reports.push_back(report);
    EXPECT_EQ(describe(reports), round.delivered) << "at " << round.time;
    EXPECT_EQ(source.isKeyDown(zn::D), round.d_held) << "at " << round.time;
  }
}

const std::string D = std::to_string(zn::D);

// A tap is what a window gives for a key pressed and released between two frames: a
// press, later a release, and never held (so no KEY_DOWN event comes of it).
TEST(TerminalKeys, ATapIsAPressThenAReleaseAfterTheReleaseTimeAndNeverHeld) {
  zn::TerminalInputSource source(0.1, {});
  const std::string press = "+" + D + " ";
  const std::string release = "-" + D + " ";
  playRounds(source, {{0.000, "d", press.c_str(), false},
                      {0.033, "", "", false}, // no repeat yet: not held, not released
                      {0.066, "", "", false},
                      {0.133, "", release.c_str(), false},
                      {0.166, "d", press.c_str(), false}}); // a second tap is a new press
}

// Once the terminal repeats the key it is held in every round, as in a window, until
// the repeats stop for longer than the release time.
TEST(TerminalKeys, RepeatsHoldTheKeyAndAPauseLongerThanTheReleaseTimeEndsIt) {
  zn::TerminalInputSource source(0.1, {});
  const std::string press = "+" + D + " ";
  const std::string release = "-" + D + " ";
  playRounds(source, {{0.000, "d", press.c_str(), false},
                      {0.033, "", "", false},
                      {0.066, "d", "", true}, // the terminal's repeat begins
                      {0.099, "d", "", true},
                      {0.132, "", "", true}, // a repeat may come late
                      {0.165, "d", "", true},
                      {0.300, "", release.c_str(), false},
                      {0.333, "d", press.c_str(), false}});
}

// Bytes that come together (a repeat already queued with the press) hold the key at once.
TEST(TerminalKeys, APressWithItsRepeatInOneReadIsHeldInThatRound) {
  zn::TerminalInputSource source(0.1, {});
  playRounds(source, {{0.0, "dd", ("+" + D + " ").c_str(), true}, {0.05, "", "", true}});
}

TEST(TerminalKeys, AnotherKeyEndsTheRepeatingOne) {
  zn::TerminalInputSource source(0.5, {});
  const std::string a_after_d = "-" + D + " +" + std::to_string(zn::A) + " ";
  playRounds(source,
             {{0.0, "dd", ("+" + D + " ").c_str(), true}, {0.033, "a", a_after_d.c_str(), false}});
}

TEST(TerminalKeys, KittyReportsAreTakenAsTheyCome) {
  zn::TerminalInputSource source(0.05, {});
  const std::string press = "+" + D + " ";
  const std::string release = "-" + D + " ";
  playRounds(source, {{0.0, "\x1b[100;1:1u", press.c_str(), true},
                      {1.0, "", "", true}, // no release time for reported keys
                      {1.5, "\x1b[100;1:2u", "", true},
                      {2.0, "\x1b[100;1:3u", release.c_str(), false}});
}

TEST(TerminalKeys, StandInsComeFromTheSettings) {
  zn_test::useTempLogAndConfig();
  // The default: Tab for the right Shift key.
  EXPECT_EQ((std::map<int, int>{{zn::TAB, zn::RIGHT_SHIFT}}),
            zn::TerminalInputSource::standInsFromSettings());
  zn::Config::getInstance().loadConfig("terminal_key_right_shift:none,terminal_key_pause:F9,"
                                       "terminal_key_left_control:x,"
                                       "terminal_key_left_shift:hyper,");
  EXPECT_EQ((std::map<int, int>{{zn::F9, zn::PAUSE}, {zn::X, zn::LEFT_CONTROL}}),
            zn::TerminalInputSource::standInsFromSettings());
}

TEST(TerminalKeys, StandInsArriveAsTheKeysTheyStandFor) {
  zn::TerminalInputSource source(0.05, {{zn::TAB, zn::RIGHT_SHIFT}});
  source.beginRound(0);
  source.receive("\t", 1, 0);
  zn::InputReport report;
  ASSERT_TRUE(source.pollInput(report));
  EXPECT_EQ(report.kind, zn::InputKind::KEY_PRESS);
  EXPECT_EQ(report.key, zn::RIGHT_SHIFT);
  EXPECT_FALSE(source.pollInput(report));
  source.beginRound(0.03);
  source.receive("\t", 1, 0.03); // the terminal repeats Tab: the stand-in is held
  EXPECT_FALSE(source.pollInput(report));
  EXPECT_TRUE(source.isKeyDown(zn::RIGHT_SHIFT));
  EXPECT_FALSE(source.isKeyDown(zn::TAB));
}

TEST(TerminalKeys, CtrlCClosesAndALoneEscapeWaitsForTheEscapeTime) {
  zn::TerminalInputSource source(0.1, {});
  source.beginRound(0);
  source.receive("\x1b", 1, 0);
  zn::InputReport report;
  EXPECT_FALSE(source.pollInput(report)); // could still be the start of a sequence
  source.beginRound(0.2);
  ASSERT_TRUE(source.pollInput(report));
  EXPECT_EQ(report.kind, zn::InputKind::KEY_PRESS);
  EXPECT_EQ(report.key, zn::ESCAPE);
  while (source.pollInput(report)) {
  }
  source.beginRound(0.3);
  source.receive("\x03", 1, 0.3);
  std::vector<zn::InputReport> reports;
  while (source.pollInput(report))
    reports.push_back(report);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().kind, zn::InputKind::CLOSE);
}

TEST(TerminalKeys, MouseButtonsAreHeldFromPressToRelease) {
  zn::TerminalInputSource source(0.1, {});
  source.beginRound(0);
  source.receive("\x1b[<2;5;6M", 9, 0);
  zn::InputReport report;
  ASSERT_TRUE(source.pollInput(report));
  EXPECT_EQ(report.kind, zn::InputKind::MOUSE_CLICK);
  EXPECT_EQ(report.button, zn::RIGHT);
  EXPECT_EQ(report.position.getX(), 4.0f);
  EXPECT_EQ(report.position.getY(), 5.0f);
  EXPECT_TRUE(source.isButtonDown(zn::RIGHT));
  EXPECT_FALSE(source.isButtonDown(zn::LEFT));
  EXPECT_FALSE(source.pollInput(report));
  source.beginRound(0.1);
  const std::string move_and_release = "\x1b[<34;9;9M\x1b[<2;9;9m";
  source.receive(move_and_release.data(), move_and_release.size(), 0.1);
  ASSERT_TRUE(source.pollInput(report));
  EXPECT_EQ(report.kind, zn::InputKind::MOUSE_MOVE);
  EXPECT_EQ(source.pointerPosition().getX(), 8.0f);
  EXPECT_FALSE(source.pollInput(report)); // a release is no event of the engine
  EXPECT_FALSE(source.isButtonDown(zn::RIGHT));
}

} // namespace
