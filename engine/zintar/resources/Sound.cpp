#include <zintar/resources/Sound.h>

#include <SFML/Audio.hpp>
#include <utility>
#include <vector>

#include <zintar/core/LogManager.h>
#include <zintar/resources/AudioDevice.h>

namespace zn {

namespace {

// Whether the whole file can be read and decoded, without making any audio object.
bool decodes(const std::string &filename) {
  sf::InputSoundFile file;
  if (!file.openFromFile(filename))
    return false;
  std::vector<sf::Int16> samples(16384);
  sf::Uint64 left = file.getSampleCount();
  while (left > 0) {
    const sf::Uint64 got = file.read(samples.data(), samples.size());
    if (got == 0)
      return false;
    left -= got < left ? got : left;
  }
  return true;
}

static_assert(static_cast<int>(SOUND_STOPPED) == static_cast<int>(sf::SoundSource::Stopped) &&
                  static_cast<int>(SOUND_PAUSED) == static_cast<int>(sf::SoundSource::Paused) &&
                  static_cast<int>(SOUND_PLAYING) == static_cast<int>(sf::SoundSource::Playing),
              "SoundStatus numbers the states as SFML does");

} // namespace

// Declared in this order so that the voice goes before its samples.
struct Sound::Voice {
  std::unique_ptr<sf::SoundBuffer> p_buffer;
  sf::Sound sound;
  // Detach first so the voice never outlives the samples it plays.
  ~Voice() { sound.resetBuffer(); }
};

Sound::Sound() : label("[Undefined]") {}

Sound::~Sound() = default;

int Sound::loadSound(std::string filename) {
  if (!isAudioDeviceAvailable())
    return decodes(filename) ? 0 : -1;
  auto p_new_buffer = std::make_unique<sf::SoundBuffer>();
  if (!p_new_buffer->loadFromFile(filename))
    return -1;
  if (!p_voice)
    p_voice = std::make_unique<Voice>();
  p_voice->sound.setBuffer(*p_new_buffer);
  p_voice->p_buffer = std::move(p_new_buffer);
  return 0;
}

void Sound::setLabel(std::string new_label) {
  label = std::move(new_label);
}
std::string Sound::getLabel() const {
  return label;
}

void Sound::play(bool loop) {
  LogManager::getInstance().writeLog(5, "Sound::play(): Playing sound.");
  if (!p_voice)
    return;
  p_voice->sound.play();
  p_voice->sound.setLoop(loop);
}

void Sound::stop() {
  if (p_voice)
    p_voice->sound.stop();
}

void Sound::pause() {
  if (p_voice)
    p_voice->sound.pause();
}

SoundStatus Sound::getStatus() const {
  return p_voice ? static_cast<SoundStatus>(p_voice->sound.getStatus()) : SOUND_STOPPED;
}

} // namespace zn
