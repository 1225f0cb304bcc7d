#include <zintar/resources/Music.h>

#include <utility>

#include <zintar/core/LogManager.h>
#include <zintar/resources/AudioDevice.h>

namespace zn {

Music::Music() : label("[Undefined]") {}

Music::~Music() = default;

int Music::loadMusic(std::string filename) {
  if (!isAudioDeviceAvailable()) {
    sf::InputSoundFile file;
    return file.openFromFile(filename) ? 0 : -1;
  }
  auto p_new = std::make_unique<sf::Music>();
  if (!p_new->openFromFile(filename))
    return -1;
  p_music = std::move(p_new);
  return 0;
}

void Music::setLabel(std::string new_label) {
  label = std::move(new_label);
}
std::string Music::getLabel() const {
  return label;
}

void Music::play(bool loop) {
  LogManager::getInstance().writeLog(5, "Music::play(): Playing music.");
  if (!p_music)
    return;
  // The loop flag goes first: the streaming thread may reach the end of a short piece
  // before a flag set after starting could take effect, and the piece would stop.
  p_music->setLoop(loop);
  p_music->play();
}

void Music::stop() {
  LogManager::getInstance().writeLog(5, "Music::stop(): Stopping music.");
  if (p_music)
    p_music->stop();
}

void Music::pause() {
  if (p_music)
    p_music->pause();
}

sf::SoundSource::Status Music::getStatus() const {
  return p_music ? p_music->getStatus() : sf::SoundSource::Stopped;
}

} // namespace zn
