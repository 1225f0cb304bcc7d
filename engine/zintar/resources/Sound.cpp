#include <zintar/resources/Sound.h>

#include <zintar/BuildOptions.h>

#if ZN_WITH_SFML
#include <SFML/Audio.hpp>
#elif defined(__EMSCRIPTEN__)
#include <zintar/resources/PageVoice.h>
#endif
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <zintar/core/LogManager.h>
#include <zintar/resources/AudioDevice.h>
#include <zintar/resources/AudioFile.h>

namespace zn {

namespace {

// Samples a second of the tones made in memory.
constexpr unsigned TONE_SAMPLE_RATE = 44100;
// Length of the fade at each end of a tone.
constexpr double TONE_FADE_SECONDS = 0.005;

#if ZN_WITH_SFML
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

static_assert(static_cast<int>(SOUND_STOPPED) == static_cast<int>(sf::SoundSource::Stopped) &&
                  static_cast<int>(SOUND_PAUSED) == static_cast<int>(sf::SoundSource::Paused) &&
                  static_cast<int>(SOUND_PLAYING) == static_cast<int>(sf::SoundSource::Playing),
              "SoundStatus numbers the states as SFML does");
#else
// Without a decoder the file's headers are what can be checked.
bool decodes(const std::string &filename) {
  std::string why;
  return isPlayableAudioFile(filename, why);
}
#endif

} // namespace

#if ZN_WITH_SFML
// Declared in this order so that the voice goes before its samples.
struct Sound::Voice {
  std::unique_ptr<sf::SoundBuffer> p_buffer;
  sf::Sound sound;
  // Detach first so the voice never outlives the samples it plays.
  ~Voice() { sound.resetBuffer(); }
  // Plays the given samples from now on.
  void take(std::unique_ptr<sf::SoundBuffer> p_new_buffer) {
    sound.setBuffer(*p_new_buffer);
    p_buffer = std::move(p_new_buffer);
  }
};
#elif defined(__EMSCRIPTEN__)
// In a web page the browser decodes and plays.
struct Sound::Voice {
  PageVoice sound;
};
#else
// Nothing plays without SFML: no voice is ever made, and its calls compile to nothing.
struct Sound::Voice {
  struct Silent {
    void play() {}
    void stop() {}
    void pause() {}
    void setLoop(bool) {}
    SoundStatus getStatus() const { return SOUND_STOPPED; }
  } sound;
};
#endif

Sound::Sound() : label("[Undefined]") {}

std::vector<std::int16_t> Sound::toneSamples(float hertz, int milliseconds, unsigned sample_rate) {
  std::vector<std::int16_t> samples;
  if (!(hertz >= MIN_TONE_HERTZ && hertz <= MAX_TONE_HERTZ) || milliseconds < 1 ||
      milliseconds > MAX_TONE_MILLISECONDS || sample_rate == 0)
    return samples;
  const std::size_t count =
      static_cast<std::size_t>(static_cast<double>(sample_rate) * milliseconds / 1000.0);
  const double fade = std::max(1.0, TONE_FADE_SECONDS * sample_rate);
  const double two_pi = 6.283185307179586;
  samples.reserve(count);
  for (std::size_t i = 0; i < count; i++) {
    const double from_end = static_cast<double>(count - 1 - i);
    const double envelope = std::min({1.0, static_cast<double>(i) / fade, from_end / fade});
    const double wave = std::sin(two_pi * hertz * static_cast<double>(i) / sample_rate);
    samples.push_back(static_cast<std::int16_t>(std::lround(16383.0 * envelope * wave)));
  }
  return samples;
}

int Sound::loadTone(float hertz, int milliseconds) {
  const std::vector<std::int16_t> samples = toneSamples(hertz, milliseconds, TONE_SAMPLE_RATE);
  if (samples.empty())
    return -1;
  if (!isAudioDeviceAvailable())
    return 0;
#if ZN_WITH_SFML
  auto p_new_buffer = std::make_unique<sf::SoundBuffer>();
  if (!p_new_buffer->loadFromSamples(samples.data(), samples.size(), 1, TONE_SAMPLE_RATE))
    return -1;
  if (!p_voice)
    p_voice = std::make_unique<Voice>();
  p_voice->take(std::move(p_new_buffer));
#elif defined(__EMSCRIPTEN__)
  auto p_new_voice = std::make_unique<Voice>();
  if (p_new_voice->sound.loadSamples(samples, TONE_SAMPLE_RATE) != 0)
    return -1;
  p_voice = std::move(p_new_voice);
#endif
  return 0;
}

Sound::~Sound() = default;

int Sound::loadSound(std::string filename) {
  if (!isAudioDeviceAvailable())
    return decodes(filename) ? 0 : -1;
#if ZN_WITH_SFML
  auto p_new_buffer = std::make_unique<sf::SoundBuffer>();
  if (!p_new_buffer->loadFromFile(filename))
    return -1;
  if (!p_voice)
    p_voice = std::make_unique<Voice>();
  p_voice->take(std::move(p_new_buffer));
#elif defined(__EMSCRIPTEN__)
  // The browser decodes later: the headers are checked now.
  auto p_new_voice = std::make_unique<Voice>();
  if (!decodes(filename) || p_new_voice->sound.loadFile(filename) != 0)
    return -1;
  p_voice = std::move(p_new_voice);
#endif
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
  if (!p_voice)
    return;
  p_voice->sound.play();
  p_voice->sound.setLoop(loop);
}

void Sound::stop() {
  if (p_voice)
    p_voice->sound.stop();
}

void Sound::pause() {
  if (p_voice)
    p_voice->sound.pause();
}

SoundStatus Sound::getStatus() const {
  return p_voice ? static_cast<SoundStatus>(p_voice->sound.getStatus()) : SOUND_STOPPED;
}

} // namespace zn
