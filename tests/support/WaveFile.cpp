/*
 * Reads the samples of a RIFF WAVE file as fractions of full scale and derives the loudest
 * magnitude and a count of samples above a level. readWaveSamples walks the chunks, takes the
 * format and sample width from the fmt chunk, and on the data chunk hands off to dataSamples,
 * which reads samples up to the end of the file. Channels stay interleaved as stored.
 */
#include "support/WaveFile.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zn_test {

namespace {

// Little-endian: bytes 0x34 0x12 with size 2 give 0x1234.
uint32_t readLittle(const std::string &bytes, std::size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; i--) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The sample at s in the given format, as a fraction of full scale.
double sampleAt(const std::string &bytes, std::size_t s, int format, int bits) {
  // 16-bit PCM is divided by 32768, so -32768 maps to exactly -1.0; the only other format reaching
  // here is 32-bit float, whose bits are copied as they are.
  if (format == 1 && bits == 16)
    return static_cast<int16_t>(readLittle(bytes, s, 2)) / 32768.0;
  const uint32_t raw = readLittle(bytes, s, 4);
  float sample = 0;
  std::memcpy(&sample, &raw, 4);
  return sample;
}

// The samples of the data chunk, read to the end of the file: a writer stopped at exit
// (or still writing) may not have fixed its sizes.
bool dataSamples(const std::string &bytes, std::size_t at, int format, int bits,
                 std::vector<double> *p_samples) {
  // Only 16-bit PCM and 32-bit float are read; anything else gives false.
  if (!(format == 1 && bits == 16) && !(format == 3 && bits == 32))
    return false;
  const std::size_t step = static_cast<std::size_t>(bits / 8);
  // at + 8 skips the chunk's id and size; a trailing partial sample is dropped.
  for (std::size_t s = at + 8; s + step <= bytes.size(); s += step)
    p_samples->push_back(sampleAt(bytes, s, format, bits));
  return true;
}

} // namespace

bool readWaveSamples(const std::string &path, std::vector<double> *p_samples) {
  p_samples->clear();
  const std::string bytes = readFile(path);
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return false;
  int format = 0;
  int bits = 0;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const uint32_t size = readLittle(bytes, at + 4, 4);
    // The format code sits 8 bytes into the chunk and the bits per sample 22 bytes in.
    if (id == "fmt " && at + 24 <= bytes.size()) {
      format = static_cast<int>(readLittle(bytes, at + 8, 2));
      bits = static_cast<int>(readLittle(bytes, at + 22, 2));
      // For the extensible format, the real format code is the first two bytes of the subformat,
      // 32 bytes into the chunk.
      if (format == 0xFFFE && at + 34 <= bytes.size())
        format = static_cast<int>(readLittle(bytes, at + 32, 2));
    } else if (id == "data") {
      return dataSamples(bytes, at, format, bits, p_samples);
    }
    // Chunks are padded to an even length, so an odd size skips one extra byte.
    at += 8 + static_cast<std::size_t>(size) + (size % 2);
  }
  return false;
}

double wavePeak(const std::string &path) {
  std::vector<double> samples;
  if (!readWaveSamples(path, &samples))
    return -1;
  double peak = 0;
  for (double sample : samples)
    peak = std::max(peak, std::fabs(sample));
  return peak;
}

int loudWaveSamples(const std::string &path, double level) {
  std::vector<double> samples;
  // An unreadable file also counts as 0 loud samples.
  if (!readWaveSamples(path, &samples))
    return 0;
  return static_cast<int>(std::count_if(samples.begin(), samples.end(),
                                        [&](double sample) { return std::fabs(sample) > level; }));
}

} // namespace zn_test
