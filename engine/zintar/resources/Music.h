#pragma once

#include <SFML/Audio.hpp>
#include <string>

namespace zn {

// A long piece streamed from its file while it plays.
class Music {
public:
  Music();
  ~Music();

  Music(const Music &) = delete;
  Music &operator=(const Music &) = delete;

  // Opens the file for streaming; 0 on success, -1 on failure (no message).
  int loadMusic(std::string filename);
  void setLabel(std::string new_label);
  std::string getLabel() const;
  void play(bool loop = true);
  void stop();
  // Whether the piece is playing, paused or stopped.
  sf::SoundSource::Status getStatus() const;

private:
  sf::Music music;
  std::string label;
};

} // namespace zn
