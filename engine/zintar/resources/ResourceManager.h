#pragma once

#include <istream>
#include <memory>
#include <string>

#include <zintar/core/Manager.h>

#include <zintar/resources/Music.h>
#include <zintar/resources/Sound.h>
#include <zintar/resources/Sprite.h>
#include <zintar/resources/SpriteReader.h>

namespace zn {

/// Most sprites loaded at once.
const int MAX_SPRITES = 1000;
/// Most sounds loaded at once.
const int MAX_SOUNDS = 100;
/// Most pieces of music loaded at once.
const int MAX_MUSICS = 50;

/// Loads and keeps sprites, sounds and music for the whole run, found again by label.
class ResourceManager : public Manager {
public:
  /// The one resource manager.
  static ResourceManager &getInstance();
  ~ResourceManager() override;

  ResourceManager(const ResourceManager &) = delete;
  ResourceManager &operator=(const ResourceManager &) = delete;

  int startUp() override;
  void shutDown() override;

  /// Reads a sprite file and stores the sprite under the label; 0 or -1. A name ending
  /// in ".xp" (any case) is read as a REXPaint image, any other as a text sprite.
  int loadSprite(std::string filename, std::string label);
  /// The first sprite loaded under the label, or null.
  Sprite *getSprite(std::string label) const;

  /// Loads a sound file and stores it under the label; 0, or -1 (logged) when not
  /// started, full or the file cannot be loaded.
  int loadSound(std::string filename, std::string label);
  /// Makes a tone (Sound::loadTone: `hertz` 20 to 20000, `milliseconds` 1 to 10000) and
  /// stores it under the label, for a first game without sound files; 0, or -1 (logged)
  /// when not started, full or a value is out of range.
  int loadTone(std::string label, float hertz, int milliseconds);
  /// The first sound loaded under the label, or null (with a warning).
  Sound *getSound(std::string label);

  /// Opens a music file and stores it under the label (which must not be empty); 0, or
  /// -1 (logged) when not started, full or the file cannot be opened.
  int loadMusic(std::string filename, std::string label);
  /// The first music loaded under the label, or null (with a warning).
  Music *getMusic(std::string label);

  /// Sprites loaded now.
  int getSpriteCount() const;
  /// Sounds loaded now.
  int getSoundCount() const;
  /// Pieces of music loaded now.
  int getMusicCount() const;

  /// Destroys every loaded sprite, so that sprites can be loaded afresh up to the
  /// limit; sounds and music stay. Objects must no longer show any of them.
  void unloadAllSprites();

private:
  /// 0 when another sound can be stored; -1 (logged as `caller`'s) when not started or full.
  int canAddSound(const char *caller) const;
  /// Stores a loaded sound under the label and logs it as `caller`'s.
  void addSound(std::unique_ptr<Sound> p_new, std::string label, const char *caller);
  /// Frees every loaded sound and music piece.
  void releaseAudio();
  /// Frees every loaded sprite.
  void releaseSprites();
  /// Stores a sprite just read under the label; -1 after the log line when it is null.
  int addLoadedSprite(std::unique_ptr<Sprite> p_new, const std::string &label);
  ResourceManager();

  std::unique_ptr<Sprite> p_sprite[MAX_SPRITES];
  int sprite_count;
  /// Sounds and music are made only when loaded: each one holds an audio source,
  /// and a full table made up front would ask the audio device for 150 of them.
  std::unique_ptr<Sound> p_sound[MAX_SOUNDS];
  int sound_count;
  std::unique_ptr<Music> p_music[MAX_MUSICS];
  int music_count;
};

} // namespace zn
