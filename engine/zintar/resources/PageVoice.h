#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zintar/resources/Sound.h>

namespace zn {

/// One voice of the web page's audio (the build for the browser only): samples decoded
/// by the browser from a sound file, or given as 16-bit samples, played through Web
/// Audio. A voice asked to play before the browser has decoded its file starts once it
/// has. Sounds and music play through it in a page.
class PageVoice {
public:
  PageVoice();
  ~PageVoice();
  PageVoice(const PageVoice &) = delete;
  PageVoice &operator=(const PageVoice &) = delete;

  /// Whether the page can play sound at all (it has Web Audio); the first call that finds
  /// none says so once in the console.
  static bool pageHasAudio();

  /// Hands the file to the browser to decode; 0, or -1 when it cannot be read.
  int loadFile(const std::string &filename);
  /// Takes mono 16-bit samples at the sample rate; 0 or -1.
  int loadSamples(const std::vector<std::int16_t> &samples, unsigned sample_rate);
  /// Plays from the start, or on from where it was paused.
  void play();
  /// Stops; the next play starts from the beginning.
  void stop();
  /// Pauses where it is.
  void pause();
  /// Whether the voice starts again when it ends.
  void setLoop(bool loop);
  /// Playing, paused or stopped.
  SoundStatus getStatus() const;

private:
  int id;
};

} // namespace zn
