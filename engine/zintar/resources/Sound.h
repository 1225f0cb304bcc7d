#pragma once

#include <SFML/Audio.hpp>
#include <string>

namespace zn {

// A sound effect held in memory, played on one voice.
class Sound {
public:
  Sound();
  ~Sound();

  Sound(const Sound &) = delete;
  Sound &operator=(const Sound &) = delete;

  // Loads the whole file; 0 on success, -1 on failure (no message).
  int loadSound(std::string filename);
  void setLabel(std::string new_label);
  std::string getLabel() const;
  void play(bool loop = false);
  void stop();
  // Whether the voice is playing, paused or stopped.
  sf::SoundSource::Status getStatus() const;

private:
  sf::Sound sound;
  sf::SoundBuffer sound_buffer;
  std::string label;
};

} // namespace zn
