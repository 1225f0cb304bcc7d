// The header check that stands in for a decoder in a build without SFML: real wave files
// pass, and every way a file can be missing, foreign, truncated or hostile fails with a
// reason, without reading past what the file holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <zintar/resources/AudioFile.h>

#include "support/TestPaths.h"

namespace {

using Bytes = std::vector<unsigned char>;

void put32(Bytes &bytes, std::uint32_t value) {
  for (int i = 0; i < 4; i++)
    bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
void put16(Bytes &bytes, std::uint16_t value) {
  bytes.push_back(static_cast<unsigned char>(value));
  bytes.push_back(static_cast<unsigned char>(value >> 8));
}
void putTag(Bytes &bytes, const char *tag) {
  bytes.insert(bytes.end(), tag, tag + 4);
}

// A chunk: its tag, its size (as stated, which a hostile file may get wrong) and body.
void putChunk(Bytes &bytes, const char *tag, const Bytes &body, std::uint32_t stated_size) {
  putTag(bytes, tag);
  put32(bytes, stated_size);
  bytes.insert(bytes.end(), body.begin(), body.end());
}

Bytes formatBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                 std::uint16_t bits) {
  Bytes body;
  put16(body, tag);
  put16(body, channels);
  put32(body, rate);
  put32(body, rate * channels * (bits / 8));
  put16(body, static_cast<std::uint16_t>(channels * (bits / 8)));
  put16(body, bits);
  return body;
}

// A whole RIFF/WAVE file from its chunks (the RIFF size is computed).
Bytes wave(const Bytes &chunks) {
  Bytes bytes;
  putTag(bytes, "RIFF");
  put32(bytes, static_cast<std::uint32_t>(4 + chunks.size()));
  putTag(bytes, "WAVE");
  bytes.insert(bytes.end(), chunks.begin(), chunks.end());
  return bytes;
}

Bytes pcmWave(std::uint16_t tag = 1, std::uint16_t channels = 1, std::uint16_t bits = 16) {
  Bytes chunks;
  const Bytes format = formatBody(tag, channels, 44100, bits);
  putChunk(chunks, "fmt ", format, static_cast<std::uint32_t>(format.size()));
  const Bytes samples(200, 0);
  putChunk(chunks, "data", samples, static_cast<std::uint32_t>(samples.size()));
  return wave(chunks);
}

struct AudioFileCase {
  const char *name;
  Bytes bytes;
  bool playable;          // as a sound: every sample must be in the file
  bool streamed_playable; // as music: the data may end early
};

std::vector<AudioFileCase> audioFileCases() {
  std::vector<AudioFileCase> cases;
  cases.push_back({"pcm16", pcmWave(), true, true});
  cases.push_back({"float32Stereo", pcmWave(3, 2, 32), true, true});
  cases.push_back({"extensible", pcmWave(0xFFFE, 2, 24), true, true});
  {
    // A chunk the reader does not know, of odd length (padded), before the format.
    Bytes chunks;
    putChunk(chunks, "LIST", Bytes(3, 'x'), 3);
    chunks.push_back(0);
    const Bytes format = formatBody(1, 1, 22050, 8);
    putChunk(chunks, "fmt ", format, 16);
    putChunk(chunks, "data", Bytes(10, 0), 10);
    cases.push_back({"unknownChunkFirst", wave(chunks), true, true});
  }
  cases.push_back({"oggSignature", Bytes{'O', 'g', 'g', 'S', 0, 2}, true, true});
  cases.push_back({"flacSignature", Bytes{'f', 'L', 'a', 'C', 0, 0, 0, 34}, true, true});
  cases.push_back({"empty", Bytes{}, false, false});
  cases.push_back(
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, false, false});
  cases.push_back({"compressed", pcmWave(2), false, false});
  cases.push_back({"noChannels", pcmWave(1, 0), false, false});
  cases.push_back({"oddBits", pcmWave(1, 1, 12), false, false});
  {
    Bytes truncated = pcmWave();
    truncated.resize(truncated.size() - 50); // the data chunk says 200 bytes: a stream
                                             // may stop early, a sound may not
    cases.push_back({"dataPastTheEnd", truncated, false, true});
  }
  {
    Bytes chunks;
    putChunk(chunks, "data", Bytes(10, 0), 10);
    cases.push_back({"dataBeforeFormat", wave(chunks), false, false});
  }
  {
    Bytes chunks;
    putChunk(chunks, "fmt ", formatBody(1, 1, 44100, 16), 0xFFFFFFF0u);
    cases.push_back({"hugeChunkSize", wave(chunks), false, false});
  }
  {
    Bytes chunks;
    putChunk(chunks, "fmt ", Bytes(8, 1), 8);
    cases.push_back({"shortFormat", wave(chunks), false, false});
  }
  {
    Bytes chunks;
    const Bytes format = formatBody(1, 1, 44100, 16);
    putChunk(chunks, "fmt ", format, 16);
    cases.push_back({"noData", wave(chunks), false, false});
  }
  {
    Bytes chunks;
    for (int i = 0; i < 100; i++)
      putChunk(chunks, "junk", Bytes(), 0);
    cases.push_back({"endlessChunks", wave(chunks), false, false});
  }
  return cases;
}

class AudioFileCheck : public ::testing::TestWithParam<AudioFileCase> {};

TEST_P(AudioFileCheck, AcceptsPlayableFilesAndSaysWhyOthersFail) {
  const AudioFileCase &c = GetParam();
  const std::string path = zn_test::makeTempDir() + "/sound.wav";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(c.bytes.data()),
             static_cast<std::streamsize>(c.bytes.size()));
  for (bool streamed : {false, true}) {
    const bool expected = streamed ? c.streamed_playable : c.playable;
    std::string why;
    EXPECT_EQ(expected, zn::isPlayableAudioFile(path, why, streamed)) << streamed << why;
    EXPECT_EQ(expected, why.empty()) << streamed << why;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, AudioFileCheck, ::testing::ValuesIn(audioFileCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AudioFileCheckPaths, MissingFilesAndFoldersAreNotAudio) {
  const std::string dir = zn_test::makeTempDir();
  for (const std::string &path : {dir + "/missing.wav", dir, std::string()}) {
    std::string why;
    EXPECT_FALSE(zn::isPlayableAudioFile(path, why)) << path;
    EXPECT_FALSE(why.empty()) << path;
  }
}

TEST(AudioFileCheckPaths, TheGamesOwnSoundsPass) {
  for (const char *name : {"coin-sound.wav", "spookyBackground-music.wav", "sword-sound.wav"}) {
    const std::string path = zn_test::sourceDir() + "/torvsounds/" + name;
    std::string why;
    EXPECT_TRUE(zn::isPlayableAudioFile(path, why)) << path << ": " << why;
  }
}

} // namespace
