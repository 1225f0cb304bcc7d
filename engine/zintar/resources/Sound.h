#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zn {

/// Lowest pitch of a tone.
constexpr float MIN_TONE_HERTZ = 20.0f;
/// Highest pitch of a tone.
constexpr float MAX_TONE_HERTZ = 20000.0f;
/// Longest tone.
constexpr int MAX_TONE_MILLISECONDS = 10000;

/// Whether a sound or a piece of music is playing; the numbers are SFML's
/// (sf::SoundSource::Status).
enum SoundStatus {
  SOUND_STOPPED = 0, ///< not playing; the next play starts from the beginning
  SOUND_PAUSED = 1,  ///< paused where it was
  SOUND_PLAYING = 2, ///< playing
};

/// A sound effect held in memory, played on one voice. Without an audio device it holds
/// no SFML audio object at all: it is loaded (the file is checked) and labelled as usual,
/// and playing, stopping and pausing it do nothing.
class Sound {
public:
  Sound();
  ~Sound();

  Sound(const Sound &) = delete;
  Sound &operator=(const Sound &) = delete;

  /// Loads the whole file; 0 on success, -1 on failure (no message). Without an audio
  /// device the file is decoded all the same, so a missing or broken file still fails,
  /// but the samples are not kept.
  int loadSound(std::string filename);
  /// Makes the sound a tone, for a first game without sound files: a sine wave of
  /// `hertz` (MIN_TONE_HERTZ to MAX_TONE_HERTZ) lasting `milliseconds` (1 to
  /// MAX_TONE_MILLISECONDS), as toneSamples gives it. 0, or -1 for values out of range
  /// (no message). Without an audio device nothing is kept, as with a file.
  int loadTone(float hertz, int milliseconds);
  /// The samples of such a tone at `sample_rate` samples a second: mono, at half of full
  /// scale, faded in and out over 5 ms so that it starts and stops without a click.
  /// Empty when a value is out of range.
  static std::vector<std::int16_t> toneSamples(float hertz, int milliseconds, unsigned sample_rate);
  ///@{
  /// The name the resource manager finds the sound by.
  void setLabel(std::string new_label);
  std::string getLabel() const;
  ///@}
  /// Starts the voice from the beginning (or from where it was paused).
  void play(bool loop = false);
  /// Stops the voice; the next play starts from the beginning.
  void stop();
  /// Pauses the voice where it is.
  void pause();
  /// Whether the voice is playing, paused or stopped (always stopped when silent).
  SoundStatus getStatus() const;

private:
  /// The samples and the voice playing them, made only with an audio device.
  struct Voice;
  std::unique_ptr<Voice> p_voice;
  std::string label;
};

} // namespace zn
