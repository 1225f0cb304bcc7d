#pragma once

#include <memory>
#include <string>

#include <zintar/resources/Sound.h>

namespace zn {

/// A long piece streamed from its file while it plays. Without an audio device it holds
/// no SFML audio object: it is loaded (the file is checked) and labelled as usual, and
/// playing, stopping and pausing it do nothing.
class Music {
public:
  /// Music with no file, labelled "[Undefined]".
  Music();
  ~Music();

  Music(const Music &) = delete;
  Music &operator=(const Music &) = delete;

  /// Opens the file for streaming; 0 on success, -1 on failure (no message). Without an
  /// audio device the file is opened and its format read all the same, then closed.
  int loadMusic(std::string filename);
  ///@{
  /// The name the resource manager finds the music by.
  void setLabel(std::string new_label);
  std::string getLabel() const;
  ///@}
  /// Starts the piece from the beginning (or from where it was paused).
  void play(bool loop = true);
  /// Stops the piece; the next play starts from the beginning.
  void stop();
  /// Pauses the piece where it is.
  void pause();
  /// Whether the piece is playing, paused or stopped (always stopped when silent).
  SoundStatus getStatus() const;

private:
  /// The stream, made only with an audio device.
  struct Stream;
  std::unique_ptr<Stream> p_stream;
  std::string label;
};

} // namespace zn
