#pragma once

#include <string>

namespace zn {

/// Whether a file looks like audio the engine can play, judged from its headers alone
/// (no decoder needed): a RIFF/WAVE file whose format is PCM or floating point with 1 to
/// 8 channels and whose sample data lies wholly inside the file, or an Ogg or FLAC stream
/// by its signature. A `streamed` file (music, played as it is read) may end before the
/// data its header announces, as a stream that stops early. A build without SFML loads
/// sounds and music through this check, so a missing, truncated or foreign file fails
/// there as it does where a decoder reads it. `why` receives the reason when the answer
/// is no.
bool isPlayableAudioFile(const std::string &filename, std::string &why, bool streamed = false);

} // namespace zn
