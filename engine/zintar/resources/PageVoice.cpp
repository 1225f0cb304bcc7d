/*
 * Wraps the page's JavaScript audio functions. Each PageVoice takes an id from zn_audio_new when
 * it is built and passes it to every call until its destructor frees it. Copying is deleted, so
 * each id is freed only once.
 */
#include <zintar/resources/PageVoice.h>

// The page's side, in web/zintar-library.js.
extern "C" {
int zn_audio_available();
int zn_audio_new();
void zn_audio_free(int id);
int zn_audio_load_file(int id, const char *path);
int zn_audio_load_samples(int id, const std::int16_t *samples, int count, int sample_rate);
void zn_audio_play(int id);
void zn_audio_stop(int id);
void zn_audio_pause(int id);
void zn_audio_set_loop(int id, int loop);
int zn_audio_status(int id);
}

namespace zn {

PageVoice::PageVoice() : id(zn_audio_new()) {}

PageVoice::~PageVoice() {
  zn_audio_free(id);
}

bool PageVoice::pageHasAudio() {
  return zn_audio_available() != 0;
}

int PageVoice::loadFile(const std::string &filename) {
  return zn_audio_load_file(id, filename.c_str());
}

int PageVoice::loadSamples(const std::vector<std::int16_t> &samples, unsigned sample_rate) {
  // Empty samples or a zero rate are refused here and never reach the page.
  if (samples.empty() || sample_rate == 0)
    return -1;
  return zn_audio_load_samples(id, samples.data(), static_cast<int>(samples.size()),
                               static_cast<int>(sample_rate));
}

void PageVoice::play() {
  zn_audio_play(id);
}

void PageVoice::stop() {
  zn_audio_stop(id);
}

void PageVoice::pause() {
  zn_audio_pause(id);
}

void PageVoice::setLoop(bool loop) {
  zn_audio_set_loop(id, loop ? 1 : 0);
}

SoundStatus PageVoice::getStatus() const {
  // Any status code other than playing or paused, including an unknown one, is read as stopped.
  const int status = zn_audio_status(id);
  return status == SOUND_PLAYING  ? SOUND_PLAYING
         : status == SOUND_PAUSED ? SOUND_PAUSED
                                  : SOUND_STOPPED;
}

} // namespace zn
