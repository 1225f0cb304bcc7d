#include <zintar/resources/Music.h>

#include <zintar/BuildOptions.h>

#if ZN_WITH_SFML
#include <SFML/Audio.hpp>
#elif defined(__EMSCRIPTEN__)
#include <zintar/resources/PageVoice.h>
#endif
#include <utility>

#include <zintar/core/LogManager.h>
#include <zintar/resources/AudioDevice.h>
#include <zintar/resources/AudioFile.h>

namespace zn {

#if ZN_WITH_SFML
struct Music::Stream {
  sf::Music music;
};
#elif defined(__EMSCRIPTEN__)
// In a web page the browser decodes the whole piece and plays it.
struct Music::Stream {
  PageVoice music;
};
#else
// Nothing plays without SFML: no stream is ever made, and its calls compile to nothing.
struct Music::Stream {
  struct Silent {
    void play() {}
    void stop() {}
    void pause() {}
    void setLoop(bool) {}
    SoundStatus getStatus() const { return SOUND_STOPPED; }
  } music;
};
#endif

Music::Music() : label("[Undefined]") {}

Music::~Music() = default;

int Music::loadMusic(std::string filename) {
#if ZN_WITH_SFML
  if (!isAudioDeviceAvailable()) {
    sf::InputSoundFile file;
    return file.openFromFile(filename) ? 0 : -1;
  }
  auto p_new = std::make_unique<Stream>();
  if (!p_new->music.openFromFile(filename))
    return -1;
  p_stream = std::move(p_new);
  return 0;
#else
  std::string why;
  if (!isPlayableAudioFile(filename, why, true))
    return -1;
#ifdef __EMSCRIPTEN__
  if (isAudioDeviceAvailable()) {
    auto p_new = std::make_unique<Stream>();
    if (p_new->music.loadFile(filename) != 0)
      return -1;
    p_stream = std::move(p_new);
  }
#endif
  return 0;
#endif
}

void Music::setLabel(std::string new_label) {
  label = std::move(new_label);
}
std::string Music::getLabel() const {
  return label;
}

void Music::play(bool loop) {
  LogManager::getInstance().writeLog(5, "Music::play(): Playing music.");
  if (!p_stream)
    return;
  // The loop flag goes first: the streaming thread may reach the end of a short piece
  // before a flag set after starting could take effect, and the piece would stop.
  p_stream->music.setLoop(loop);
  p_stream->music.play();
}

void Music::stop() {
  LogManager::getInstance().writeLog(5, "Music::stop(): Stopping music.");
  if (p_stream)
    p_stream->music.stop();
}

void Music::pause() {
  if (p_stream)
    p_stream->music.pause();
}

SoundStatus Music::getStatus() const {
  return p_stream ? static_cast<SoundStatus>(p_stream->music.getStatus()) : SOUND_STOPPED;
}

} // namespace zn
