#pragma once

namespace zn {

/// Whether an audio output device can be opened. OpenAL is asked on the first call (it
/// opens the default device and makes a context on it, then closes both); the answer
/// stands for the rest of the run. Without a device no SFML audio object may be made:
/// each would fail on every OpenAL call it makes.
bool isAudioDeviceAvailable();

/// Replaces the answer for the rest of the run, as if OpenAL had given it. Tests use it
/// to run as if there were no device while OpenAL writes to a file. A build without SFML
/// never has a device, whatever is forced.
void forceAudioDeviceAvailable(bool available);

} // namespace zn
