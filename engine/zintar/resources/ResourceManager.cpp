#include <zintar/resources/ResourceManager.h>

#include <cstdlib>
#include <fstream>
#include <list>
#include <memory>
#include <utility>

#include <SFML/System/Err.hpp>

#include <zintar/core/LogManager.h>

namespace zn {

namespace {

using LineList = std::list<std::string>;

// Longest line the sprite reader accepts; frame rows are at most MAX_SPRITE_WIDTH.
const std::size_t MAX_LINE_LENGTH = 65536;

void logNotStarted() {
  LogManager::getInstance().writeLog("%s not started!", "ResourceManager");
}

// Reads one sprite file, counting the lines it consumes so that messages can name them.
class SpriteReader {
public:
  SpriteReader(std::istream &in) : in(in), line_count(0) {}

  int &lineCount() { return line_count; }

  // One line without its line feed (and carriage return). "" at the end of the file,
  // including a last line without a line feed, and for an overlong line.
  std::string getLine() {
    std::string line;
    std::streambuf *buffer = in.rdbuf();
    for (;;) {
      int c = buffer->sbumpc();
      if (c == std::char_traits<char>::eof()) {
        LogManager::getInstance().writeLog("getLine(): Error! Unexpected end of file.");
        return "";
      }
      if (c == '\n')
        break;
      if (line.size() >= MAX_LINE_LENGTH) {
        LogManager::getInstance().writeLog("getLine(): Error! Line longer than %d characters.",
                                           static_cast<int>(MAX_LINE_LENGTH));
        return "";
      }
      line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    return line;
  }

  // The lines between a section's opening and closing tags; empty on any error.
  LineList readData(const std::string &name) {
    LogManager &log = LogManager::getInstance();
    const std::string open_tag = "<" + name + ">";
    const std::string close_tag = "</" + name + ">";
    std::string line = getLine();
    line_count++;
    if (line != open_tag) {
      log.writeLog("readData(): Error line %d! Expected '%s', have '%s'.", line_count,
                   open_tag.c_str(), line.c_str());
      return LineList();
    }
    LineList lines;
    for (;;) {
      line = getLine();
      if (line.empty()) {
        log.writeLog("readData(): Error! Never encountered '%s'.", close_tag.c_str());
        return LineList();
      }
      if (line == close_tag)
        break;
      lines.push_back(std::move(line));
    }
    line_count++;
    return lines;
  }

  // The value of the last line that begins with key, consuming every such line; "" when
  // absent. A line that is the key alone carries no value.
  std::string matchLineStr(LineList &lines, const std::string &key, const char *who,
                           bool (*found)(const std::string &)) {
    std::string result;
    for (auto it = lines.begin(); it != lines.end();) {
      if (it->compare(0, key.size(), key) != 0) {
        ++it;
        continue;
      }
      if (found(result))
        LogManager::getInstance().writeLog(1, "%s(): Warning! '%s' matches multiple lines.", who,
                                           it->c_str());
      result = it->size() > key.size() ? it->substr(key.size() + 1) : std::string();
      it = lines.erase(it);
      line_count++;
    }
    return result;
  }

  std::string matchLineStr(LineList &lines, const std::string &key) {
    return matchLineStr(lines, key, "matchLineStr",
                        [](const std::string &value) { return !value.empty(); });
  }

  // As matchLineStr, read as an integer with atoi; -1 when absent.
  int matchLineInt(LineList &lines, const std::string &key) {
    std::string value = matchLineStr(lines, key, "matchLineInt", [](const std::string &v) {
      return !v.empty() && std::atoi(v.c_str()) != -1;
    });
    if (value.empty())
      return -1;
    return std::atoi(value.c_str());
  }

  // Takes one frame (height rows and an "end" line) from the front of the body lines.
  Frame readFrame(LineList &lines, int width, int height) {
    LogManager &log = LogManager::getInstance();
    std::string joined;
    for (int row = 0; row < height; row++) {
      if (lines.empty())
        return noMoreData();
      std::string line = std::move(lines.front());
      lines.pop_front();
      line_count++;
      if (static_cast<long long>(line.size()) != width) {
        log.writeLog("\tError! Line %d: Line length is %d (frame width is %d).", line_count,
                     static_cast<int>(line.size()), width);
        log.writeLog("\tLine %d: '%s'", line_count, line.c_str());
        return Frame();
      }
      joined += line;
    }
    if (lines.empty())
      return noMoreData();
    std::string end = std::move(lines.front());
    lines.pop_front();
    line_count++;
    if (end != "end") {
      log.writeLog("\tError! Line %d: Expected '%s'.", line_count, "end");
      log.writeLog("\tLine %d: '%s'", line_count, end.c_str());
      return Frame();
    }
    return Frame(width, height, std::move(joined));
  }

private:
  Frame noMoreData() {
    LogManager::getInstance().writeLog("\tError! Line %d: No more frame data.", line_count + 1);
    return Frame();
  }

  std::istream &in;
  int line_count;
};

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

// Refuses header sizes that no real sprite has, before anything is allocated for them.
bool sizeInRange(const char *key, int value, int most) {
  if (value >= 0 && value <= most)
    return true;
  LogManager::getInstance().writeLog(
      "ResourceManager::loadSprite(): Error! '%s' is %d, outside 0 to %d.", key, value, most);
  return false;
}

void logSpriteFrames(const Sprite &sprite) {
  LogManager &log = LogManager::getInstance();
  if (log.getLogLevel() < 15)
    return;
  log.writeLog(15, "Sprite '%s' frames:", sprite.getLabel().c_str());
  for (int n = 0; n < sprite.getFrameCount(); n++) {
    log.writeLog(15, "Frame %d:", n + 1);
    std::string text = sprite.getFrame(n).getString();
    std::size_t width = static_cast<std::size_t>(sprite.getWidth());
    for (int j = 0; j < sprite.getHeight(); j++)
      log.writeLog(15, "\t%s", text.substr(j * width, width).c_str());
  }
}

} // namespace

ResourceManager::ResourceManager() : sprite_count(0), sound_count(0), music_count(0) {
  // Sounds write to SFML's error stream when they are destroyed. Touching it here makes
  // that stream outlive this singleton, whose destructor frees sounds at exit.
  sf::err();
  for (Sprite *&p : p_sprite)
    p = nullptr;
  setType("ResourceManager");
}

ResourceManager::~ResourceManager() {
  // Sprites not released by shutDown are released here.
  for (int i = 0; i < sprite_count; i++)
    delete p_sprite[i];
  sprite_count = 0;
}

void ResourceManager::releaseAudio() {
  for (int i = 0; i < sound_count; i++)
    p_sound[i].reset();
  sound_count = 0;
  for (int i = 0; i < music_count; i++)
    p_music[i].reset();
  music_count = 0;
}

ResourceManager &ResourceManager::getInstance() {
  static ResourceManager instance;
  return instance;
}

int ResourceManager::startUp() {
  if (isStarted()) {
    LogManager::getInstance().writeLog("ResourceManager::startUp(): Already started.");
    return 0;
  }
  sprite_count = 0;
  releaseAudio();
  Manager::startUp();
  LogManager::getInstance().writeLog(5, "ResourceManager::startUp(): successfully started.");
  return 0;
}

void ResourceManager::shutDown() {
  for (int i = 0; i < sprite_count; i++) {
    delete p_sprite[i];
    p_sprite[i] = nullptr;
  }
  sprite_count = 0;
  for (int i = 0; i < sound_count; i++)
    p_sound[i]->stop();
  for (int i = 0; i < music_count; i++)
    p_music[i]->stop();
  Manager::shutDown();
  LogManager::getInstance().writeLog(5, "ResourceManager::shutDown(): successfully stopped.");
}

int ResourceManager::loadSprite(std::string filename, std::string label) {
  LogManager &log = LogManager::getInstance();
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  if (sprite_count == MAX_SPRITES) {
    log.writeLog("ResourceManager::loadSprite(): Error! Cannot add more Sprites (max is %d).",
                 MAX_SPRITES);
    log.writeLog("ResourceManager::loadSprite(): Sprite '%s' not loaded.", label.c_str());
    return -1;
  }
  log.writeLog("ResourceManager::loadSprite(): Loading sprite '%s'.", filename.c_str());
  std::ifstream file(filename, std::ios::in | std::ios::binary);
  if (!file.is_open()) {
    log.writeLog("ResourceManager::loadSprite(): Error! Cannot open file '%s'.", filename.c_str());
    log.writeLog("ResourceManager::loadSprite(): Sprite '%s' not loaded.", label.c_str());
    return -1;
  }
  log.writeLog(1, "ResourceManager::loadSprite(): Opened file '%s'.", filename.c_str());

  Sprite *p_new = readSprite(file);
  if (p_new == nullptr) {
    log.writeLog("ResourceManager::loadSprite(): Sprite '%s' not loaded.", label.c_str());
    return -1;
  }
  p_new->setLabel(label);
  p_sprite[sprite_count] = p_new;
  sprite_count++;
  logSpriteFrames(*p_new);
  log.writeLog("ResourceManager::loadSprite(): Sprite '%s' loaded.", label.c_str());
  return 0;
}

Sprite *ResourceManager::readSprite(std::istream &file) {
  LogManager &log = LogManager::getInstance();
  SpriteReader reader(file);

  LineList header = reader.readData("HEADER");
  if (header.empty())
    return nullptr;
  const char *const REQUIRED[] = {"frames", "width", "height"};
  int sizes[3];
  for (int k = 0; k < 3; k++) {
    sizes[k] = reader.matchLineInt(header, REQUIRED[k]);
    if (sizes[k] == -1) {
      log.writeLog("ResourceManager::loadSprite(): Error! Missing '%s' in header.", REQUIRED[k]);
      return nullptr;
    }
  }
  const int frames = sizes[0], width = sizes[1], height = sizes[2];

  std::string color_name = reader.matchLineStr(header, "color");
  if (color_name.empty()) {
    log.writeLog(5, "ResourceManager::loadSprite(): Warning! No '%s' in header.", "color");
    color_name = "default";
  }
  std::string transparency_text = reader.matchLineStr(header, "transparency");
  char transparency = 0;
  if (transparency_text.empty())
    log.writeLog(5, "ResourceManager::loadSprite(): Warning! No '%s' in header.", "transparency");
  else
    transparency = transparency_text[0];
  int slowdown = reader.matchLineInt(header, "slowdown");
  if (slowdown == -1) {
    log.writeLog(5, "ResourceManager::loadSprite(): Warning! No '%s' in header.", "slowdown");
    slowdown = 0;
  }

  if (!header.empty()) {
    log.writeLog(1, "ResourceManager::loadSprite(): Warning! Unused HEADER lines:");
    for (const std::string &line : header)
      log.writeLog(1, "\t'%s'", line.c_str());
    reader.lineCount() += static_cast<int>(header.size());
  }

  log.writeLog(5, "\t      Frames: %d", frames);
  log.writeLog(5, "\t       Width: %d", width);
  log.writeLog(5, "\t      Height: %d", height);
  log.writeLog(5, "\t    Slowdown: %d", slowdown);
  if (transparency != 0)
    log.writeLog(5, "\tTransparency: %c", transparency);
  else
    log.writeLog(5, "\tTransparency: (none)");
  log.writeLog(5, "\t       Color: %s", color_name.c_str());

  LineList body = reader.readData("BODY");
  if (body.empty())
    return nullptr;

  if (!sizeInRange("frames", frames, MAX_SPRITE_FRAMES) ||
      !sizeInRange("width", width, MAX_SPRITE_WIDTH) ||
      !sizeInRange("height", height, MAX_SPRITE_HEIGHT)) {
    log.writeLog("ResourceManager::loadSprite(): Error! Unable to create Sprite.");
    return nullptr;
  }
  std::unique_ptr<Sprite> sprite(new Sprite(frames));
  if (sprite->getMaxFrameCount() != frames) {
    log.writeLog("ResourceManager::loadSprite(): Error! Unable to create Sprite.");
    return nullptr;
  }
  sprite->setWidth(width);
  sprite->setHeight(height);
  sprite->setSlowdown(slowdown);
  sprite->setTransparency(transparency);

  Color color = WHITE;
  if (!colorFromName(color_name, color)) {
    log.writeLog("ResourceManager::loadSprite(): Error! Unrecognized color '%s'.",
                 color_name.c_str());
    log.writeLog("  Valid colors are: black, red, green, yellow,");
    log.writeLog("                    blue, magenta, cyan and white.");
    return nullptr;
  }
  sprite->setColor(color);

  // Back by one so that a body line's count is its line number in the file.
  reader.lineCount()--;
  for (int n = 0; n < frames; n++) {
    Frame frame = reader.readFrame(body, width, height);
    if (frame.getString().empty()) {
      log.writeLog("ResourceManager::loadSprite(): Error! No frame data to add.");
      return nullptr;
    }
    if (sprite->addFrame(frame) == -1) {
      log.writeLog("ResourceManager::loadSprite(): Error! Cannot add Frame.");
      log.writeLog("\tFramecount is %d, max is %d", sprite->getFrameCount() + 1, frames);
      return nullptr;
    }
  }
  reader.lineCount()++;

  if (!body.empty()) {
    log.writeLog(1, "ResourceManager::loadSprite(): Error! Extra BODY:");
    for (const std::string &line : body) {
      log.writeLog("\tline %d: %s", reader.lineCount(), line.c_str());
      reader.lineCount()++;
    }
    return nullptr;
  }

  LineList footer = reader.readData("FOOTER");
  if (footer.empty())
    return nullptr;
  std::string version = reader.matchLineStr(footer, "version");
  if (version.empty()) {
    log.writeLog("ResourceManager::loadSprite(): Error! Missing '%s' in FOOTER (line %d).",
                 "version", reader.lineCount());
    return nullptr;
  }
  if (!footer.empty()) {
    log.writeLog(1, "ResourceManager::loadSprite(): Warning! Unused FOOTER lines:");
    for (const std::string &line : footer)
      log.writeLog(1, "\t'%s'", line.c_str());
  }
  return sprite.release();
}

Sprite *ResourceManager::getSprite(std::string label) const {
  LogManager &log = LogManager::getInstance();
  log.writeLog(5, "ResourceManager::getSprite(): Looking for sprite '%s'.", label.c_str());
  for (int i = 0; i < sprite_count; i++) {
    if (p_sprite[i]->getLabel() == label)
      return p_sprite[i];
  }
  log.writeLog("ResourceManager::getSprite(): Warning! Sprite '%s' not found.", label.c_str());
  return nullptr;
}

int ResourceManager::loadSound(std::string filename, std::string label) {
  LogManager &log = LogManager::getInstance();
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  if (sound_count == MAX_SOUNDS) {
    log.writeLog("ResourceManager::loadSound(): Error! Unable to add more sounds (max is %d).",
                 MAX_SOUNDS);
    return -1;
  }
  auto p_new = std::make_unique<Sound>();
  if (p_new->loadSound(filename) != 0) {
    log.writeLog("ResourceManager::loadSound(): Error! Cannot load sound from file '%s'.",
                 filename.c_str());
    return -1;
  }
  p_new->setLabel(label);
  p_sound[sound_count] = std::move(p_new);
  log.writeLog(1, "ResourceManager::loadSound(): Sound '%s' successfully loaded.", label.c_str());
  sound_count++;
  return 0;
}

Sound *ResourceManager::getSound(std::string label) {
  LogManager &log = LogManager::getInstance();
  log.writeLog(5, "ResourceManager::getSound(): Looking for sound '%s'.", label.c_str());
  for (int i = 0; i < sound_count; i++) {
    if (p_sound[i]->getLabel() == label)
      return p_sound[i].get();
  }
  log.writeLog("ResourceManager::getSound(): Warning! Sound '%s' not found.", label.c_str());
  return nullptr;
}

int ResourceManager::loadMusic(std::string filename, std::string label) {
  LogManager &log = LogManager::getInstance();
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  if (music_count == MAX_MUSICS) {
    log.writeLog("ResourceManager::loadMusic(): Error! Unable to add more musics (max is %d).",
                 MAX_MUSICS);
    return -1;
  }
  if (label.empty()) {
    log.writeLog("ResourceManager::loadMusic(): Error! Must provide label for music.");
    return -1;
  }
  auto p_new = std::make_unique<Music>();
  if (p_new->loadMusic(filename) != 0) {
    log.writeLog("ResourceManager::loadmusic(): Error! Cannot load music from file '%s'.",
                 filename.c_str());
    return -1;
  }
  p_new->setLabel(label);
  p_music[music_count] = std::move(p_new);
  log.writeLog(1, "ResourceManager::loadMusic(): Music '%s' successfully loaded.", label.c_str());
  music_count++;
  return 0;
}

Music *ResourceManager::getMusic(std::string label) {
  LogManager &log = LogManager::getInstance();
  log.writeLog(5, "ResourceManager::getMusic(): Looking for music '%s'.", label.c_str());
  for (int i = 0; i < music_count; i++) {
    if (p_music[i]->getLabel() == label)
      return p_music[i].get();
  }
  log.writeLog("ResourceManager::getMusic(): Warning! Music '%s' not found.", label.c_str());
  return nullptr;
}

int ResourceManager::getSpriteCount() const {
  return sprite_count;
}
int ResourceManager::getSoundCount() const {
  return sound_count;
}
int ResourceManager::getMusicCount() const {
  return music_count;
}

} // namespace zn
