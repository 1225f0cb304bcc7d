#include <zintar/resources/SpriteReader.h>

#include <cctype>
#include <climits>
#include <utility>

#include <zintar/core/LogManager.h>
#include <zintar/display/Color.h>

namespace zn {

namespace {

// A decimal integer read as atoi reads one (leading white space, optional sign, digits;
// anything else ends it; no digits give 0), except that a number beyond int's range
// gives INT_MAX or INT_MIN instead of undefined behaviour.
int readInteger(const std::string &text) {
  const long long LIMIT = static_cast<long long>(INT_MAX) + 1;
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    i++;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    i++;
  }
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); i++) {
    value = value * 10 + (text[i] - '0');
    if (value > LIMIT)
      value = LIMIT;
  }
  if (negative)
    return static_cast<int>(-value);
  return static_cast<int>(value < INT_MAX ? value : INT_MAX);
}

// The colour named in a sprite header; false for an unknown name.
bool colorFromName(const std::string &name, Color &color) {
  static const std::pair<const char *, Color> NAMES[] = {
      {"black", BLACK},     {"red", RED},   {"green", GREEN}, {"yellow", YELLOW}, {"blue", BLUE},
      {"magenta", MAGENTA}, {"cyan", CYAN}, {"white", WHITE}, {"default", WHITE},
  };
  for (const auto &entry : NAMES) {
    if (name == entry.first) {
      color = entry.second;
      return true;
    }
  }
  return false;
}

// Refuses a header size that no real sprite has.
bool sizeInRange(const char *key, int value, int most) {
  if (value >= 0 && value <= most)
    return true;
  LogManager::getInstance().writeLog(
      "ResourceManager::loadSprite(): Error! '%s' is %d, outside 0 to %d.", key, value, most);
  return false;
}

// Refuses header sizes before the BODY is read, so that nothing is held for them. With
// colours each cell counts three times (its character and two colour keys).
bool sizesAllowed(int frames, int width, int height, int layers) {
  if (!sizeInRange("frames", frames, MAX_SPRITE_FRAMES) ||
      !sizeInRange("width", width, MAX_SPRITE_WIDTH) ||
      !sizeInRange("height", height, MAX_SPRITE_HEIGHT))
    return false;
  const long long characters = static_cast<long long>(frames) * width * height * layers;
  if (characters <= MAX_SPRITE_CHARACTERS)
    return true;
  LogManager::getInstance().writeLog(
      "ResourceManager::loadSprite(): Error! Sprite of %lld characters (frames x width x "
      "height), above the limit of %lld.",
      characters, MAX_SPRITE_CHARACTERS);
  return false;
}

// The value of one hexadecimal digit; -1 for anything else.
int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads "RRGGBB" into color; false unless it is exactly six hexadecimal digits.
bool readHexColor(const std::string &text, CellColor &color) {
  if (text.size() != 6)
    return false;
  unsigned char bytes[3];
  for (int i = 0; i < 3; i++) {
    const int high = hexValue(text[2 * i]);
    const int low = hexValue(text[2 * i + 1]);
    if (high < 0 || low < 0)
      return false;
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  color = CellColor{bytes[0], bytes[1], bytes[2]};
  return true;
}

bool isPaletteKey(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

void SpriteReader::BodyLines::add(const std::string &line) {
  text += line;
  ends.push_back(text.size());
}

std::string SpriteReader::BodyLines::line(std::size_t index) const {
  const std::size_t start = index == 0 ? 0 : ends[index - 1];
  return text.substr(start, ends[index] - start);
}

SpriteReader::SpriteReader(std::istream &in) : in(in), line_count(0), stopped(false) {}

// One line without its line feed (and carriage return). "" at the end of the file,
// including a last line without a line feed, and for an overlong line, after which
// the reader stops.
std::string SpriteReader::getLine() {
  std::string line;
  if (stopped)
    return line;
  std::streambuf *buffer = in.rdbuf();
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      LogManager::getInstance().writeLog("getLine(): Error! Unexpected end of file.");
      return "";
    }
    if (c == '\n')
      break;
    if (line.size() >= MAX_SPRITE_LINE_LENGTH) {
      LogManager::getInstance().writeLog("getLine(): Error! Line longer than %d characters.",
                                         static_cast<int>(MAX_SPRITE_LINE_LENGTH));
      stopped = true;
      return "";
    }
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return line;
}

// Reads and counts the section's opening tag; false (after a message) when the line
// is anything else.
bool SpriteReader::readOpenTag(const std::string &name) {
  const std::string open_tag = "<" + name + ">";
  const std::string line = getLine();
  line_count++;
  if (stopped)
    return false;
  if (line != open_tag) {
    LogManager::getInstance().writeLog("readData(): Error line %d! Expected '%s', have '%s'.",
                                       line_count, open_tag.c_str(), line.c_str());
    return false;
  }
  return true;
}

// The lines between a HEADER's or FOOTER's tags; empty on any error, including a
// section of more than MAX_SPRITE_SECTION_LINES lines.
SpriteReader::LineList SpriteReader::readData(const std::string &name) {
  LogManager &log = LogManager::getInstance();
  if (!readOpenTag(name))
    return LineList();
  const std::string close_tag = "</" + name + ">";
  LineList lines;
  for (;;) {
    std::string line = getLine();
    if (stopped)
      return LineList();
    if (line.empty()) {
      log.writeLog("readData(): Error! Never encountered '%s'.", close_tag.c_str());
      return LineList();
    }
    if (line == close_tag)
      break;
    if (lines.size() == static_cast<std::size_t>(MAX_SPRITE_SECTION_LINES)) {
      log.writeLog("readData(): Error! More than %d lines in %s; stopped reading.",
                   MAX_SPRITE_SECTION_LINES, name.c_str());
      return LineList();
    }
    lines.push_back(std::move(line));
  }
  line_count++;
  return lines;
}

// Reads the BODY into body, keeping at most the lines the header's sizes allow and
// MAX_SPRITE_SECTION_LINES more (so that surplus lines can be reported). A body that
// passes that count, or whose text passes what such lines can hold, is cut there:
// body.cut is set and the rest of the file is not read. False on a missing tag, a
// blank line or the end of the file.
bool SpriteReader::readBody(const Header &header, BodyLines &body) {
  if (!readOpenTag("BODY"))
    return false;
  const long long frames = header.frames;
  const long long layers = header.layers();
  const long long most_lines = frames * (header.height * layers + 1) + MAX_SPRITE_SECTION_LINES;
  // The rows and "end" lines of a valid body, and room for the surplus lines.
  const long long most_characters = frames * header.width * header.height * layers + frames * 3 +
                                    (MAX_SPRITE_SECTION_LINES + 1LL) * MAX_SPRITE_LINE_LENGTH;
  for (;;) {
    const std::string line = getLine();
    if (stopped)
      return false;
    if (line.empty()) {
      LogManager::getInstance().writeLog("readData(): Error! Never encountered '%s'.", "</BODY>");
      return false;
    }
    if (line == "</BODY>")
      break;
    if (static_cast<long long>(body.count()) == most_lines ||
        static_cast<long long>(body.text.size() + line.size()) > most_characters) {
      body.cut = true;
      break;
    }
    body.add(line);
  }
  // Counted as the closing tag is, so that body lines are numbered as in the file.
  line_count++;
  return true;
}

// The value of the last line that begins with key, consuming every such line; "" when
// absent. A line that is the key alone carries no value.
std::string SpriteReader::matchLineStr(LineList &lines, const std::string &key, const char *who,
                                       bool (*found)(const std::string &), bool *p_matched) {
  std::string result;
  bool matched = false;
  for (auto it = lines.begin(); it != lines.end();) {
    if (it->compare(0, key.size(), key) != 0) {
      ++it;
      continue;
    }
    if (matched && found(result))
      LogManager::getInstance().writeLog(1, "%s(): Warning! '%s' matches multiple lines.", who,
                                         it->c_str());
    result = it->size() > key.size() ? it->substr(key.size() + 1) : std::string();
    matched = true;
    it = lines.erase(it);
    line_count++;
  }
  if (p_matched != nullptr)
    *p_matched = matched;
  return result;
}

std::string SpriteReader::matchLineStr(LineList &lines, const std::string &key) {
  return matchLineStr(lines, key, "matchLineStr",
                      [](const std::string &value) { return !value.empty(); });
}

// As matchLineStr, read as an integer; -1 when absent. A key with no digits after it
// (nothing at all included) reads as 0.
int SpriteReader::matchLineInt(LineList &lines, const std::string &key) {
  bool matched = false;
  const std::string value = matchLineStr(
      lines, key, "matchLineInt", [](const std::string &v) { return readInteger(v) != -1; },
      &matched);
  return matched ? readInteger(value) : -1;
}

// Reads the HEADER and its keys and checks the sizes; false after the messages of
// whatever is wrong.
bool SpriteReader::readHeader(Header &header) {
  LogManager &log = LogManager::getInstance();
  LineList lines = readData("HEADER");
  if (lines.empty())
    return false;
  const char *const REQUIRED[] = {"frames", "width", "height"};
  int sizes[3];
  for (int k = 0; k < 3; k++) {
    sizes[k] = matchLineInt(lines, REQUIRED[k]);
    if (sizes[k] == -1) {
      log.writeLog("ResourceManager::loadSprite(): Error! Missing '%s' in header.", REQUIRED[k]);
      return false;
    }
  }
  header.frames = sizes[0];
  header.width = sizes[1];
  header.height = sizes[2];

  header.color_name = matchLineStr(lines, "color");
  if (header.color_name.empty()) {
    log.writeLog(5, "ResourceManager::loadSprite(): Warning! No '%s' in header.", "color");
    header.color_name = "default";
  }
  const std::string transparency = matchLineStr(lines, "transparency");
  if (transparency.empty())
    log.writeLog(5, "ResourceManager::loadSprite(): Warning! No '%s' in header.", "transparency");
  else
    header.transparency = transparency[0];
  header.slowdown = matchLineInt(lines, "slowdown");
  if (header.slowdown == -1) {
    log.writeLog(5, "ResourceManager::loadSprite(): Warning! No '%s' in header.", "slowdown");
    header.slowdown = 0;
  }
  if (!readPalette(lines, header))
    return false;

  if (!lines.empty()) {
    log.writeLog(1, "ResourceManager::loadSprite(): Warning! Unused HEADER lines:");
    for (const std::string &line : lines)
      log.writeLog(1, "\t'%s'", line.c_str());
    line_count += static_cast<int>(lines.size());
  }

  log.writeLog(5, "\t      Frames: %d", header.frames);
  log.writeLog(5, "\t       Width: %d", header.width);
  log.writeLog(5, "\t      Height: %d", header.height);
  log.writeLog(5, "\t    Slowdown: %d", header.slowdown);
  if (header.transparency != 0)
    log.writeLog(5, "\tTransparency: %c", header.transparency);
  else
    log.writeLog(5, "\tTransparency: (none)");
  log.writeLog(5, "\t       Color: %s", header.color_name.c_str());

  if (!sizesAllowed(header.frames, header.width, header.height, header.layers())) {
    log.writeLog("ResourceManager::loadSprite(): Error! Unable to create Sprite.");
    return false;
  }
  return true;
}

// Reads the optional palette line, "palette K:RRGGBB K:RRGGBB ...": each key a letter or
// digit, named once. False after a message when the line is malformed.
bool SpriteReader::readPalette(LineList &lines, Header &header) {
  LogManager &log = LogManager::getInstance();
  const std::string value = matchLineStr(
      lines, "palette", "matchLineStr", [](const std::string &v) { return !v.empty(); },
      &header.has_palette);
  if (!header.has_palette)
    return true;
  std::size_t start = 0;
  while (start < value.size()) {
    if (value[start] == ' ') {
      start++;
      continue;
    }
    std::size_t end = value.find(' ', start);
    if (end == std::string::npos)
      end = value.size();
    const std::string entry = value.substr(start, end - start);
    start = end;
    CellColor color;
    if (entry.size() < 2 || !isPaletteKey(entry[0]) || entry[1] != ':' ||
        !readHexColor(entry.substr(2), color)) {
      log.writeLog("ResourceManager::loadSprite(): Error! Palette entry '%s' is not "
                   "K:RRGGBB (K a letter or digit, RRGGBB hexadecimal).",
                   entry.c_str());
      return false;
    }
    const unsigned char key = static_cast<unsigned char>(entry[0]);
    if (header.palette.defined[key]) {
      log.writeLog("ResourceManager::loadSprite(): Error! Palette key '%c' named twice.", entry[0]);
      return false;
    }
    header.palette.defined[key] = true;
    header.palette.colors[key] = color;
    header.palette.size++;
  }
  log.writeLog(5, "	     Palette: %d colours", header.palette.size);
  return true;
}

Frame SpriteReader::noMoreData() {
  LogManager::getInstance().writeLog("\tError! Line %d: No more frame data.", line_count + 1);
  return Frame();
}

// Takes height rows of exactly width characters from the body and appends them to joined;
// false after a message.
bool SpriteReader::readRows(BodyLines &body, int width, int height, std::string &joined) {
  LogManager &log = LogManager::getInstance();
  for (int row = 0; row < height; row++) {
    if (body.exhausted()) {
      noMoreData();
      return false;
    }
    const std::string line = body.take();
    line_count++;
    if (static_cast<long long>(line.size()) != width) {
      log.writeLog("\tError! Line %d: Line length is %d (frame width is %d).", line_count,
                   static_cast<int>(line.size()), width);
      log.writeLog("\tLine %d: '%s'", line_count, line.c_str());
      return false;
    }
    joined += line;
  }
  return true;
}

// Takes a frame's foreground (or background) key rows and sets those colours; '.' leaves
// a cell without one. False after a message on a short row or an unknown key.
bool SpriteReader::readColorRows(BodyLines &body, const Header &header, bool background,
                                 std::vector<CellPaint> &colors) {
  const int first_line = line_count + 1;
  std::string keys;
  if (!readRows(body, header.width, header.height, keys))
    return false;
  for (std::size_t i = 0; i < keys.size(); i++) {
    const unsigned char key = static_cast<unsigned char>(keys[i]);
    if (key == '.')
      continue;
    if (!header.palette.defined[key]) {
      const int width = header.width;
      LogManager::getInstance().writeLog(
          "\tError! Line %d: Key '%c' in column %d is not in the palette.",
          first_line + static_cast<int>(i) / width, keys[i], static_cast<int>(i) % width + 1);
      return false;
    }
    CellPaint &paint = colors[i];
    if (background) {
      paint.bg = header.palette.colors[key];
      paint.has_bg = true;
    } else {
      paint.fg = header.palette.colors[key];
      paint.has_fg = true;
    }
  }
  return true;
}

// Takes one frame (height rows, with a palette as many foreground and background key
// rows, and an "end" line) from the body.
Frame SpriteReader::readFrame(BodyLines &body, const Header &header) {
  LogManager &log = LogManager::getInstance();
  std::string joined;
  if (!readRows(body, header.width, header.height, joined))
    return Frame();
  std::vector<CellPaint> colors;
  if (header.has_palette) {
    colors.resize(joined.size());
    if (!readColorRows(body, header, false, colors) || !readColorRows(body, header, true, colors))
      return Frame();
  }
  if (body.exhausted())
    return noMoreData();
  const std::string end = body.take();
  line_count++;
  if (end != "end") {
    log.writeLog("\tError! Line %d: Expected '%s'.", line_count, "end");
    log.writeLog("\tLine %d: '%s'", line_count, end.c_str());
    return Frame();
  }
  Frame frame(header.width, header.height, std::move(joined));
  frame.setColors(std::move(colors));
  return frame;
}

// Adds the header's number of frames from the body to the sprite, then refuses any
// body line left over.
bool SpriteReader::readFrames(const Header &header, BodyLines &body, Sprite &sprite) {
  LogManager &log = LogManager::getInstance();
  // Back by one so that a body line's count is its line number in the file.
  line_count--;
  for (int n = 0; n < header.frames; n++) {
    Frame frame = readFrame(body, header);
    if (frame.getString().empty()) {
      log.writeLog("ResourceManager::loadSprite(): Error! No frame data to add.");
      return false;
    }
    if (sprite.addFrame(frame) == -1) {
      log.writeLog("ResourceManager::loadSprite(): Error! Cannot add Frame.");
      log.writeLog("\tFramecount is %d, max is %d", sprite.getFrameCount() + 1, header.frames);
      return false;
    }
  }
  line_count++;

  if (body.exhausted() && !body.cut)
    return true;
  log.writeLog(1, "ResourceManager::loadSprite(): Error! Extra BODY:");
  while (!body.exhausted()) {
    log.writeLog("\tline %d: %s", line_count, body.take().c_str());
    line_count++;
  }
  if (body.cut)
    log.writeLog("ResourceManager::loadSprite(): Error! BODY longer than the header allows; "
                 "stopped reading at line %d.",
                 line_count);
  return false;
}

bool SpriteReader::readFooter() {
  LogManager &log = LogManager::getInstance();
  LineList footer = readData("FOOTER");
  if (footer.empty())
    return false;
  const std::string version = matchLineStr(footer, "version");
  if (version.empty()) {
    log.writeLog("ResourceManager::loadSprite(): Error! Missing '%s' in FOOTER (line %d).",
                 "version", line_count);
    return false;
  }
  if (!footer.empty()) {
    log.writeLog(1, "ResourceManager::loadSprite(): Warning! Unused FOOTER lines:");
    for (const std::string &line : footer)
      log.writeLog(1, "\t'%s'", line.c_str());
  }
  return true;
}

std::unique_ptr<Sprite> SpriteReader::readSprite() {
  LogManager &log = LogManager::getInstance();
  Header header;
  if (!readHeader(header))
    return nullptr;
  BodyLines body;
  if (!readBody(header, body) || body.count() == 0)
    return nullptr;

  auto sprite = std::make_unique<Sprite>(header.frames);
  if (sprite->getMaxFrameCount() != header.frames) {
    log.writeLog("ResourceManager::loadSprite(): Error! Unable to create Sprite.");
    return nullptr;
  }
  sprite->setWidth(header.width);
  sprite->setHeight(header.height);
  sprite->setSlowdown(header.slowdown);
  sprite->setTransparency(header.transparency);

  Color color = WHITE;
  if (!colorFromName(header.color_name, color)) {
    log.writeLog("ResourceManager::loadSprite(): Error! Unrecognized color '%s'.",
                 header.color_name.c_str());
    log.writeLog("  Valid colors are: black, red, green, yellow,");
    log.writeLog("                    blue, magenta, cyan and white.");
    return nullptr;
  }
  sprite->setColor(color);

  if (!readFrames(header, body, *sprite) || !readFooter())
    return nullptr;
  return sprite;
}

} // namespace zn
