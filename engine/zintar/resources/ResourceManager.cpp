/*
 * Singleton that keeps sprites, sounds and music in fixed arrays of unique_ptr, each with a count
 * of filled slots. Loads require startUp and check capacity before anything is made; a failed load
 * leaves the count unchanged. Lookups scan slots 0 to count − 1 in load order and return the first
 * label that matches, so a later duplicate label is never found. startUp frees whatever is left
 * from an earlier run and warns when there is no audio device. shutDown frees sprites but only
 * stops sounds and music.
 */
#include <zintar/resources/ResourceManager.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <utility>

#include <zintar/core/LogManager.h>
#include <zintar/resources/AudioDevice.h>
#include <zintar/resources/SpriteReader.h>
#include <zintar/resources/XpFile.h>

namespace zn {

namespace {

void logNotStarted() {
  LogManager::getInstance().writeLog("%s not started!", "ResourceManager");
}

void logSpriteFrames(const Sprite &sprite) {
  LogManager &log = LogManager::getInstance();
  // Below level 15 this returns before copying any frame text.
  if (log.getLogLevel() < 15)
    return;
  log.writeLog(15, "Sprite '%s' frames:", sprite.getLabel().c_str());
  for (int n = 0; n < sprite.getFrameCount(); n++) {
    log.writeLog(15, "Frame %d:", n + 1);
    std::string text = sprite.getFrame(n).getString();
    // Each row is width characters of the frame string, so row j starts at j × width.
    std::size_t width = static_cast<std::size_t>(sprite.getWidth());
    for (int j = 0; j < sprite.getHeight(); j++)
      log.writeLog(15, "\t%s", text.substr(j * width, width).c_str());
  }
}

// The ".xp" ending is matched case-insensitively, so "A.XP" matches; names shorter than three
// characters never do.
bool isXpFileName(const std::string &filename) {
  if (filename.size() < 3)
    return false;
  std::string ending = filename.substr(filename.size() - 3);
  for (char &c : ending)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".xp";
}

} // namespace

ResourceManager::ResourceManager() : sprite_count(0), sound_count(0), music_count(0) {
  // Sounds may write to SFML's error stream when they are destroyed, and this singleton's
  // destructor frees them at exit. The log manager, made first here, sets up that stream
  // with its collector, so both outlive this manager.
  LogManager::getInstance();
  setType("ResourceManager");
}

ResourceManager::~ResourceManager() = default;

// This frees the first sprite_count slots and makes the count zero, so the next load starts at
// slot 0.
void ResourceManager::releaseSprites() {
  for (int i = 0; i < sprite_count; i++)
    p_sprite[i].reset();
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
  // shutDown keeps sounds and music loaded, so these calls are what empty them before a restart.
  releaseSprites();
  releaseAudio();
  Manager::startUp();
  // A build without SFML never has a device, and says so the same way.
  if (!isAudioDeviceAvailable())
    LogManager::getInstance().writeLog(
        "ResourceManager::startUp(): Warning! No audio device; sounds and music are silent.");
  LogManager::getInstance().writeLog(5, "ResourceManager::startUp(): successfully started.");
  return 0;
}

// Sounds and music are only stopped, so pointers returned by getSound and getMusic stay valid
// until the next startUp or the end of the program.
void ResourceManager::shutDown() {
  releaseSprites();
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
  // Capacity is checked before the file is read, so a full table never reads anything.
  if (sprite_count == MAX_SPRITES) {
    log.writeLog("ResourceManager::loadSprite(): Error! Cannot add more Sprites (max is %d).",
                 MAX_SPRITES);
    log.writeLog("ResourceManager::loadSprite(): Sprite '%s' not loaded.", label.c_str());
    return -1;
  }
  log.writeLog("ResourceManager::loadSprite(): Loading sprite '%s'.", filename.c_str());
  // .xp files go to readXpFile and all others to SpriteReader; either may yield null, which
  // addLoadedSprite reports.
  if (isXpFileName(filename))
    return addLoadedSprite(readXpFile(filename), label);
  std::ifstream file(filename, std::ios::in | std::ios::binary);
  if (!file.is_open()) {
    log.writeLog("ResourceManager::loadSprite(): Error! Cannot open file '%s'.", filename.c_str());
    log.writeLog("ResourceManager::loadSprite(): Sprite '%s' not loaded.", label.c_str());
    return -1;
  }
  log.writeLog(1, "ResourceManager::loadSprite(): Opened file '%s'.", filename.c_str());

  return addLoadedSprite(SpriteReader(file).readSprite(), label);
}

// Shared by both loadSprite paths, which is why its messages name loadSprite. The label is set
// only after a successful read.
int ResourceManager::addLoadedSprite(std::unique_ptr<Sprite> p_new, const std::string &label) {
  LogManager &log = LogManager::getInstance();
  if (p_new == nullptr) {
    log.writeLog("ResourceManager::loadSprite(): Sprite '%s' not loaded.", label.c_str());
    return -1;
  }
  p_new->setLabel(label);
  logSpriteFrames(*p_new);
  // loadSprite has already checked that sprite_count is below MAX_SPRITES, so this slot is free.
  p_sprite[sprite_count] = std::move(p_new);
  sprite_count++;
  log.writeLog("ResourceManager::loadSprite(): Sprite '%s' loaded.", label.c_str());
  return 0;
}

Sprite *ResourceManager::getSprite(std::string label) const {
  LogManager &log = LogManager::getInstance();
  log.writeLog(5, "ResourceManager::getSprite(): Looking for sprite '%s'.", label.c_str());
  for (int i = 0; i < sprite_count; i++) {
    if (p_sprite[i]->getLabel() == label)
      return p_sprite[i].get();
  }
  log.writeLog("ResourceManager::getSprite(): Warning! Sprite '%s' not found.", label.c_str());
  return nullptr;
}

// Shared precondition check for loadSound and loadTone; caller names the method in the error
// message.
int ResourceManager::canAddSound(const char *caller) const {
  if (!isStarted()) {
    logNotStarted();
    return -1;
  }
  if (sound_count == MAX_SOUNDS) {
    LogManager::getInstance().writeLog(
        "ResourceManager::%s(): Error! Unable to add more sounds (max is %d).", caller, MAX_SOUNDS);
    return -1;
  }
  return 0;
}

// Call this only after canAddSound returned 0, with a non-null sound, so that slot sound_count is
// free.
void ResourceManager::addSound(std::unique_ptr<Sound> p_new, std::string label,
                               const char *caller) {
  p_new->setLabel(label);
  p_sound[sound_count] = std::move(p_new);
  LogManager::getInstance().writeLog(1, "ResourceManager::%s(): Sound '%s' successfully loaded.",
                                     caller, label.c_str());
  sound_count++;
}

int ResourceManager::loadSound(std::string filename, std::string label) {
  if (canAddSound("loadSound") != 0)
    return -1;
  auto p_new = std::make_unique<Sound>();
  if (p_new->loadSound(filename) != 0) {
    LogManager::getInstance().writeLog(
        "ResourceManager::loadSound(): Error! Cannot load sound from file '%s'.", filename.c_str());
    return -1;
  }
  addSound(std::move(p_new), std::move(label), "loadSound");
  return 0;
}

// The label comes first here, unlike in loadSound.
int ResourceManager::loadTone(std::string label, float hertz, int milliseconds) {
  if (canAddSound("loadTone") != 0)
    return -1;
  auto p_new = std::make_unique<Sound>();
  // The message quotes the accepted ranges from Sound's limits so the caller sees why the tone was
  // refused.
  if (p_new->loadTone(hertz, milliseconds) != 0) {
    LogManager::getInstance().writeLog(
        "ResourceManager::loadTone(): Error! Cannot make a tone of %g Hz for %d ms (%g to %g Hz, "
        "1 to %d ms).",
        static_cast<double>(hertz), milliseconds, static_cast<double>(MIN_TONE_HERTZ),
        static_cast<double>(MAX_TONE_HERTZ), MAX_TONE_MILLISECONDS);
    return -1;
  }
  addSound(std::move(p_new), std::move(label), "loadTone");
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
  // Only music demands a non-empty label; sprites and sounds accept any label.
  if (label.empty()) {
    log.writeLog("ResourceManager::loadMusic(): Error! Must provide label for music.");
    return -1;
  }
  auto p_new = std::make_unique<Music>();
  // Without an audio device this succeeds once the file is checked, so silent music is still
  // stored and can be found by its label.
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

// Only sprites are freed; sounds and music stay loaded.
void ResourceManager::unloadAllSprites() {
  releaseSprites();
  LogManager::getInstance().writeLog(5, "ResourceManager::unloadAllSprites(): done.");
}

} // namespace zn
