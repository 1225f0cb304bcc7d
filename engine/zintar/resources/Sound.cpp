#include <zintar/resources/Sound.h>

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

} // namespace

Sound::Sound() : label("[Undefined]") {}

Sound::~Sound() {
  // Detach first so the voice never outlives the samples it plays.
  if (p_sound)
    p_sound->resetBuffer();
}

int Sound::loadSound(std::string filename) {
  if (!isAudioDeviceAvailable())
    return decodes(filename) ? 0 : -1;
  auto p_new_buffer = std::make_unique<sf::SoundBuffer>();
  if (!p_new_buffer->loadFromFile(filename))
    return -1;
  if (!p_sound)
    p_sound = std::make_unique<sf::Sound>();
  p_sound->setBuffer(*p_new_buffer);
  p_sound_buffer = std::move(p_new_buffer);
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
  if (!p_sound)
    return;
  p_sound->play();
  p_sound->setLoop(loop);
}

void Sound::stop() {
  if (p_sound)
    p_sound->stop();
}

void Sound::pause() {
  if (p_sound)
    p_sound->pause();
}

sf::SoundSource::Status Sound::getStatus() const {
  return p_sound ? p_sound->getStatus() : sf::SoundSource::Stopped;
}

} // namespace zn
