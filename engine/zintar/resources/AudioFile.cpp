/*
 * Decides from file headers alone whether a file is playable. isPlayableAudioFile stats and opens
 * the file, then reads its first 12 bytes: Ogg and FLAC signatures are accepted outright, and
 * RIFF/WAVE files go to checkWave. checkWave reads one chunk header at a time from the current
 * file position and checks that each chunk fits inside the file size. It passes "fmt " chunks to
 * checkWaveFormat and skips the others, stopping at "data". Each failing path writes its reason
 * into `why`, and the File deleter closes the handle on every return.
 */
#include <zintar/resources/AudioFile.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace zn {

namespace {

// WAVE format tags: integer PCM, IEEE floating point, and the extensible header.
constexpr std::uint16_t WAVE_PCM = 1;
constexpr std::uint16_t WAVE_FLOAT = 3;
constexpr std::uint16_t WAVE_EXTENSIBLE = 0xFFFE;
// A file names at most this many chunks before its data; more is taken as hostile.
constexpr int MAX_WAVE_CHUNKS = 64;

// unique_ptr calls its deleter only for a non-null pointer, so fclose never receives a failed
// fopen result.
struct FileCloser {
  void operator()(std::FILE *p_file) const { std::fclose(p_file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// RIFF stores integers least significant byte first; for example, the bytes 10 00 00 00 give 16.
std::uint32_t littleEndian32(const unsigned char *p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t littleEndian16(const unsigned char *p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// A short read, whether at end of file or on an error, counts as failure, so callers never look at
// bytes that were not read.
bool readExactly(std::FILE *p_file, unsigned char *p_bytes, std::size_t count) {
  return std::fread(p_bytes, 1, count, p_file) == count;
}

// Checks a "fmt " chunk of `size` bytes at the file's position.
bool checkWaveFormat(std::FILE *p_file, std::uint32_t size, std::string &why) {
  // These are the fixed 16 leading bytes of a WAVE format chunk: tag at 0, channels at 2, rate at
  // 4, bits per sample at 14; the byte rate and block align in between are not checked.
  unsigned char format[16];
  // The declared size is checked as well as the read, so a chunk claiming fewer than 16 bytes is
  // refused even when the file has more.
  if (size < sizeof(format) || !readExactly(p_file, format, sizeof(format))) {
    why = "a WAVE format chunk is too short";
    return false;
  }
  const std::uint16_t tag = littleEndian16(format);
  const std::uint16_t channels = littleEndian16(format + 2);
  const std::uint32_t rate = littleEndian32(format + 4);
  const std::uint16_t bits = littleEndian16(format + 14);
  // The extensible header is accepted without looking at its sub-format.
  if (tag != WAVE_PCM && tag != WAVE_FLOAT && tag != WAVE_EXTENSIBLE) {
    why = "the WAVE data is compressed (format " + std::to_string(tag) + ")";
    return false;
  }
  // The sample size must be a whole number of bytes, from 8 to 64 bits.
  if (channels < 1 || channels > 8 || rate == 0 || bits == 0 || bits > 64 || bits % 8 != 0) {
    why = "the WAVE format names impossible channels, rate or sample size";
    return false;
  }
  // This skips the rest of the chunk plus one pad byte when its size is odd, because RIFF chunks
  // are word-aligned. Size 18 skips 2 and size 17 skips 1 + 1, leaving the file at the next chunk
  // header.
  return std::fseek(p_file, static_cast<long>(size - sizeof(format) + size % 2), SEEK_CUR) == 0;
}

// Walks the chunks of a RIFF/WAVE file after its 12-byte header, up to its sample data.
bool checkWave(std::FILE *p_file, long file_size, bool streamed, std::string &why) {
  bool format_seen = false;
  // The count is bounded so that a file made of endless tiny chunks cannot keep the loop running.
  for (int chunk = 0; chunk < MAX_WAVE_CHUNKS; chunk++) {
    unsigned char header[8];
    if (!readExactly(p_file, header, sizeof(header))) {
      why = "the WAVE file ends before its sample data";
      return false;
    }
    const std::uint32_t size = littleEndian32(header + 4);
    const bool is_data = std::memcmp(header, "data", 4) == 0;
    // start is where the chunk body begins, just after its 8-byte header.
    const long start = std::ftell(p_file);
    // The comparison is done in 64 bits so a size near 4 GiB cannot wrap. A streamed file's data
    // chunk is exempt: with file_size 1000, start 44 and size 2000, any chunk is refused except
    // that one.
    if (start < 0 ||
        (!(is_data && streamed) &&
         static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(file_size - start))) {
      why = "a WAVE chunk runs past the end of the file";
      return false;
    }
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (!checkWaveFormat(p_file, size, why))
        return false;
      format_seen = true;
    } else if (is_data) {
      if (!format_seen)
        why = "the WAVE sample data comes before its format";
      return format_seen;
    } else if (std::fseek(p_file, static_cast<long>(size + size % 2), SEEK_CUR) != 0) {
      why = "a WAVE chunk cannot be skipped";
      return false;
    }
  }
  why = "the WAVE file has too many chunks before its sample data";
  return false;
}

} // namespace

bool isPlayableAudioFile(const std::string &filename, std::string &why, bool streamed) {
  struct stat info {};
  // Missing paths and anything that is not a regular file, such as a directory, are both reported
  // as no such file.
  if (::stat(filename.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "no such file";
    return false;
  }
  File p_file(std::fopen(filename.c_str(), "rb"));
  if (p_file == nullptr) {
    why = "the file cannot be opened";
    return false;
  }
  // Zero-filled so that a file shorter than 12 bytes compares against zeros rather than stale
  // bytes.
  unsigned char head[12] = {};
  const std::size_t got = std::fread(head, 1, sizeof(head), p_file.get());
  // Four bytes are enough for these signatures; nothing beyond them is checked.
  if (got >= 4 && (std::memcmp(head, "OggS", 4) == 0 || std::memcmp(head, "fLaC", 4) == 0))
    return true;
  if (got == sizeof(head) && std::memcmp(head, "RIFF", 4) == 0 &&
      std::memcmp(head + 8, "WAVE", 4) == 0)
    return checkWave(p_file.get(), static_cast<long>(info.st_size), streamed, why);
  why = "not a WAVE, Ogg or FLAC file";
  return false;
}

} // namespace zn
