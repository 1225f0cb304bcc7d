/*
 * Drives ResourceManager::loadSprite through the sprite text format. Each test writes a text into
 * a fresh temporary file and loads it under a label, then checks the stored Sprite through
 * getSprite or checks the log file for the expected messages. The SpriteFile fixture points the
 * log at a per-test file through ZINTAR_LOG, then starts LogManager and ResourceManager. Most
 * inputs are the EXAMPLE lines with one line changed through exampleWith. The parameterised
 * SpriteFileMalformed suite runs a table of broken files: each must fail, leave no sprite stored
 * and log its messages in the listed order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestPaths.h"
#include <zintar/core/LogManager.h>
#include <zintar/resources/ResourceManager.h>

using namespace zn;
using zn_test::makeTempDir;
using zn_test::readFile;
using zn_test::writeFile;

namespace {

// The example sprite: two frames, 3 wide and 2 high, yellow, '#' transparent.
const std::vector<std::string> EXAMPLE = {
    "<HEADER>",   "frames 2",  "width 3", "height 2", "color yellow", "transparency #",
    "slowdown 4", "</HEADER>", "<BODY>",  "/o\\",     "#|#",          "end",
    "\\o/",       "#|#",       "end",     "</BODY>",  "<FOOTER>",     "version 1",
    "</FOOTER>",
};

// Appends the ending after every line, including the last, so a non-empty result always ends with
// one ending. CarriageReturnsAreRemoved passes "\r\n" to get Windows line ends.
std::string joinLines(const std::vector<std::string> &lines, const std::string &ending = "\n") {
  std::string text;
  for (const std::string &line : lines)
    text += line + ending;
  return text;
}

// The example with line number `line` (1-based) replaced; an empty replacement removes it.
std::vector<std::string> exampleWith(int line, const std::string &replacement) {
  // Line numbers count over EXAMPLE as written: 2 is frames, 3 width, 4 height, 5 color, 6
  // transparency and 7 slowdown; 10 to 15 are the two frames and 18 is the version. An empty
  // replacement deletes the line, so a blank line has to be placed by editing a copy of EXAMPLE
  // directly, as the BlankLine cases do.
  std::vector<std::string> lines = EXAMPLE;
  if (replacement.empty())
    lines.erase(lines.begin() + (line - 1));
  else
    lines[line - 1] = replacement;
  return lines;
}

// LogManager and ResourceManager are reached through getInstance. The fixture therefore starts the
// shared objects in SetUp rather than building new ones, and each test gets its own temporary
// directory and log file.
class SpriteFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempDir();
    log_path = dir + "/test.log";
    // ZINTAR_LOG is set before LogManager::startUp, so the log opened there lands in this test's
    // directory, where log() reads it back.
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    ASSERT_EQ(0, LogManager::getInstance().startUp());
    // Flushing is on so that each message is in the file before log() rereads it partway through a
    // test.
    LogManager::getInstance().setFlush(true);
    ASSERT_EQ(0, ResourceManager::getInstance().startUp());
  }

  // Writes each text to its own numbered file (sprite0.txt, sprite1.txt, ...), so several loads in
  // one test never overwrite each other's file. Returns loadSprite's result, which the tests
  // expect to be 0 on success and -1 on failure. A failed write is only an EXPECT, so the load
  // still runs.
  int load(const std::string &text, const std::string &label = "sprite") {
    std::string path = dir + "/sprite" + std::to_string(file_number++) + ".txt";
    EXPECT_TRUE(writeFile(path, text));
    return ResourceManager::getInstance().loadSprite(path, label);
  }

  // Rereads the whole log file on every call, so logged sees everything written so far in this
  // test. It matches substrings, not whole lines.
  std::string log() const { return readFile(log_path); }
  bool logged(const std::string &text) const { return log().find(text) != std::string::npos; }

  std::string dir;
  std::string log_path;
  // Counts the loads made through load() in this test and names the next file.
  int file_number = 0;
};

} // namespace

// Frame strings are the rows joined without line breaks, so the 3x2 frame with rows "/o\" and
// "#|#" reads as "/o\#|#".
TEST_F(SpriteFile, ExampleLoadsWithEveryField) {
  ASSERT_EQ(0, load(joinLines(EXAMPLE), "knight"));
  Sprite *p_sprite = ResourceManager::getInstance().getSprite("knight");
  ASSERT_NE(nullptr, p_sprite);
  EXPECT_EQ(2, p_sprite->getFrameCount());
  EXPECT_EQ(3, p_sprite->getWidth());
  EXPECT_EQ(2, p_sprite->getHeight());
  EXPECT_EQ(YELLOW, p_sprite->getColor());
  EXPECT_EQ('#', p_sprite->getTransparency());
  EXPECT_EQ(4, p_sprite->getSlowdown());
  EXPECT_EQ("knight", p_sprite->getLabel());
  EXPECT_EQ("/o\\#|#", p_sprite->getFrame(0).getString());
  EXPECT_EQ("\\o/#|#", p_sprite->getFrame(1).getString());
  EXPECT_EQ(3, p_sprite->getFrame(1).getWidth());
  EXPECT_EQ(2, p_sprite->getFrame(1).getHeight());
  EXPECT_TRUE(logged("ResourceManager::loadSprite(): Sprite 'knight' loaded."));
}

// Every line ends in "\r\n". Matching "/o\#|#" and YELLOW shows the carriage return was dropped
// both from body rows and from header values.
TEST_F(SpriteFile, CarriageReturnsAreRemoved) {
  ASSERT_EQ(0, load(joinLines(EXAMPLE, "\r\n")));
  Sprite *p_sprite = ResourceManager::getInstance().getSprite("sprite");
  ASSERT_NE(nullptr, p_sprite);
  EXPECT_EQ("/o\\#|#", p_sprite->getFrame(0).getString());
  EXPECT_EQ(YELLOW, p_sprite->getColor());
}

TEST_F(SpriteFile, OptionalKeysTakeDefaults) {
  LogManager::getInstance().setLogLevel(5);
  ASSERT_EQ(0, load(joinLines(exampleWith(5, "")), "no-color"));
  EXPECT_EQ(WHITE, ResourceManager::getInstance().getSprite("no-color")->getColor());
  EXPECT_TRUE(logged("ResourceManager::loadSprite(): Warning! No 'color' in header."));

  ASSERT_EQ(0, load(joinLines(exampleWith(7, "")), "no-slowdown"));
  EXPECT_EQ(0, ResourceManager::getInstance().getSprite("no-slowdown")->getSlowdown());

  ASSERT_EQ(0, load(joinLines(exampleWith(6, "")), "no-transparency"));
  EXPECT_EQ(0, ResourceManager::getInstance().getSprite("no-transparency")->getTransparency());

  // A blank after the separator makes the blank the transparent character.
  ASSERT_EQ(0, load(joinLines(exampleWith(6, "transparency  ")), "blank"));
  EXPECT_EQ(' ', ResourceManager::getInstance().getSprite("blank")->getTransparency());

  // The loaded color is WHITE here, the same as when there is no color line at all.
  ASSERT_EQ(0, load(joinLines(exampleWith(5, "color:default")), "default"));
  EXPECT_EQ(WHITE, ResourceManager::getInstance().getSprite("default")->getColor());
}

TEST_F(SpriteFile, RepeatedKeyTakesLastAndWarns) {
  LogManager::getInstance().setLogLevel(1);
  std::vector<std::string> lines = EXAMPLE;
  lines.insert(lines.begin() + 3, "width 7");
  // The second width (3) wins, so the 3-wide rows still fit.
  lines[2] = "width 7";
  lines[3] = "width 3";
  ASSERT_EQ(0, load(joinLines(lines)));
  EXPECT_EQ(3, ResourceManager::getInstance().getSprite("sprite")->getWidth());
  EXPECT_TRUE(logged("matchLineInt(): Warning! 'width 3' matches multiple lines."));
}

TEST_F(SpriteFile, UnusedHeaderAndFooterLinesAreOnlyReported) {
  LogManager::getInstance().setLogLevel(1);
  std::vector<std::string> lines = EXAMPLE;
  // The footer line goes in first, at index 17, just before "version 1". Inserting the header line
  // first would shift that index by one and put "author someone" between </BODY> and <FOOTER>
  // instead.
  lines.insert(lines.begin() + 17, "author someone");
  lines.insert(lines.begin() + 1, "mood happy");
  ASSERT_EQ(0, load(joinLines(lines)));
  EXPECT_TRUE(logged("ResourceManager::loadSprite(): Warning! Unused HEADER lines:"));
  EXPECT_TRUE(logged("\t'mood happy'"));
  EXPECT_TRUE(logged("ResourceManager::loadSprite(): Warning! Unused FOOTER lines:"));
  EXPECT_TRUE(logged("\t'author someone'"));
}

TEST_F(SpriteFile, TextAfterFooterIsIgnored) {
  // The appended text has no final line feed, yet the load succeeds. In NoFinalLineFeed the
  // missing line feed is on </FOOTER> itself, and that load fails.
  ASSERT_EQ(0, load(joinLines(EXAMPLE) + "anything at all\nno line feed"));
  EXPECT_NE(nullptr, ResourceManager::getInstance().getSprite("sprite"));
}

// One broken input. name becomes the test name, text is the whole file, and each of messages must
// appear in the log after the one before it.
struct MalformedCase {
  const char *name;
  std::string text;
  std::vector<std::string> messages;
  // Messages that must not appear (the reader stopped before them).
  std::vector<std::string> absent = {};
};

class SpriteFileMalformed : public SpriteFile,
                            public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(SpriteFileMalformed, FailsWithItsMessageAndStoresNothing) {
  const MalformedCase &c = GetParam();
  EXPECT_EQ(-1, load(c.text, "bad"));
  EXPECT_EQ(0, ResourceManager::getInstance().getSpriteCount());
  std::string text = log();
  // at moves past each match, so every message must occur after the previous one. A missing
  // message leaves at unchanged and the rest are still searched. The final "not loaded" line must
  // come after all of them.
  std::size_t at = 0;
  // The messages appear, in this order.
  for (const std::string &message : c.messages) {
    std::size_t found = text.find(message, at);
    EXPECT_NE(std::string::npos, found) << "missing: " << message << "\nlog:\n" << text;
    if (found != std::string::npos)
      at = found + message.size();
  }
  EXPECT_NE(std::string::npos,
            text.find("ResourceManager::loadSprite(): Sprite 'bad' not loaded.", at));
  // "'bad' loaded." cannot match inside "'bad' not loaded.", so this check fails only if a success
  // line was logged.
  EXPECT_EQ(std::string::npos, text.find("Sprite 'bad' loaded."));
  for (const std::string &message : c.absent)
    EXPECT_EQ(std::string::npos, text.find(message)) << "unexpected: " << message << "\nlog:\n"
                                                     << text;
}

std::vector<std::string> twoFramesDeclaredOne() {
  std::vector<std::string> lines = EXAMPLE;
  lines[1] = "frames 1";
  return lines;
}

// Drops the line feed after </FOOTER>, so the file ends partway through a line.
std::string withoutFinalLineFeed() {
  std::string text = joinLines(EXAMPLE);
  text.pop_back();
  return text;
}

// Three rows per frame: the first frame takes "end" as its third row.
std::vector<std::string> tooManyRows() {
  return exampleWith(4, "height 3");
}

// Cases with an empty messages list check only the failure, the empty store and the final "not
// loaded" line. height -1 is reported as missing, while height -7 is reported as out of range.
// frames, width and height must lie in 0 to 1000. Values beyond int are logged clamped:
// 99999999999999999999 and 2147483648 both as 2147483647, and -99999999999999999999 as
// -2147483648. 1000 x 1000 x 5 is 5,000,000 characters, above the 4,000,000 limit, and is refused
// before any body is read, so no end-of-file error appears.
const MalformedCase MALFORMED_CASES[] = {
    {"MissingFrames",
     joinLines(exampleWith(2, "")),
     {"ResourceManager::loadSprite(): Error! Missing 'frames' in header."}},
    {"MissingWidth",
     joinLines(exampleWith(3, "")),
     {"ResourceManager::loadSprite(): Error! Missing 'width' in header."}},
    {"MissingHeight",
     joinLines(exampleWith(4, "")),
     {"ResourceManager::loadSprite(): Error! Missing 'height' in header."}},
    {"HeightOfMinusOneIsAbsent",
     joinLines(exampleWith(4, "height -1")),
     {"ResourceManager::loadSprite(): Error! Missing 'height' in header."}},
    // A key with no digits after it is there, and reads as 0.
    {"KeyAloneReadsZero",
     joinLines(exampleWith(3, "width")),
     {"\tError! Line 10: Line length is 3 (frame width is 0)."},
     {"Missing 'width'"}},
    {"KeyWithBlankValueReadsZero",
     joinLines(exampleWith(3, "width ")),
     {"\tError! Line 10: Line length is 3 (frame width is 0)."},
     {"Missing 'width'"}},
    {"FramesWithNothingAfterItReadsZero",
     joinLines(exampleWith(2, "frames ")),
     {"\tline 10: /o\\"},
     {"Missing 'frames'"}},
    {"MissingVersion",
     joinLines(exampleWith(18, "author me")),
     {"ResourceManager::loadSprite(): Error! Missing 'version' in FOOTER (line 18)."}},
    {"CapitalisedColour",
     joinLines(exampleWith(5, "color Yellow")),
     {"ResourceManager::loadSprite(): Error! Unrecognized color 'Yellow'.",
      "  Valid colors are: black, red, green, yellow,",
      "                    blue, magenta, cyan and white."}},
    {"ColourWithTrailingBlank",
     joinLines(exampleWith(5, "color yellow ")),
     {"ResourceManager::loadSprite(): Error! Unrecognized color 'yellow '."}},
    {"ShortRow",
     joinLines(exampleWith(13, "\\o")),
     {"\tError! Line 13: Line length is 2 (frame width is 3).", "\tLine 13: '\\o'"}},
    {"LongRow",
     joinLines(exampleWith(10, "/o\\\\")),
     {"\tError! Line 10: Line length is 4 (frame width is 3)."}},
    {"MissingEnd",
     joinLines(exampleWith(12, "fin")),
     {"\tError! Line 12: Expected 'end'.", "\tLine 12: 'fin'"}},
    {"TooFewFrames",
     joinLines(exampleWith(2, "frames 3")),
     {"\tError! Line 16: No more frame data.",
      "ResourceManager::loadSprite(): Error! No frame data to add."}},
    {"RowsRunOut",
     joinLines(tooManyRows()),
     {"\tError! Line 13: Expected 'end'.", "\tLine 13: '\\o/'"}},
    {"ExtraBody",
     joinLines(twoFramesDeclaredOne()),
     {"\tline 13: \\o/", "\tline 14: #|#", "\tline 15: end"}},
    {"ZeroFramesWithBody", joinLines(exampleWith(2, "frames 0")), {"\tline 10: /o\\"}},
    {"BlankLineBetweenSections",
     [] {
       std::vector<std::string> lines = EXAMPLE;
       lines.insert(lines.begin() + 8, "");
       return joinLines(lines);
     }(),
     {"readData(): Error line 9! Expected '<BODY>', have ''."}},
    {"BlankLineInBody",
     [] {
       std::vector<std::string> lines = EXAMPLE;
       lines[11] = "";
       return joinLines(lines);
     }(),
     {"readData(): Error! Never encountered '</BODY>'."}},
    {"EmptyFooter", joinLines(exampleWith(18, "")), {}},
    {"NoFinalLineFeed",
     withoutFinalLineFeed(),
     {"getLine(): Error! Unexpected end of file.",
      "readData(): Error! Never encountered '</FOOTER>'."}},
    {"MissingHeaderTag",
     joinLines(exampleWith(1, "<HEAD>")),
     {"readData(): Error line 1! Expected '<HEADER>', have '<HEAD>'."}},
    {"EmptyFile", "", {"getLine(): Error! Unexpected end of file."}},
    {"EmptyHeader", "<HEADER>\n</HEADER>\n", {}},
    {"EmptyBody",
     joinLines({"<HEADER>", "frames 1", "width 1", "height 1", "</HEADER>", "<BODY>", "</BODY>",
                "<FOOTER>", "version 1", "</FOOTER>"}),
     {}},
    {"HugeFrameCount",
     joinLines(exampleWith(2, "frames 2000000000")),
     {"ResourceManager::loadSprite(): Error! 'frames' is 2000000000, outside 0 to 1000.",
      "ResourceManager::loadSprite(): Error! Unable to create Sprite."}},
    {"NegativeFrameCount",
     joinLines(exampleWith(2, "frames -5")),
     {"ResourceManager::loadSprite(): Error! 'frames' is -5, outside 0 to 1000."}},
    {"HugeWidth",
     joinLines(exampleWith(3, "width 99999999")),
     {"ResourceManager::loadSprite(): Error! 'width' is 99999999, outside 0 to 1000."}},
    {"NegativeHeight",
     joinLines(exampleWith(4, "height -7")),
     {"ResourceManager::loadSprite(): Error! 'height' is -7, outside 0 to 1000."}},
    {"OverlongLine",
     joinLines(exampleWith(10, std::string(70000, 'x'))),
     {"getLine(): Error! Line longer than 65536 characters."},
     {"Never encountered", "Line length"}},
    {"OverlongHeaderLine",
     joinLines(exampleWith(3, "width " + std::string(65536, '1'))),
     {"getLine(): Error! Line longer than 65536 characters."},
     {"Never encountered", "Expected", "Missing"}},
    {"FrameCountBeyondInt",
     joinLines(exampleWith(2, "frames 99999999999999999999")),
     {"ResourceManager::loadSprite(): Error! 'frames' is 2147483647, outside 0 to 1000."}},
    {"WidthBelowInt",
     joinLines(exampleWith(3, "width -99999999999999999999")),
     {"ResourceManager::loadSprite(): Error! 'width' is -2147483648, outside 0 to 1000."}},
    {"HeightJustBeyondInt",
     joinLines(exampleWith(4, "height 2147483648")),
     {"ResourceManager::loadSprite(): Error! 'height' is 2147483647, outside 0 to 1000."}},
    {"SizeProductAboveLimitIsRefusedBeforeBody",
     "<HEADER>\nframes 1000\nwidth 1000\nheight 5\n</HEADER>\n",
     {"ResourceManager::loadSprite(): Error! Sprite of 5000000 characters (frames x width x "
      "height), above the limit of 4000000.",
      "ResourceManager::loadSprite(): Error! Unable to create Sprite."},
     {"Unexpected end of file", "Never encountered"}},
    {"SizeOutOfRangeIsRefusedBeforeBody",
     "<HEADER>\nframes 1\nwidth 1001\nheight 1\n</HEADER>\n",
     {"ResourceManager::loadSprite(): Error! 'width' is 1001, outside 0 to 1000.",
      "ResourceManager::loadSprite(): Error! Unable to create Sprite."},
     {"Unexpected end of file", "Never encountered"}},
    {"HeaderOfMoreThan64Lines",
     [] {
       std::vector<std::string> lines = EXAMPLE;
       lines.insert(lines.begin() + 1, 59, "note");
       return joinLines(lines); // 6 keys and 59 notes: 65 lines
     }(),
     {"readData(): Error! More than 64 lines in HEADER; stopped reading."},
     {"Missing", "Never encountered"}},
    {"FooterOfMoreThan64Lines",
     [] {
       std::vector<std::string> lines = EXAMPLE;
       // Index 17 is "version 1", so the 64 notes plus version make 65 footer lines, one over the
       // cap. No "Missing 'version'" error may follow.
       lines.insert(lines.begin() + 17, 64, "note");
       return joinLines(lines);
     }(),
     {"readData(): Error! More than 64 lines in FOOTER; stopped reading."},
     {"Missing 'version'"}},
    {"ExtraBodyIsCutAfter64SurplusLines",
     [] {
       std::vector<std::string> lines = twoFramesDeclaredOne();
       lines.insert(lines.begin() + 15, 100, "more");
       return joinLines(lines);
     }(),
     {"\tline 13: \\o/", "\tline 76: more",
      "ResourceManager::loadSprite(): Error! BODY longer than the header allows; stopped "
      "reading at line 77."},
     {"\tline 77:", "Never encountered"}},
    {"BinaryGarbage",
     std::string("<HEADER>\n\0\x01\xff\n", 13),
     {"getLine(): Error! Unexpected end of file."}},
};

// Test names come from each case's name field, so names must stay unique and use only letters,
// digits and underscores, as gtest requires of test names.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteFileMalformed, ::testing::ValuesIn(MALFORMED_CASES),
                         [](const ::testing::TestParamInfo<MalformedCase> &info) {
                           return std::string(info.param.name);
                         });

// The error quotes the whole path, so the expected message is built from this test's directory.
TEST_F(SpriteFile, MissingFileFailsWithName) {
  EXPECT_EQ(-1, ResourceManager::getInstance().loadSprite(dir + "/absent.txt", "x"));
  EXPECT_TRUE(
      logged("ResourceManager::loadSprite(): Error! Cannot open file '" + dir + "/absent.txt'."));
  EXPECT_TRUE(logged("ResourceManager::loadSprite(): Sprite 'x' not loaded."));
}

// After shutDown, loadSprite refuses with -1. The next test's SetUp calls startUp again.
TEST_F(SpriteFile, NotStartedRefusesLoads) {
  ResourceManager::getInstance().shutDown();
  EXPECT_EQ(-1, load(joinLines(EXAMPLE)));
  EXPECT_TRUE(logged("ResourceManager not started!"));
}

// A second load under an existing label still returns 0, but getSprite keeps returning the first
// sprite (yellow, not red). Labels match case-sensitively, so "Same" finds nothing and logs a
// warning.
TEST_F(SpriteFile, FirstSpriteUnderALabelWinsAndUnknownLabelIsNull) {
  ASSERT_EQ(0, load(joinLines(EXAMPLE), "same"));
  ASSERT_EQ(0, load(joinLines(exampleWith(5, "color red")), "same"));
  Sprite *p_sprite = ResourceManager::getInstance().getSprite("same");
  ASSERT_NE(nullptr, p_sprite);
  EXPECT_EQ(YELLOW, p_sprite->getColor());
  EXPECT_EQ(nullptr, ResourceManager::getInstance().getSprite("Same"));
  EXPECT_TRUE(logged("ResourceManager::getSprite(): Warning! Sprite 'Same' not found."));
}

// One file is loaded MAX_SPRITES times under distinct labels. The expected count and message show
// the cap is 1000. The refused load leaves the earlier sprites in place, including the last one,
// "s999".
TEST_F(SpriteFile, ThousandSpritesAtMost) {
  std::string path = dir + "/one.txt";
  ASSERT_TRUE(writeFile(path, joinLines(EXAMPLE)));
  ResourceManager &resources = ResourceManager::getInstance();
  for (int i = 0; i < MAX_SPRITES; i++)
    ASSERT_EQ(0, resources.loadSprite(path, "s" + std::to_string(i)));
  EXPECT_EQ(-1, resources.loadSprite(path, "last"));
  EXPECT_EQ(1000, resources.getSpriteCount());
  EXPECT_TRUE(
      logged("ResourceManager::loadSprite(): Error! Cannot add more Sprites (max is 1000)."));
  EXPECT_TRUE(logged("ResourceManager::loadSprite(): Sprite 'last' not loaded."));
  EXPECT_NE(nullptr, resources.getSprite("s999"));
}

TEST_F(SpriteFile, ShutDownReleasesSprites) {
  ASSERT_EQ(0, load(joinLines(EXAMPLE)));
  ResourceManager::getInstance().shutDown();
  EXPECT_EQ(0, ResourceManager::getInstance().getSpriteCount());
  EXPECT_EQ(nullptr, ResourceManager::getInstance().getSprite("sprite"));
}

TEST_F(SpriteFile, RandomlyDamagedFilesNeverCrash) {
  // Every single-byte change, deletion and truncation of the example either loads a
  // sprite whose frames hold exactly width x height characters or fails cleanly.
  const std::string good = joinLines(EXAMPLE);
  // Each byte position yields 7 variants: the prefix before it, the text without that byte, and
  // five replacements. The 152-byte example gives 1064 variants.
  std::vector<std::string> variants;
  for (std::size_t i = 0; i < good.size(); i++) {
    variants.push_back(good.substr(0, i));
    variants.push_back(good.substr(0, i) + good.substr(i + 1));
    for (char c : {'\n', '-', '9', '\0', 'x'}) {
      std::string changed = good;
      changed[i] = c;
      variants.push_back(changed);
    }
  }
  int loaded = 0;
  for (const std::string &text : variants) {
    // Restarting before every load keeps the label "sprite" free, because a repeated label keeps
    // the first sprite. It also keeps the store under the 1000-sprite cap, which 1064 loads would
    // pass.
    ResourceManager::getInstance().shutDown();
    ResourceManager::getInstance().startUp();
    if (load(text) != 0)
      continue;
    loaded++;
    Sprite *p_sprite = ResourceManager::getInstance().getSprite("sprite");
    ASSERT_NE(nullptr, p_sprite);
    for (int n = 0; n < p_sprite->getFrameCount(); n++) {
      Frame frame = p_sprite->getFrame(n);
      // Whatever damage the parser accepted, each stored frame's string must hold exactly width x
      // height characters.
      EXPECT_EQ(static_cast<std::size_t>(frame.getWidth() * frame.getHeight()),
                frame.getString().size());
    }
  }
  // Both bounds matter. At least one variant must load, such as one with a row character changed
  // to 'x'. At least one must fail, such as the empty prefix.
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, static_cast<int>(variants.size()));
}

TEST_F(SpriteFile, HeaderOf64LinesLoadsAndReportsUnknownLines) {
  LogManager::getInstance().setLogLevel(1);
  std::vector<std::string> lines = EXAMPLE;
  // The header reaches the 64-line cap exactly and still loads; one line more is the
  // HeaderOfMoreThan64Lines failure. last-note is inserted at the same index after the notes, so
  // it ends up first after <HEADER>.
  lines.insert(lines.begin() + 1, 57, "note");
  lines.insert(lines.begin() + 1, "last-note");
  ASSERT_EQ(0, load(joinLines(lines))); // 6 keys and 58 other lines
  EXPECT_TRUE(logged("ResourceManager::loadSprite(): Warning! Unused HEADER lines:"));
  EXPECT_TRUE(logged("\t'last-note'"));
}

TEST_F(SpriteFile, SurplusBodyWithinTheCapIsListedInFull) {
  // 64 surplus lines and then the closing tag: every one is listed, as for a short surplus.
  std::vector<std::string> lines = twoFramesDeclaredOne();
  lines.insert(lines.begin() + 15, 61, "more");
  EXPECT_EQ(-1, load(joinLines(lines)));
  EXPECT_TRUE(logged("\tline 76: more"));
  EXPECT_FALSE(logged("BODY longer than the header allows"));
}
