#include <zintar/resources/AudioDevice.h>

#include <zintar/BuildOptions.h>

#if ZN_WITH_SFML
#include <AL/alc.h>
#elif defined(__EMSCRIPTEN__)
#include <zintar/resources/PageVoice.h>
#endif
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>

namespace zn {

namespace {

const int UNKNOWN = -1;

std::atomic<int> &deviceState() {
  static std::atomic<int> state(UNKNOWN);
  return state;
}

#if ZN_WITH_SFML
// Drops one of ALSA's error messages.
void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

// Keeps the sound stack from writing to standard error: OpenAL Soft's own messages
// (its log level, unless the user set one) and ALSA's, whose error handler is set
// through the library loaded at run time, so the engine does not link against it.
// Without a device that is nine lines at every start; the engine logs one warning.
void quietSoundStack() {
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  void *p_alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (p_alsa == nullptr)
    return; // no ALSA, no ALSA messages
  using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
  using SetHandler = int (*)(Handler);
  auto set_handler = reinterpret_cast<SetHandler>(dlsym(p_alsa, "snd_lib_error_set_handler"));
  if (set_handler != nullptr)
    set_handler(ignoreAlsaError);
  // The library stays loaded: OpenAL Soft uses this same copy, with the handler set.
}

// Opens the default output device and a context on it, as SFML will, and closes both.
bool probeDevice() {
  quietSoundStack();
  ALCdevice *p_device = alcOpenDevice(nullptr);
  if (p_device == nullptr)
    return false;
  ALCcontext *p_context = alcCreateContext(p_device, nullptr);
  const bool usable = p_context != nullptr;
  if (usable)
    alcDestroyContext(p_context);
  alcCloseDevice(p_device);
  return usable;
}
#elif defined(__EMSCRIPTEN__)
// A web page plays through the browser's Web Audio, when it has it.
bool probeDevice() {
  return PageVoice::pageHasAudio();
}
#else
// A build without SFML has no way to play: there is never a device.
bool probeDevice() {
  return false;
}
#endif

} // namespace

bool isAudioDeviceAvailable() {
  int state = deviceState().load();
  if (state == UNKNOWN) {
    state = probeDevice() ? 1 : 0;
    int expected = UNKNOWN;
    // A forced answer that came in meanwhile wins.
    if (!deviceState().compare_exchange_strong(expected, state))
      state = expected;
  }
  return state == 1;
}

void forceAudioDeviceAvailable(bool available) {
#ifdef __EMSCRIPTEN__
  constexpr bool CAN_PLAY = true;
#else
  constexpr bool CAN_PLAY = ZN_WITH_SFML;
#endif
  deviceState() = available && CAN_PLAY ? 1 : 0;
}

} // namespace zn
