#include <zintar/core/Config.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include <zintar/core/LogManager.h>
#include <zintar/core/Match.h>

namespace zn {
namespace {

// Leading digits with an optional sign, 0 when there are none (as atoi does),
// held to the range of int instead of overflowing.
int toInt(const std::string &value) {
  const long number = std::strtol(value.c_str(), nullptr, 10);
  if (number > INT_MAX)
    return INT_MAX;
  if (number < INT_MIN)
    return INT_MIN;
  return static_cast<int>(number);
}

float toFloat(const std::string &value) {
  return std::strtof(value.c_str(), nullptr);
}

// Sets target from the parsed value of key, unless the key is absent or empty.
void applyInt(const char *key, int &target) {
  const std::string value = match("", key);
  if (!value.empty())
    target = toInt(value);
}

void applyString(const char *key, std::string &target) {
  const std::string value = match("", key);
  if (!value.empty())
    target = value;
}

void applyBool(const char *key, bool &target) {
  const std::string value = match("", key);
  if (!value.empty())
    target = (value == "true");
}

const char *const COLOR_NAMES[] = {"black", "red",     "green", "yellow",
                                   "blue",  "magenta", "cyan",  "white"};

const char *boolText(bool value) {
  return value ? "true" : "false";
}

std::string configFileName() {
  const char *p_env = std::getenv("ZINTAR_CONFIG");
  return (p_env != nullptr && *p_env != '\0') ? std::string(p_env) : DEFAULT_CONFIG_FILE;
}

} // namespace

Config::Config() {
  reset();
}

Config &Config::getInstance() {
  static Config instance;
  return instance;
}

void Config::reset() {
  config_text.clear();
  window_horizontal_pixels = 1024;
  window_vertical_pixels = 768;
  window_horizontal_chars = 80;
  window_vertical_chars = 24;
  window_style = WINDOW_STYLE_DEFAULT;
  window_background_color = 0;
  frame_time = 33;
  font_scale = 2.0f;
  window_title = DEFAULT_WINDOW_TITLE;
  show_mouse = false;
  headless = false;
  font_file = DEFAULT_FONT_FILE;
  logfile = DEFAULT_LOGFILE;
  random_seed = 0;
  networking = false;
  quadtree_threshold = 1;
  quadtree_depth = 10;
  grid_width = 20;
  grid_height = 8;
  max_frames = 0;
}

std::string Config::readConfig() const {
  const std::string filename = configFileName();
  std::ifstream file(filename);
  if (!file) {
    LogManager::getInstance().writeLog(
        1, "Config::readConfig(): Cannot open Zintar configuration file '%s'.", filename.c_str());
    return "";
  }
  std::string joined;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    joined += line;
  }
  return joined;
}

void Config::loadConfig(std::string text) {
  if (text.empty())
    text = readConfig();
  config_text = text;
  // An empty text would turn the parse into a lookup in someone else's pairs.
  if (text.empty())
    return;
  match(text, "");

  applyInt("frame_time", frame_time);
  const std::string scale = match("", "font_scale");
  if (!scale.empty())
    font_scale = toFloat(scale);
  applyInt("window_horizontal_pixels", window_horizontal_pixels);
  applyInt("window_vertical_pixels", window_vertical_pixels);
  applyInt("window_horizontal_chars", window_horizontal_chars);
  applyInt("window_vertical_chars", window_vertical_chars);

  const std::string color = match("", "window_background_color");
  if (!color.empty()) {
    bool known = false;
    for (int i = 0; i < 8; i++)
      if (color == COLOR_NAMES[i]) {
        window_background_color = i;
        known = true;
      }
    if (!known)
      LogManager::getInstance().writeLog("loadConfig(): Unsupported window color '%s'",
                                         color.c_str());
  }

  const std::string style = match("", "window_style");
  if (style == "fullscreen")
    window_style = WINDOW_STYLE_FULLSCREEN;
  else if (style == "default")
    window_style = WINDOW_STYLE_DEFAULT;
  else if (!style.empty())
    LogManager::getInstance().writeLog("loadConfig(): Unsupported window style '%s'",
                                       style.c_str());

  applyString("window_title", window_title);
  applyBool("show_mouse", show_mouse);
  applyBool("headless", headless);
  applyString("font_file", font_file);
  applyString("logfile", logfile);
  applyInt("random_seed", random_seed);
  applyBool("networking", networking);
  applyInt("grid_width", grid_width);
  applyInt("grid_height", grid_height);
  applyInt("quadtree_depth", quadtree_depth);
  applyInt("quadtree_threshold", quadtree_threshold);
  applyInt("max_frames", max_frames);
  if (max_frames < 0) {
    LogManager::getInstance().writeLog(
        "Config::loadConfig(): Warning! max_frames %d below 0, using 0 (no limit).", max_frames);
    max_frames = 0;
  }
}

void Config::writeConfig() const {
  LogManager &log_manager = LogManager::getInstance();
  log_manager.writeLog(1, "-----------------------------------");
  log_manager.writeLog(1, "Zintar configuration:");
  log_manager.writeLog(1, "  Window horizontal pixels: %d", window_horizontal_pixels);
  log_manager.writeLog(1, "  Window vertical pixels: %d", window_vertical_pixels);
  log_manager.writeLog(1, "  Window horizontal characters: %d", window_horizontal_chars);
  log_manager.writeLog(1, "  Window vertical characters: %d", window_vertical_chars);
  log_manager.writeLog(1, "  Window background color: %d", window_background_color);
  log_manager.writeLog(1, "  Frame time: %d", frame_time);
  log_manager.writeLog(1, "  Window style: %s",
                       window_style == WINDOW_STYLE_DEFAULT ? "default" : "fullscreen");
  log_manager.writeLog(1, "  Window title: %s", window_title.c_str());
  log_manager.writeLog(1, "  Show mouse: %s", boolText(show_mouse));
  log_manager.writeLog(1, "  Headless: %s", boolText(headless));
  log_manager.writeLog(1, "  Font file: %s", font_file.c_str());
  log_manager.writeLog(1, "  Log file: %s", logfile.c_str());
  log_manager.writeLog(1, "  Random seed: %d", random_seed);
  log_manager.writeLog(1, "  Networking: %s", boolText(networking));
  log_manager.writeLog(1, "  Grid width: %d", grid_width);
  log_manager.writeLog(1, "  Grid height: %d", grid_height);
  log_manager.writeLog(1, "  Quadtree threshold: %d", quadtree_threshold);
  log_manager.writeLog(1, "  Quadtree depth: %d", quadtree_depth);
  log_manager.writeLog(1, "-----------------------------------");
}

std::string Config::getConfigText() const {
  return config_text;
}
int Config::getWindowHorizontalPixels() const {
  return window_horizontal_pixels;
}
int Config::getWindowVerticalPixels() const {
  return window_vertical_pixels;
}
int Config::getWindowHorizontalChars() const {
  return window_horizontal_chars;
}
int Config::getWindowVerticalChars() const {
  return window_vertical_chars;
}
unsigned int Config::getWindowStyle() const {
  return window_style;
}
int Config::getWindowBackgroundColor() const {
  return window_background_color;
}
int Config::getFrameTime() const {
  return frame_time;
}
float Config::getFontScale() const {
  return font_scale;
}
std::string Config::getWindowTitle() const {
  return window_title;
}
bool Config::getShowMouse() const {
  return show_mouse;
}
bool Config::getHeadless() const {
  return headless;
}
std::string Config::getFontFile() const {
  return font_file;
}
std::string Config::getLogfile() const {
  return logfile;
}
int Config::getRandomSeed() const {
  return random_seed;
}
bool Config::getNetworking() const {
  return networking;
}
int Config::getQuadtreeThreshold() const {
  return quadtree_threshold;
}
int Config::getQuadtreeDepth() const {
  return quadtree_depth;
}
int Config::getGridWidth() const {
  return grid_width;
}
int Config::getGridHeight() const {
  return grid_height;
}
int Config::getMaxFrames() const {
  return max_frames;
}

} // namespace zn
