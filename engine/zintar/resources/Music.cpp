#include <zintar/resources/Music.h>

#include <utility>

#include <zintar/core/LogManager.h>

namespace zn {

Music::Music() : label("[Undefined]") {}

Music::~Music() = default;

int Music::loadMusic(std::string filename) {
  if (!music.openFromFile(filename))
    return -1;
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
  // The loop flag goes first: the streaming thread may reach the end of a short piece
  // before a flag set after starting could take effect, and the piece would stop.
  music.setLoop(loop);
  music.play();
}

void Music::stop() {
  LogManager::getInstance().writeLog(5, "Music::stop(): Stopping music.");
  music.stop();
}

sf::SoundSource::Status Music::getStatus() const {
  return music.getStatus();
}

} // namespace zn
