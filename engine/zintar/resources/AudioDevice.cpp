#include <zintar/resources/AudioDevice.h>

#include <AL/alc.h>
#include <atomic>

namespace zn {

namespace {

const int UNKNOWN = -1;

std::atomic<int> &deviceState() {
  static std::atomic<int> state(UNKNOWN);
  return state;
}

// Opens the default output device and a context on it, as SFML will, and closes both.
bool probeDevice() {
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
  deviceState() = available ? 1 : 0;
}

} // namespace zn
