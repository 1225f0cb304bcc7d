/*
 * Exercises sounds, music and tones through the resource manager, with OpenAL Soft steered by a
 * generated configuration file. The configuration either writes the mixed output into a wave file
 * or names a driver that does not exist. The Audio fixture starts logging into a fresh temporary
 * directory and writes two tone files. Each test then picks an output with useWaveOutput or
 * useNoDevice before ResourceManager::startUp, so the environment is set before any device opens.
 * Playback is judged by counting loud samples in the output file and by reading the log. Tests
 * that need real playback skip in builds without SFML, while the rest check loading, limits,
 * labels and the tone generator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <zintar/BuildOptions.h>
#include <zintar/core/LogManager.h>
#include <zintar/resources/AudioDevice.h>
#include <zintar/resources/ResourceManager.h>

#include "support/TestPaths.h"
#include "support/Wait.h"
#include "support/WaveFile.h"

using namespace zn;
using zn_test::makeTempDir;
using zn_test::readFile;
using zn_test::writeFile;

namespace {

// Appends the low `bytes` bytes of value, least significant first, as RIFF stores its integers;
// for example 0x1234 with bytes 2 gives 0x34 then 0x12.
void putLE(std::string &out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; i++)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM WAV file of a 440 Hz tone at half amplitude.
std::string toneWav(double seconds, int rate = 22050) {
  // The product is truncated: 0.4 s at 22050 Hz gives 8820 samples, each written as two bytes.
  const uint32_t samples = static_cast<uint32_t>(seconds * rate);
  std::string wav = "RIFF";
  // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk with its
  // header and 8 for the data header make 36, plus the sample bytes.
  putLE(wav, 36 + samples * 2, 4);
  wav += "WAVEfmt ";
  putLE(wav, 16, 4);
  putLE(wav, 1, 2); // PCM
  putLE(wav, 1, 2); // mono
  putLE(wav, rate, 4);
  // Byte rate is the sample rate times the block size of 2 bytes for one mono 16-bit frame, so
  // 22050 Hz gives 44100.
  putLE(wav, rate * 2, 4);
  putLE(wav, 2, 2);
  putLE(wav, 16, 2);
  wav += "data";
  putLE(wav, samples * 2, 4);
  for (uint32_t i = 0; i < samples; i++) {
    // A half-amplitude sine peaks near 16383, well inside the int16_t range, so the cast below
    // never overflows.
    double value = 0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * i / rate);
    // Casting through int16_t to uint32_t keeps the two's-complement bits, so the two low bytes
    // that putLE writes encode negative samples correctly.
    putLE(wav, static_cast<uint32_t>(static_cast<int16_t>(value * 32767)), 2);
  }
  return wav;
}

// Number of samples of the output louder than a quarter of full scale (8000 of 32768).
int loudSamples(const std::string &path) {
  // A half-amplitude tone exceeds this threshold for roughly two thirds of its samples, while the
  // undithered silence of the wave output gives none.
  return zn_test::loudWaveSamples(path, 8000 / 32768.0);
}

// Playback needs SFML: a build without it only loads (and checks) files.
#define SKIP_WITHOUT_PLAYBACK()                                                                    \
  if (!ZN_WITH_SFML)                                                                               \
  GTEST_SKIP() << "built without SFML: nothing plays"

class Audio : public ::testing::Test {
protected:
  // Sends OpenAL's output to a wave file (or, with no_device, to no device at all). Must
  // run before the first sound object exists.
  void SetUp() override {
    // Every test gets its own directory, so log, configuration and output files never carry over
    // from an earlier test.
    dir = makeTempDir();
    log_path = dir + "/test.log";
    out_path = dir + "/out.wav";
    // ZINTAR_LOG must be set before LogManager::startUp so that the log lands in this test's
    // directory. Flushing is turned on because tests read the log file while the program still
    // runs.
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    ASSERT_EQ(0, LogManager::getInstance().startUp());
    LogManager::getInstance().setFlush(true);
    // The 0.4 s tone serves the sound tests. The 0.15 s tone is short enough that a loop is
    // plainly still playing after 600 ms.
    ASSERT_TRUE(writeFile(dir + "/tone.wav", toneWav(0.4)));
    ASSERT_TRUE(writeFile(dir + "/short.wav", toneWav(0.15)));
  }

  void useWaveOutput() {
    // The wave driver writes 16-bit stereo output to out_path. With dither off, silence stays
    // exactly zero, so loudSamples counts only the tone.
    ASSERT_TRUE(writeFile(dir + "/alsoft.conf", "[general]\ndrivers=wave\nsample-type=int16\n"
                                                "channels=stereo\ndither=false\n[wave]\nfile=" +
                                                    out_path + "\n"));
    // The overwrite flag 1 replaces any value that an earlier test in the same process left
    // behind.
    setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
  }

  void useNoDevice() {
    // With a driver name that OpenAL Soft does not know, no backend can open, so the code runs its
    // no-device path.
    ASSERT_TRUE(writeFile(dir + "/alsoft.conf", "[general]\ndrivers=no-such-driver\n"));
    setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
  }

  std::string dir, log_path, out_path;
};

} // namespace

TEST_F(Audio, SoundPlaysToTheOutput) {
  SKIP_WITHOUT_PLAYBACK();
  useWaveOutput();
  ResourceManager &resources = ResourceManager::getInstance();
  ASSERT_EQ(0, resources.startUp());
  ASSERT_EQ(0, resources.loadSound(dir + "/tone.wav", "beep"));
  Sound *p_sound = resources.getSound("beep");
  ASSERT_NE(nullptr, p_sound);
  EXPECT_EQ("beep", p_sound->getLabel());
  // Nothing has played yet: the output holds silence only.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(0, loudSamples(out_path));

  // The log level is raised before play, so the play message can appear in the log that is read
  // right after.
  LogManager::getInstance().setLogLevel(5);
  p_sound->play(false);
  EXPECT_NE(std::string::npos, readFile(log_path).find("Sound::play(): Playing sound."));
  // The tests poll instead of sleeping a fixed time: first until enough loud output has been
  // written, then until the one-shot sound has ended by itself.
  EXPECT_TRUE(zn_test::waitUntil([&] { return loudSamples(out_path) > 2000; }));
  EXPECT_TRUE(zn_test::waitUntil([&] { return p_sound->getStatus() == zn::SOUND_STOPPED; }));
}

TEST_F(Audio, MusicLoopsUntilStopped) {
  SKIP_WITHOUT_PLAYBACK();
  useWaveOutput();
  ResourceManager &resources = ResourceManager::getInstance();
  ASSERT_EQ(0, resources.startUp());
  ASSERT_EQ(0, resources.loadMusic(dir + "/short.wav", "theme"));
  Music *p_music = resources.getMusic("theme");
  ASSERT_NE(nullptr, p_music);
  p_music->play(true);
  EXPECT_TRUE(zn_test::waitUntil([&] { return loudSamples(out_path) > 2000; }));
  // Well past the piece's 0.15 s it is still playing.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(zn::SOUND_PLAYING, p_music->getStatus());
  LogManager::getInstance().setLogLevel(5);
  // shutDown must stop the looping music; the status and the stop message in the log both show it.
  resources.shutDown();
  EXPECT_EQ(zn::SOUND_STOPPED, p_music->getStatus());
  EXPECT_NE(std::string::npos, readFile(log_path).find("Music::stop(): Stopping music."));
}

TEST_F(Audio, ShutDownStopsSounds) {
  SKIP_WITHOUT_PLAYBACK();
  useWaveOutput();
  ResourceManager &resources = ResourceManager::getInstance();
  ASSERT_EQ(0, resources.startUp());
  ASSERT_EQ(0, resources.loadSound(dir + "/tone.wav", "loop"));
  Sound *p_sound = resources.getSound("loop");
  // The sound loops, so after 600 ms, beyond its 0.4 s, a PLAYING status shows that looping works
  // for sounds too.
  p_sound->play(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(zn::SOUND_PLAYING, p_sound->getStatus());
  resources.shutDown();
  EXPECT_EQ(zn::SOUND_STOPPED, p_sound->getStatus());
  // Sounds stay loaded after shut-down.
  EXPECT_EQ(p_sound, resources.getSound("loop"));
}

namespace {

int countOf(const std::string &text, const std::string &needle) {
  // Each search resumes one past the last match, so overlapping matches count too; an empty text
  // gives 0.
  int count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    count++;
  return count;
}

// The warning is expected exactly once per start-up, however many plays follow.
const char *const NO_DEVICE_WARNING =
    "ResourceManager::startUp(): Warning! No audio device; sounds and music are silent.";

} // namespace

// ALSA as the only driver, and an ALSA configuration without a device: the sound stack's
// own complaints (ALSA's and OpenAL Soft's) stay off standard error, unless the user
// asked OpenAL Soft for its messages.
TEST_F(Audio, AlsaWithoutADeviceWritesNothingOnStderr) {
  SKIP_WITHOUT_PLAYBACK();
  // ALSA is the only driver that OpenAL Soft may try, and the ALSA configuration names no cards,
  // so no device can open.
  ASSERT_TRUE(writeFile(dir + "/alsoft.conf", "[general]\ndrivers=alsa\n"));
  ASSERT_TRUE(writeFile(dir + "/asound.conf", "# no cards, no default device\n"));
  struct Case {
    const char *what;
    const char *user_log_level; // null: not set
    bool openal_line_expected;
  };
  for (const Case &c :
       {Case{"quiet by default", nullptr, false}, Case{"the user's log level wins", "1", true}}) {
    SCOPED_TRACE(c.what);
    const std::string err_path = dir + "/stderr.txt";
    // Each case runs in a forked child. Its environment changes and its standard error, redirected
    // to a file, stay out of the test process, and the device check starts fresh there.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int out = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // The exit codes tell the parent what happened: 2 means the redirection failed, 3 means a
      // device opened, and the parent accepts only 0.
      if (out < 0 || dup2(out, 2) < 0)
        _exit(2);
      setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
      setenv("ALSA_CONFIG_PATH", (dir + "/asound.conf").c_str(), 1);
      // With ALSOFT_LOGLEVEL unset, standard error must stay empty; set to 1, the user's choice
      // wins and a line from OpenAL Soft must appear.
      if (c.user_log_level != nullptr)
        setenv("ALSOFT_LOGLEVEL", c.user_log_level, 1);
      else
        unsetenv("ALSOFT_LOGLEVEL");
      // _exit skips the atexit handlers and stdio flushing, so no buffered output inherited from
      // the test process ends up in the error file.
      _exit(isAudioDeviceAvailable() ? 3 : 0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "a device opened";
    const std::string err = zn_test::readFile(err_path);
    // ALSA's own lines must stay away in both cases, whatever the OpenAL Soft level is.
    EXPECT_EQ(countOf(err, "ALSA lib"), 0) << err;
    if (c.openal_line_expected) {
      EXPECT_NE(err.find("AL lib"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

// OpenAL has only a driver that does not exist: no device opens. Loading still works,
// playing is silent and says nothing, and the log holds the one warning.
TEST_F(Audio, WithoutAnyDeviceLoadingWorksAndPlayingIsSilent) {
  useNoDevice();
  ResourceManager &resources = ResourceManager::getInstance();
  ASSERT_EQ(0, resources.startUp());
  EXPECT_FALSE(isAudioDeviceAvailable());
  ASSERT_EQ(0, resources.loadSound(dir + "/tone.wav", "beep"));
  ASSERT_EQ(0, resources.loadMusic(dir + "/tone.wav", "theme"));
  Sound *p_sound = resources.getSound("beep");
  Music *p_music = resources.getMusic("theme");
  ASSERT_NE(nullptr, p_sound);
  ASSERT_NE(nullptr, p_music);
  // Fifty rounds of play, pause and stop without a device must leave both objects stopped and add
  // nothing to the one warning counted below.
  for (int i = 0; i < 50; i++) {
    p_sound->play(false);
    p_music->play(true);
    EXPECT_EQ(zn::SOUND_STOPPED, p_sound->getStatus());
    EXPECT_EQ(zn::SOUND_STOPPED, p_music->getStatus());
    p_sound->pause();
    p_music->pause();
    p_sound->stop();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  resources.shutDown();
  // Lines still held by the log manager are written out before the file is read.
  LogManager::getInstance().writeCollectedLines();
  const std::string log = readFile(log_path);
  EXPECT_EQ(1, countOf(log, NO_DEVICE_WARNING)) << log;
  // Nothing reached SFML's error stream.
  EXPECT_EQ(0, countOf(log, "SFML:")) << log;
}

// As if there were no device, while OpenAL would write to a wave file: no SFML audio object
// is made, so OpenAL never opens its device and the file is never even created.
TEST_F(Audio, ForcedSilenceMakesNoAudioObject) {
  SKIP_WITHOUT_PLAYBACK();
  useWaveOutput();
  // The forced state must be set before startUp, because startUp decides whether audio objects are
  // made at all.
  forceAudioDeviceAvailable(false);
  ResourceManager &resources = ResourceManager::getInstance();
  ASSERT_EQ(0, resources.startUp());
  ASSERT_EQ(0, resources.loadSound(dir + "/tone.wav", "beep"));
  ASSERT_EQ(0, resources.loadMusic(dir + "/tone.wav", "theme"));
  resources.getSound("beep")->play(false);
  resources.getMusic("theme")->play(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(zn::SOUND_STOPPED, resources.getMusic("theme")->getStatus());
  struct stat info;
  // stat fails because the wave file was never created; success would mean the driver opened.
  EXPECT_NE(0, stat(out_path.c_str(), &info)) << "OpenAL opened its device";
  resources.shutDown();
  EXPECT_EQ(1, countOf(readFile(log_path), NO_DEVICE_WARNING));
}

// Whether a device is there or not, the same files load and the same fail: without one
// the whole file is still read and decoded.
TEST_F(Audio, BrokenFilesFailWithAndWithoutDevice) {
  // A wave output is configured so that a real device exists when forceAudioDeviceAvailable(true)
  // is in effect.
  useWaveOutput();
  const std::string tone = toneWav(0.2);
  struct Case {
    const char *name;
    std::string bytes;
    bool sound_loads;
    bool music_loads;
  };
  const Case cases[] = {
      {"good.wav", tone, true, true},
      {"empty.wav", "", false, false},
      {"text.wav", "this is not a sound file\n", false, false},
      {"header-only.wav", tone.substr(0, 44), false, true},
      // The data chunk promises more samples than the file holds.
      {"cut.wav", tone.substr(0, tone.size() / 2), false, true},
  };
  for (const Case &c : cases)
    ASSERT_TRUE(writeFile(dir + "/" + c.name, c.bytes));
  // Every file is loaded once with the device forced present and once forced absent, and the
  // results must be the same.
  for (bool device : {true, false}) {
    forceAudioDeviceAvailable(device);
    for (const Case &c : cases) {
      // Sound and Music are built directly, without the resource manager, so no start-up is
      // needed.
      Sound sound;
      Music music;
      EXPECT_EQ(c.sound_loads ? 0 : -1, sound.loadSound(dir + "/" + c.name))
          << c.name << (device ? " with" : " without") << " device";
      EXPECT_EQ(c.music_loads ? 0 : -1, music.loadMusic(dir + "/" + c.name))
          << c.name << (device ? " with" : " without") << " device";
    }
  }
}

TEST_F(Audio, PauseKeepsThePlaceAndPlayGoesOn) {
  SKIP_WITHOUT_PLAYBACK();
  useWaveOutput();
  ResourceManager &resources = ResourceManager::getInstance();
  ASSERT_EQ(0, resources.startUp());
  ASSERT_EQ(0, resources.loadMusic(dir + "/tone.wav", "theme"));
  ASSERT_EQ(0, resources.loadSound(dir + "/tone.wav", "beep"));
  Music *p_music = resources.getMusic("theme");
  Sound *p_sound = resources.getSound("beep");
  p_music->play(true);
  p_sound->play(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  p_music->pause();
  p_sound->pause();
  EXPECT_EQ(zn::SOUND_PAUSED, p_music->getStatus());
  EXPECT_EQ(zn::SOUND_PAUSED, p_sound->getStatus());
  // Calling play on a paused object must resume it; the status turns back to PLAYING at once.
  p_music->play(true);
  p_sound->play(true);
  EXPECT_EQ(zn::SOUND_PLAYING, p_music->getStatus());
  EXPECT_EQ(zn::SOUND_PLAYING, p_sound->getStatus());
  resources.shutDown();
  EXPECT_EQ(zn::SOUND_STOPPED, p_music->getStatus());
}

TEST_F(Audio, LoadFailuresAndLabels) {
  useNoDevice();
  ResourceManager &resources = ResourceManager::getInstance();
  // Loading before startUp fails and logs "ResourceManager not started!", which is checked below.
  EXPECT_EQ(-1, resources.loadSound(dir + "/tone.wav", "early"));
  ASSERT_EQ(0, resources.startUp());

  EXPECT_EQ(-1, resources.loadSound(dir + "/missing.wav", "gone"));
  EXPECT_EQ(-1, resources.loadMusic(dir + "/missing.wav", "gone"));
  // Failed loads leave both counts at zero, so no slot is used up.
  EXPECT_EQ(0, resources.getSoundCount());
  EXPECT_EQ(0, resources.getMusicCount());
  // The slot tried stays free and unlabelled.
  EXPECT_EQ(nullptr, resources.getSound("gone"));

  // A sound may have an empty label; a music piece may not, and the file is not opened.
  EXPECT_EQ(0, resources.loadSound(dir + "/tone.wav", ""));
  EXPECT_EQ(-1, resources.loadMusic(dir + "/missing.wav", ""));

  std::string log = readFile(log_path);
  EXPECT_NE(std::string::npos, log.find("ResourceManager not started!"));
  EXPECT_NE(std::string::npos, log.find("ResourceManager::loadSound(): Error! Cannot load sound "
                                        "from file '" +
                                        dir + "/missing.wav'."));
  EXPECT_NE(std::string::npos, log.find("ResourceManager::loadmusic(): Error! Cannot load music "
                                        "from file '" +
                                        dir + "/missing.wav'."));
  EXPECT_NE(std::string::npos,
            log.find("ResourceManager::loadMusic(): Error! Must provide label for music."));
  EXPECT_NE(std::string::npos,
            log.find("ResourceManager::getSound(): Warning! Sound 'gone' not found."));
  EXPECT_EQ(nullptr, resources.getMusic("gone"));
  EXPECT_NE(
      std::string::npos,
      readFile(log_path).find("ResourceManager::getMusic(): Warning! Music 'gone' not found."));
}

TEST_F(Audio, TablesHaveTheirLimits) {
  useNoDevice();
  ResourceManager &resources = ResourceManager::getInstance();
  ASSERT_EQ(0, resources.startUp());
  // Distinct labels fill the sound table to MAX_SOUNDS; the next load must fail with the limit in
  // its message.
  for (int i = 0; i < MAX_SOUNDS; i++)
    ASSERT_EQ(0, resources.loadSound(dir + "/short.wav", "s" + std::to_string(i)));
  EXPECT_EQ(-1, resources.loadSound(dir + "/short.wav", "one-too-many"));
  for (int i = 0; i < MAX_MUSICS; i++)
    ASSERT_EQ(0, resources.loadMusic(dir + "/short.wav", "m" + std::to_string(i)));
  EXPECT_EQ(-1, resources.loadMusic(dir + "/short.wav", "one-too-many"));
  // The counts equal the limits named in the log messages below: 100 sounds and 50 musics.
  EXPECT_EQ(100, resources.getSoundCount());
  EXPECT_EQ(50, resources.getMusicCount());
  std::string log = readFile(log_path);
  EXPECT_NE(
      std::string::npos,
      log.find("ResourceManager::loadSound(): Error! Unable to add more sounds (max is 100)."));
  EXPECT_NE(
      std::string::npos,
      log.find("ResourceManager::loadMusic(): Error! Unable to add more musics (max is 50)."));
}

TEST(SoundObject, MissingFileLeavesLabel) {
  Sound sound;
  // A failed load keeps the default label "[Undefined]" rather than taking the file name.
  EXPECT_EQ(-1, sound.loadSound("/nonexistent/file.wav"));
  EXPECT_EQ("[Undefined]", sound.getLabel());
  Music music;
  EXPECT_EQ(-1, music.loadMusic("/nonexistent/file.wav"));
  EXPECT_EQ("[Undefined]", music.getLabel());
}

namespace {

int signChanges(const std::vector<std::int16_t> &samples) {
  // Counts neighbouring pairs on opposite sides of zero, with zero counted as non-negative; fewer
  // than two samples give 0.
  int changes = 0;
  for (std::size_t i = 1; i < samples.size(); i++)
    if ((samples[i - 1] < 0) != (samples[i] < 0))
      changes++;
  return changes;
}

} // namespace

TEST(ToneSamples, LengthPitchLevelAndQuietEnds) {
  struct Case {
    float hertz;
    int milliseconds;
    unsigned rate;
  };
  for (const Case &tone : {Case{440, 200, 44100}, Case{880, 100, 22050}, Case{20, 1000, 8000},
                           Case{3000, 50, 44100}}) {
    const std::string name = std::to_string(tone.hertz) + " Hz, " +
                             std::to_string(tone.milliseconds) + " ms at " +
                             std::to_string(tone.rate);
    const std::vector<std::int16_t> samples =
        Sound::toneSamples(tone.hertz, tone.milliseconds, tone.rate);
    // The length is rate times duration: 44100 Hz for 200 ms gives 8820 samples.
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(tone.rate) * tone.milliseconds / 1000)
        << name;
    // A sine of f Hz crosses zero 2f times a second.
    const double crossings = 2.0 * tone.hertz * tone.milliseconds / 1000.0;
    EXPECT_NEAR(signChanges(samples), crossings, 2.0 + crossings * 0.01) << name;
    int peak = 0;
    for (std::int16_t sample : samples)
      peak = std::max(peak, std::abs(static_cast<int>(sample)));
    // Half of full scale bounds the peak from above; 15500 from below shows the fades do not cut
    // the level in the middle.
    EXPECT_LE(peak, 16384) << name; // half of full scale
    EXPECT_GE(peak, 15500) << name;
    // Faded in and out: no click at either end.
    EXPECT_EQ(samples.front(), 0) << name;
    EXPECT_EQ(samples.back(), 0) << name;
  }
}

TEST(ToneSamples, ValuesOutOfRangeGiveNoSamples) {
  struct Case {
    float hertz;
    int milliseconds;
    unsigned rate;
  };
  // Each case breaks one bound: below 20 Hz, above 20000 Hz, NaN, negative pitch, zero or negative
  // duration, one millisecond too long, and a zero rate.
  for (const Case &tone :
       {Case{19.9f, 100, 44100}, Case{20001, 100, 44100}, Case{std::nanf(""), 100, 44100},
        Case{-440, 100, 44100}, Case{440, 0, 44100}, Case{440, -5, 44100},
        Case{440, MAX_TONE_MILLISECONDS + 1, 44100}, Case{440, 100, 0}})
    EXPECT_TRUE(Sound::toneSamples(tone.hertz, tone.milliseconds, tone.rate).empty())
        << tone.hertz << " Hz, " << tone.milliseconds << " ms at " << tone.rate;
  // At the limits a tone still works: 10000 ms at 8000 Hz gives 80000 samples, and 1 ms gives 8.
  EXPECT_EQ(Sound::toneSamples(MAX_TONE_HERTZ, MAX_TONE_MILLISECONDS, 8000).size(), 80000u);
  EXPECT_EQ(Sound::toneSamples(MIN_TONE_HERTZ, 1, 8000).size(), 8u);
}

TEST_F(Audio, AToneIsASoundThatPlaysToTheOutput) {
  SKIP_WITHOUT_PLAYBACK();
  useWaveOutput();
  ResourceManager &resources = ResourceManager::getInstance();
  ASSERT_EQ(0, resources.startUp());
  ASSERT_EQ(0, resources.loadTone("pickup", 880, 300));
  Sound *p_tone = resources.getSound("pickup");
  ASSERT_NE(nullptr, p_tone);
  // A tone takes a slot in the sound table, just as a loaded file does.
  EXPECT_EQ(1, resources.getSoundCount());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(0, loudSamples(out_path));
  p_tone->play();
  EXPECT_TRUE(zn_test::waitUntil([&] { return loudSamples(out_path) > 2000; }));
  EXPECT_TRUE(zn_test::waitUntil([&] { return p_tone->getStatus() == zn::SOUND_STOPPED; }));
}

TEST_F(Audio, ToneValuesOutOfRangeAreRefusedAndLogged) {
  useNoDevice(); // the values are checked with or without a device
  ResourceManager &resources = ResourceManager::getInstance();
  EXPECT_EQ(-1, resources.loadTone("early", 440, 100)); // not started
  ASSERT_EQ(0, resources.startUp());
  // 30000 Hz is above the 20000 Hz limit and 60000 ms above 10000 ms; both messages state the
  // allowed ranges.
  EXPECT_EQ(-1, resources.loadTone("shrill", 30000, 100));
  EXPECT_EQ(-1, resources.loadTone("endless", 440, 60000));
  EXPECT_EQ(0, resources.getSoundCount());
  const std::string log = readFile(log_path);
  EXPECT_NE(
      std::string::npos,
      log.find("ResourceManager::loadTone(): Error! Cannot make a tone of 30000 Hz for 100 ms"))
      << log;
  EXPECT_NE(std::string::npos, log.find("of 440 Hz for 60000 ms (20 to 20000 Hz, 1 to 10000 ms)"))
      << log;
  // Without a device a tone still takes its place, silent, as a sound file does.
  EXPECT_EQ(0, resources.loadTone("quiet", 440, 100));
  ASSERT_NE(nullptr, resources.getSound("quiet"));
  // Without a device, play returns at once and leaves the tone stopped.
  resources.getSound("quiet")->play();
  EXPECT_EQ(zn::SOUND_STOPPED, resources.getSound("quiet")->getStatus());
}
