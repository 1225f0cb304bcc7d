#pragma once

#include <string>

namespace zn {

inline const std::string DEFAULT_LOGFILE = "zintar.log";
inline const std::string DEFAULT_CONFIG_FILE = "zn-config.txt";
inline const std::string DEFAULT_WINDOW_TITLE = "Zintar";
inline const std::string DEFAULT_FONT_FILE = "zn-font.ttf";

// Window-style bits of window_style.
constexpr unsigned int WINDOW_STYLE_TITLEBAR = 1;
constexpr unsigned int WINDOW_STYLE_RESIZE = 2;
constexpr unsigned int WINDOW_STYLE_CLOSE = 4;
constexpr unsigned int WINDOW_STYLE_FULLSCREEN = 8;
constexpr unsigned int WINDOW_STYLE_DEFAULT = WINDOW_STYLE_TITLEBAR | WINDOW_STYLE_CLOSE;

// The engine's start-up settings, each with a built-in default.
class Config {
public:
  static Config &getInstance();

  // Parses settings from text; empty text means: read the configuration file.
  void loadConfig(std::string text = "");

  // The configuration file ("ZINTAR_CONFIG", else "zn-config.txt") with its
  // comment and empty lines dropped and the other lines joined; "" if unreadable.
  std::string readConfig() const;

  // Writes every setting to the log (level 1).
  void writeConfig() const;

  // Puts every setting back to its default.
  void reset();

  std::string getConfigText() const;
  int getWindowHorizontalPixels() const;
  int getWindowVerticalPixels() const;
  int getWindowHorizontalChars() const;
  int getWindowVerticalChars() const;
  unsigned int getWindowStyle() const;
  int getWindowBackgroundColor() const;
  int getFrameTime() const;
  float getFontScale() const;
  std::string getWindowTitle() const;
  bool getShowMouse() const;
  bool getHeadless() const;
  std::string getFontFile() const;
  std::string getLogfile() const;
  int getRandomSeed() const;
  bool getNetworking() const;
  int getQuadtreeThreshold() const;
  int getQuadtreeDepth() const;
  int getGridWidth() const;
  int getGridHeight() const;
  // Frames after which GameManager::run ends by itself; 0 runs until game over.
  int getMaxFrames() const;

private:
  Config();
  Config(const Config &) = delete;
  Config &operator=(const Config &) = delete;

  std::string config_text;
  int window_horizontal_pixels;
  int window_vertical_pixels;
  int window_horizontal_chars;
  int window_vertical_chars;
  unsigned int window_style;
  int window_background_color;
  int frame_time;
  float font_scale;
  std::string window_title;
  bool show_mouse;
  bool headless;
  std::string font_file;
  std::string logfile;
  int random_seed;
  bool networking;
  int quadtree_threshold;
  int quadtree_depth;
  int grid_width;
  int grid_height;
  int max_frames;
};

} // namespace zn
