/*
 * Holds every engine setting in one process-wide object and fills it from a text of settings, read
 * from a file when no text is given. reset sets the defaults, most of them the fallbacks in
 * INT_SETTING_RANGES, and the constructor runs it, so getInstance hands out usable values before
 * any load. loadConfig has match parse the text once, then pulls each key through a helper that
 * checks it and queues any warning until the log opens. A key missing from the text keeps its
 * current value, and loadConfig never calls reset, so a second load lands on top of the first.
 * writeConfig logs a subset of the result.
 */
#include <zintar/core/Config.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sys/stat.h>

#include <zintar/core/KeyValue.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Match.h>

namespace zn {
namespace {

// Listed in index order: the position of a name is the number stored in window_background_color,
// so "blue" gives 4.
const char *const COLOR_NAMES[] = {"black", "red",     "green", "yellow",
                                   "blue",  "magenta", "cyan",  "white"};

const char *boolText(bool value) {
  return value ? "true" : "false";
}

// A non-empty ZINTAR_CONFIG names the file; if it is unset or empty, DEFAULT_CONFIG_FILE is used.
std::string configFileName() {
  const char *p_env = std::getenv("ZINTAR_CONFIG");
  return (p_env != nullptr && *p_env != '\0') ? std::string(p_env) : DEFAULT_CONFIG_FILE;
}

// A configuration file that is there but cannot be read: on standard error at once
// and in the log once it opens.
void warnUnreadable(const std::string &filename, int code) {
  std::fprintf(stderr,
               "zintar: warning: cannot read the configuration file '%s': %s; using the "
               "defaults\n",
               filename.c_str(), std::strerror(code));
  LogManager::getInstance().writeLogWhenOpen(
      "Config::readConfig(): Warning! Cannot read Zintar configuration file '%s': %s. Using the "
      "defaults.",
      filename.c_str(), std::strerror(code));
}

// Held until the log is open, since the configuration is read before it.
void warnNotANumber(const char *key, const std::string &value, const std::string &range,
                    const std::string &fallback) {
  LogManager::getInstance().writeLogWhenOpen(
      "Config::loadConfig(): Warning! %s:%s is not a number (allowed: %s); using the default %s.",
      key, value.c_str(), range.c_str(), fallback.c_str());
}

void warnOutOfRange(const char *key, const std::string &value, const std::string &range,
                    const std::string &fallback) {
  LogManager::getInstance().writeLogWhenOpen(
      "Config::loadConfig(): Warning! %s:%s is out of range (allowed: %s); using the default %s.",
      key, value.c_str(), range.c_str(), fallback.c_str());
}

// For example, low 1 and high 100 give "1 to 100".
std::string rangeText(const IntSettingRange &range) {
  return std::to_string(range.low) + " to " + std::to_string(range.high);
}

// Sets target from the value of the key when it is a whole number within range; a
// value outside the range or not a number warns and sets the default. An absent or
// empty value leaves target alone.
void applyInt(const IntSettingRange &range, int &target) {
  // An empty key with an empty text looks the key up in the pairs that loadConfig had match parse.
  const std::string value = match("", range.key);
  if (value.empty())
    return;
  // The value is parsed as a long long and checked against the range before the cast, so the
  // narrowing to int below only ever sees in-range numbers.
  long long number = 0;
  if (!parseWholeNumber(value, number)) {
    warnNotANumber(range.key, value, rangeText(range), std::to_string(range.fallback));
    // For example, frame_time:abc takes the fallback from the table, which reset also uses, so a
    // bad value and a missing key differ only in the warning.
    target = range.fallback;
  } else if (number < range.low || number > range.high) {
    warnOutOfRange(range.key, value, rangeText(range), std::to_string(range.fallback));
    target = range.fallback;
  } else {
    target = static_cast<int>(number);
  }
}

void applyString(const char *key, std::string &target) {
  const std::string value = match("", key);
  if (!value.empty())
    target = value;
}

// Only the exact text "true" gives true; "True", "yes" or "1" give false and log no warning.
void applyBool(const char *key, bool &target) {
  const std::string value = match("", key);
  if (!value.empty())
    target = (value == "true");
}

bool fontScaleInRange(float scale) {
  // isfinite turns away NaN and infinities, which parseDecimal may accept.
  return std::isfinite(scale) && scale >= FONT_SCALE_MIN && scale <= FONT_SCALE_MAX;
}

std::string formatScale(float scale) {
  char text[32];
  // %g drops trailing zeros, so 2.0 prints as "2" and 1.5 as "1.5".
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(scale));
  return text;
}

// Sets font_scale from its key, as applyInt does for whole numbers.
void applyFontScale(float &font_scale) {
  const std::string value = match("", "font_scale");
  if (value.empty())
    return;
  const std::string range = formatScale(FONT_SCALE_MIN) + " to " + formatScale(FONT_SCALE_MAX);
  float number = 0.0f;
  if (!parseDecimal(value, number)) {
    warnNotANumber("font_scale", value, range, formatScale(FONT_SCALE_DEFAULT));
    font_scale = FONT_SCALE_DEFAULT;
  } else if (!fontScaleInRange(number)) {
    warnOutOfRange("font_scale", value, range, formatScale(FONT_SCALE_DEFAULT));
    font_scale = FONT_SCALE_DEFAULT;
  } else {
    font_scale = number;
  }
}

// Holds cells to at most one per pixel, with a warning.
void fitCellsToPixels(const char *cells_key, int &cells, const char *pixels_key, int pixels) {
  // Equal counts pass; for example, 200 chars against 160 pixels logs a warning and leaves 160.
  if (cells <= pixels)
    return;
  LogManager::getInstance().writeLogWhenOpen(
      "Config::loadConfig(): Warning! %s %d is more than %s %d; using %d.", cells_key, cells,
      pixels_key, pixels, pixels);
  cells = pixels;
}

// Sets display_backend from its key; an unknown backend warns and keeps the window.
void applyDisplayBackend(std::string &backend) {
  const std::string value = match("", "display_backend");
  if (value.empty())
    return;
  // Any other backend name logs a warning and falls back to the window backend, not to the
  // previous value.
  if (value == DISPLAY_BACKEND_WINDOW || value == DISPLAY_BACKEND_MEMORY ||
      value == DISPLAY_BACKEND_TERMINAL) {
    backend = value;
    return;
  }
  LogManager::getInstance().writeLogWhenOpen(
      "Config::loadConfig(): Warning! display_backend:%s is not a backend (allowed: %s, %s, %s); "
      "using %s.",
      value.c_str(), DISPLAY_BACKEND_WINDOW.c_str(), DISPLAY_BACKEND_MEMORY.c_str(),
      DISPLAY_BACKEND_TERMINAL.c_str(), DISPLAY_BACKEND_WINDOW.c_str());
  backend = DISPLAY_BACKEND_WINDOW;
}

// Sets a setting that takes one of a few names; another name warns and sets the default.
void applyChoice(const char *key, std::initializer_list<const std::string *> allowed,
                 std::string &target) {
  const std::string value = match("", key);
  if (value.empty())
    return;
  // The names are joined as "a, b, c" for the warning; the loop returns at the first match, so the
  // list is built out only when nothing matched.
  std::string names;
  for (const std::string *p_name : allowed) {
    if (value == *p_name) {
      target = value;
      return;
    }
    names += (names.empty() ? "" : ", ") + *p_name;
  }
  // The caller must pass at least one name, since the first one is dereferenced as the fallback.
  const std::string &fallback = **allowed.begin();
  LogManager::getInstance().writeLogWhenOpen(
      "Config::loadConfig(): Warning! %s:%s is not allowed (allowed: %s); using %s.", key,
      value.c_str(), names.c_str(), fallback.c_str());
  target = fallback;
}

} // namespace

// A linear search of INT_SETTING_RANGES; a key that is not there gets NONE, with an empty key and
// all bounds and the fallback 0.
const IntSettingRange &Config::intRange(const std::string &key) {
  static const IntSettingRange NONE = {"", 0, 0, 0};
  for (const IntSettingRange &range : INT_SETTING_RANGES)
    if (key == range.key)
      return range;
  return NONE;
}

// Defaults are in place from construction, so code that runs before loadConfig reads usable
// values.
Config::Config() {
  reset();
}

// Built on first use and shared by every caller for the rest of the process.
Config &Config::getInstance() {
  static Config instance;
  return instance;
}

void Config::reset() {
  config_text.clear();
  window_horizontal_pixels = intRange("window_horizontal_pixels").fallback;
  window_vertical_pixels = intRange("window_vertical_pixels").fallback;
  window_horizontal_chars = intRange("window_horizontal_chars").fallback;
  window_vertical_chars = intRange("window_vertical_chars").fallback;
  window_style = WINDOW_STYLE_DEFAULT;
  window_background_color = 0;
  frame_time = intRange("frame_time").fallback;
  font_scale = FONT_SCALE_DEFAULT;
  window_title = DEFAULT_WINDOW_TITLE;
  show_mouse = false;
  headless = false;
  font_file = DEFAULT_FONT_FILE;
  logfile = DEFAULT_LOGFILE;
  random_seed = intRange("random_seed").fallback;
  networking = false;
  quadtree_threshold = intRange("quadtree_threshold").fallback;
  quadtree_depth = intRange("quadtree_depth").fallback;
  grid_width = intRange("grid_width").fallback;
  grid_height = intRange("grid_height").fallback;
  net_send_queue_limit = intRange("net_send_queue_limit").fallback;
  net_message_timeout = intRange("net_message_timeout").fallback;
  net_connect_timeout = intRange("net_connect_timeout").fallback;
  max_frames = intRange("max_frames").fallback;
  display_backend = DISPLAY_BACKEND_WINDOW;
  record_input.clear();
  replay_input.clear();
  replay_path_expansions = intRange("replay_path_expansions").fallback;
  replay_max_bytes = intRange("replay_max_bytes").fallback;
  frame_log.clear();
  frame_log_text = false;
  frame_log_pixels = false;
  frame_cache = true;
  glyphs_in_cells = false;
  pause_overlay = false;
  view_frame_style = VIEW_FRAME_DASHES;
  charset = CHARSET_LATIN1;
  window_scaling = WINDOW_SCALING_FIT;
  tileset.clear();
  tileset_layout = TILESET_LAYOUT_CP437;
  fullscreen_toggle_key = DEFAULT_FULLSCREEN_TOGGLE_KEY;
  terminal_release_time = intRange("terminal_release_time").fallback;
  terminal_keys.clear();
  // This is the only terminal key with a default; the others read as empty until the text sets
  // them.
  terminal_keys["terminal_key_right_shift"] = DEFAULT_RIGHT_SHIFT_STAND_IN;
}

std::string Config::readConfig() const {
  const std::string filename = configFileName();
  std::ifstream file(filename);
  // errno is captured straight after the failed open, before stat can overwrite it.
  const int failed_open = file ? 0 : errno;
  struct stat info {};
  const bool found = stat(filename.c_str(), &info) == 0;
  // A missing path counts as ENOENT and a directory as EISDIR, whatever the stream reported;
  // otherwise the open's own error is used.
  const int open_error = !found ? ENOENT : S_ISDIR(info.st_mode) ? EISDIR : failed_open;
  if (open_error != 0) {
    // A file that is there but cannot be read is a mistake worth a word; a missing
    // file just means the defaults.
    if (found)
      warnUnreadable(filename, open_error);
    LogManager::getInstance().writeLog(
        1, "Config::readConfig(): Cannot open Zintar configuration file '%s'.", filename.c_str());
    return "";
  }
  std::string joined;
  std::string line;
  while (std::getline(file, line)) {
    // Stripping a trailing carriage return lets files with Windows line endings compare the same.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    // Lines are concatenated with nothing between them, so each line has to carry whatever
    // separates one setting from the next.
    joined += line;
  }
  // A read error partway through drops everything read so far and leaves the defaults, as an
  // unreadable file does.
  if (file.bad()) {
    warnUnreadable(filename, EIO);
    return "";
  }
  return joined;
}

void Config::loadConfig(std::string text) {
  if (text.empty())
    text = readConfig();
  // The text is stored even when empty, so getConfigText reports what was actually used.
  config_text = text;
  // An empty text would turn the parse into a lookup in someone else's pairs.
  if (text.empty())
    return;
  // Parsing once here is what gives every later match("", key) its pairs, so it must come before
  // any apply call.
  match(text, "");

  applyInt(intRange("frame_time"), frame_time);
  applyFontScale(font_scale);
  applyInt(intRange("window_horizontal_pixels"), window_horizontal_pixels);
  applyInt(intRange("window_vertical_pixels"), window_vertical_pixels);
  applyInt(intRange("window_horizontal_chars"), window_horizontal_chars);
  applyInt(intRange("window_vertical_chars"), window_vertical_chars);

  const std::string color = match("", "window_background_color");
  if (!color.empty()) {
    bool known = false;
    // The loop does not stop at a match; the names are distinct, so at most one index is set.
    for (int i = 0; i < 8; i++)
      if (color == COLOR_NAMES[i]) {
        window_background_color = i;
        known = true;
      }
    // Unlike applyInt, an unknown color keeps the current value rather than setting a default.
    if (!known) {
      LogManager::getInstance().writeLogWhenOpen("loadConfig(): Unsupported window color '%s'",
                                                 color.c_str());
      LogManager::getInstance().writeLogWhenOpen(
          "loadConfig(): window_background_color may be black, red, green, yellow, blue, "
          "magenta, cyan or white.");
    }
  }

  const std::string style = match("", "window_style");
  // An empty style keeps the current value, and an unknown one logs two lines and also keeps it.
  if (style == "fullscreen")
    window_style = WINDOW_STYLE_FULLSCREEN;
  else if (style == "default")
    window_style = WINDOW_STYLE_DEFAULT;
  else if (style == "resizable")
    window_style = WINDOW_STYLE_RESIZABLE;
  else if (!style.empty()) {
    LogManager::getInstance().writeLogWhenOpen("loadConfig(): Unsupported window style '%s'",
                                               style.c_str());
    LogManager::getInstance().writeLogWhenOpen(
        "loadConfig(): window_style may be default, resizable or fullscreen.");
  }

  applyString("window_title", window_title);
  applyBool("show_mouse", show_mouse);
  applyBool("headless", headless);
  applyString("font_file", font_file);
  applyString("logfile", logfile);
  applyInt(intRange("random_seed"), random_seed);
  applyBool("networking", networking);
  applyInt(intRange("grid_width"), grid_width);
  applyInt(intRange("grid_height"), grid_height);
  applyInt(intRange("quadtree_depth"), quadtree_depth);
  applyInt(intRange("quadtree_threshold"), quadtree_threshold);
  applyInt(intRange("net_send_queue_limit"), net_send_queue_limit);
  applyInt(intRange("net_message_timeout"), net_message_timeout);
  applyInt(intRange("net_connect_timeout"), net_connect_timeout);
  applyInt(intRange("max_frames"), max_frames);
  applyDisplayBackend(display_backend);
  applyString("record_input", record_input);
  applyString("replay_input", replay_input);
  applyInt(intRange("replay_path_expansions"), replay_path_expansions);
  applyInt(intRange("replay_max_bytes"), replay_max_bytes);
  applyString("frame_log", frame_log);
  applyBool("frame_log_text", frame_log_text);
  applyBool("frame_log_pixels", frame_log_pixels);
  applyBool("frame_cache", frame_cache);
  applyBool("glyphs_in_cells", glyphs_in_cells);
  applyBool("pause_overlay", pause_overlay);
  applyChoice("view_frame_style", {&VIEW_FRAME_DASHES, &VIEW_FRAME_LINES}, view_frame_style);
  // The first name is the default.
  applyChoice("charset", {&CHARSET_LATIN1, &CHARSET_CP437}, charset);
  applyChoice("window_scaling",
              {&WINDOW_SCALING_FIT, &WINDOW_SCALING_INTEGER, &WINDOW_SCALING_STRETCH},
              window_scaling);
  // The sheet itself is checked when the window opens.
  applyString("tileset", tileset);
  applyChoice("tileset_layout", {&TILESET_LAYOUT_CP437, &TILESET_LAYOUT_TCOD}, tileset_layout);
  // Checked by the display manager, which knows the key names.
  applyString("fullscreen_toggle_key", fullscreen_toggle_key);
  applyInt(intRange("terminal_release_time"), terminal_release_time);
  // operator[] creates an empty entry for each key, and applyString leaves it empty when the key
  // is absent, so getTerminalKey returns "" for it either way.
  for (const char *key : TERMINAL_KEY_SETTINGS)
    applyString(key, terminal_keys[key]);

  // Runs after every size has been applied, so each clamp compares the final chars against the
  // final pixels.
  fitCellsToPixels("window_horizontal_chars", window_horizontal_chars, "window_horizontal_pixels",
                   window_horizontal_pixels);
  fitCellsToPixels("window_vertical_chars", window_vertical_chars, "window_vertical_pixels",
                   window_vertical_pixels);
}

// Logs only part of the settings: the network limits and timeouts, the display backend, the record
// and replay settings, the frame log and the terminal keys are not written.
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
  // Any value that is neither the default nor the resizable constant is logged as fullscreen.
  log_manager.writeLog(1, "  Window style: %s",
                       window_style == WINDOW_STYLE_DEFAULT     ? "default"
                       : window_style == WINDOW_STYLE_RESIZABLE ? "resizable"
                                                                : "fullscreen");
  log_manager.writeLog(1, "  Window scaling: %s", window_scaling.c_str());
  log_manager.writeLog(1, "  Full-screen toggle key: %s", fullscreen_toggle_key.c_str());
  log_manager.writeLog(1, "  Window title: %s", window_title.c_str());
  log_manager.writeLog(1, "  Show mouse: %s", boolText(show_mouse));
  log_manager.writeLog(1, "  Headless: %s", boolText(headless));
  log_manager.writeLog(1, "  Font file: %s", font_file.c_str());
  log_manager.writeLog(1, "  Tileset: %s (%s)", tileset.empty() ? "none" : tileset.c_str(),
                       tileset_layout.c_str());
  log_manager.writeLog(1, "  Charset: %s", charset.c_str());
  log_manager.writeLog(1, "  Pause overlay: %s", boolText(pause_overlay));
  log_manager.writeLog(1, "  View frame style: %s", view_frame_style.c_str());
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
// Holds one of the WINDOW_STYLE_* constants chosen by loadConfig or reset.
unsigned int Config::getWindowStyle() const {
  return window_style;
}
// An index into the eight color names, from 0 for black to 7 for white.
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
int Config::getNetSendQueueLimit() const {
  return net_send_queue_limit;
}
int Config::getNetMessageTimeout() const {
  return net_message_timeout;
}
int Config::getNetConnectTimeout() const {
  return net_connect_timeout;
}

int Config::getMaxFrames() const {
  return max_frames;
}

// Always one of the three DISPLAY_BACKEND_* names, since loadConfig replaces any other value.
std::string Config::getDisplayBackend() const {
  return display_backend;
}
std::string Config::getRecordInput() const {
  return record_input;
}
std::string Config::getReplayInput() const {
  return replay_input;
}
int Config::getReplayPathExpansions() const {
  return replay_path_expansions;
}
int Config::getReplayMaxBytes() const {
  return replay_max_bytes;
}
std::string Config::getFrameLog() const {
  return frame_log;
}
bool Config::getFrameLogText() const {
  return frame_log_text;
}
bool Config::getFrameLogPixels() const {
  return frame_log_pixels;
}
bool Config::getFrameCache() const {
  return frame_cache;
}
bool Config::getGlyphsInCells() const {
  return glyphs_in_cells;
}

bool Config::getPauseOverlay() const {
  return pause_overlay;
}

std::string Config::getViewFrameStyle() const {
  return view_frame_style;
}
std::string Config::getWindowScaling() const {
  return window_scaling;
}
std::string Config::getTileset() const {
  return tileset;
}
std::string Config::getTilesetLayout() const {
  return tileset_layout;
}
std::string Config::getFullscreenToggleKey() const {
  return fullscreen_toggle_key;
}
std::string Config::getCharset() const {
  return charset;
}
int Config::getTerminalReleaseTime() const {
  return terminal_release_time;
}
// Settings that were never looked up, and terminal keys the text left out, both read as an empty
// string.
std::string Config::getTerminalKey(const std::string &setting) const {
  const auto found = terminal_keys.find(setting);
  return found == terminal_keys.end() ? "" : found->second;
}

} // namespace zn
