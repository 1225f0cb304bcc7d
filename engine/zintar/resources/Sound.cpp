#include <zintar/resources/Sound.h>

#include <utility>

#include <zintar/core/LogManager.h>

namespace zn {

Sound::Sound() : label("[Undefined]") {}

Sound::~Sound() {
  // Detach first so the voice never outlives the samples it plays.
  sound.resetBuffer();
}

int Sound::loadSound(std::string filename) {
  if (!sound_buffer.loadFromFile(filename))
    return -1;
  sound.setBuffer(sound_buffer);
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
  sound.play();
  sound.setLoop(loop);
}

void Sound::stop() {
  sound.stop();
}

sf::SoundSource::Status Sound::getStatus() const {
  return sound.getStatus();
}

} // namespace zn
