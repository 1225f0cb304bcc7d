#pragma once

#include <map>
#include <string>

namespace zn {

/// Default of the logfile setting.
inline const std::string DEFAULT_LOGFILE = "zintar.log";
/// The configuration file read when ZINTAR_CONFIG is not set.
inline const std::string DEFAULT_CONFIG_FILE = "zn-config.txt";
/// Default of the window_title setting.
inline const std::string DEFAULT_WINDOW_TITLE = "Zintar";
/// Default of the font_file setting.
inline const std::string DEFAULT_FONT_FILE = "zn-font.ttf";

// Window-style bits of window_style.

/// The window has a title bar.
constexpr unsigned int WINDOW_STYLE_TITLEBAR = 1;
/// The window can be resized.
constexpr unsigned int WINDOW_STYLE_RESIZE = 2;
/// The window has a close button.
constexpr unsigned int WINDOW_STYLE_CLOSE = 4;
/// The window covers the whole screen.
constexpr unsigned int WINDOW_STYLE_FULLSCREEN = 8;
/// Default of window_style: title bar and close button.
constexpr unsigned int WINDOW_STYLE_DEFAULT = WINDOW_STYLE_TITLEBAR | WINDOW_STYLE_CLOSE;
/// window_style "resizable": title bar, close button and resize border.
constexpr unsigned int WINDOW_STYLE_RESIZABLE = WINDOW_STYLE_DEFAULT | WINDOW_STYLE_RESIZE;

/// Default of window_scaling: the grid is scaled to fit the window, keeping its
/// proportions, centred, the rest filled with the background colour.
inline const std::string WINDOW_SCALING_FIT = "fit";
/// window_scaling value that scales by the largest whole multiple that fits (sharp
/// pixels); a window smaller than the grid scales as "fit".
inline const std::string WINDOW_SCALING_INTEGER = "integer";
/// window_scaling value that stretches the grid over the whole window.
inline const std::string WINDOW_SCALING_STRETCH = "stretch";

/// Default of tileset_layout: a sheet of 16 x 16 tiles in code page 437 order.
inline const std::string TILESET_LAYOUT_CP437 = "cp437";
/// tileset_layout value for a sheet of 32 x 8 tiles in libtcod's own order.
inline const std::string TILESET_LAYOUT_TCOD = "tcod";

/// The allowed values of a whole-number setting and its built-in default.
struct IntSettingRange {
  const char *key; ///< the setting's name in the configuration
  int low;         ///< smallest value accepted
  int high;        ///< largest value accepted
  int fallback;    ///< the built-in default
};

/// Every whole-number setting. A value outside its range, or one that is not a
/// whole number, is refused with a warning and the default is used.
inline constexpr IntSettingRange INT_SETTING_RANGES[] = {
    {"window_horizontal_pixels", 1, 8192, 1024},
    {"window_vertical_pixels", 1, 8192, 768},
    {"window_horizontal_chars", 1, 1000, 80},
    {"window_vertical_chars", 1, 1000, 24},
    {"frame_time", 0, 10000, 33},
    {"random_seed", -1, 2147483647, 0},
    {"quadtree_threshold", 1, 1000, 1},
    {"quadtree_depth", 1, 32, 10},
    {"grid_width", 1, 1000, 20},
    {"grid_height", 1, 1000, 8},
    {"net_send_queue_limit", 65536, 1073741824, 1048576},
    {"net_message_timeout", 1, 600000, 5000},
    {"net_connect_timeout", 1, 600000, 5000},
    {"max_frames", 0, 2147483647, 0},
    {"replay_path_expansions", 1, 100000000, 2000},
    {"terminal_release_time", 10, 2000, 150},
    {"replay_max_bytes", 1, 2147483647, 64 * 1024 * 1024},
};

/// Default of charset: bytes are Latin-1 characters.
inline const std::string CHARSET_LATIN1 = "latin1";
/// charset value that draws bytes as the IBM PC code page 437.
inline const std::string CHARSET_CP437 = "cp437";

/// Default of view_frame_style: view objects are framed with dashes and bars.
inline const std::string VIEW_FRAME_DASHES = "dashes";
/// view_frame_style value that frames view objects with box-drawing lines and corners where
/// the charset has them (code page 437); Latin-1 keeps dashes and bars.
inline const std::string VIEW_FRAME_LINES = "lines";

/// Default of fullscreen_toggle_key; "none" turns the toggle off.
inline const std::string DEFAULT_FULLSCREEN_TOGGLE_KEY = "alt+enter";

/// Default of display_backend: frames are shown in a window.
inline const std::string DISPLAY_BACKEND_WINDOW = "window";
/// display_backend value that opens no window and keeps frames only as a grid in memory.
inline const std::string DISPLAY_BACKEND_MEMORY = "memory";
/// display_backend value that draws the grid into the terminal the game runs in.
inline const std::string DISPLAY_BACKEND_TERMINAL = "terminal";

/// The settings that name a terminal key standing in for a key a terminal cannot report.
inline const char *const TERMINAL_KEY_SETTINGS[] = {
    "terminal_key_left_shift", "terminal_key_right_shift", "terminal_key_left_control",
    "terminal_key_right_control", "terminal_key_pause"};
/// Default of terminal_key_right_shift (the key Torv pauses with): Tab.
inline const std::string DEFAULT_RIGHT_SHIFT_STAND_IN = "tab";

/// Default of font_scale, which must be from FONT_SCALE_MIN to FONT_SCALE_MAX.
constexpr float FONT_SCALE_DEFAULT = 2.0f;
/// Smallest font_scale accepted: below it characters shrink to nothing.
constexpr float FONT_SCALE_MIN = 0.1f;
/// Largest font_scale accepted.
constexpr float FONT_SCALE_MAX = 10.0f;

/// The engine's start-up settings, each with a built-in default. Numbers are held to
/// their ranges, and the window never has more cells than pixels on either axis.
class Config {
public:
  /// The one set of settings.
  static Config &getInstance();

  /// The range of a whole-number setting; one with an empty key for other keys.
  static const IntSettingRange &intRange(const std::string &key);

  /// Parses settings from text; empty text means: read the configuration file.
  /// Warnings about refused values wait for the log to open.
  void loadConfig(std::string text = "");

  /// The configuration file ("ZINTAR_CONFIG", else "zn-config.txt") with its
  /// comment and empty lines dropped and the other lines joined; "" if unreadable.
  std::string readConfig() const;

  /// Writes every setting to the log (level 1).
  void writeConfig() const;

  /// Puts every setting back to its default.
  void reset();

  /// The text the settings were last parsed from ("" before any).
  std::string getConfigText() const;
  ///@{
  /// The value of the setting of the same name (get + the key in camel case, e.g.
  /// getFrameTime for frame_time); docs/settings.md describes each key.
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
  ///@}
  /// Most bytes a connection may hold waiting to be sent (net_send_queue_limit).
  int getNetSendQueueLimit() const;
  /// Milliseconds an incoming message may stay incomplete (net_message_timeout).
  int getNetMessageTimeout() const;
  /// Milliseconds a connection to a server may take (net_connect_timeout).
  int getNetConnectTimeout() const;
  /// Frames after which GameManager::run ends by itself; 0 runs until game over.
  int getMaxFrames() const;
  /// How frames are shown (display_backend): DISPLAY_BACKEND_WINDOW, DISPLAY_BACKEND_MEMORY
  /// or DISPLAY_BACKEND_TERMINAL.
  std::string getDisplayBackend() const;
  /// File every input event is recorded to (record_input); "" records nothing.
  std::string getRecordInput() const;
  /// Recording whose input is played back instead of live input (replay_input); "" for none.
  std::string getReplayInput() const;
  /// Node expansions path searches get per frame while recording or replaying
  /// (replay_path_expansions), in place of the frame's time budget.
  int getReplayPathExpansions() const;
  /// Largest recording replay_input may name, in bytes (replay_max_bytes); a larger
  /// one is refused without being read.
  int getReplayMaxBytes() const;
  /// File a line per presented frame is written to (frame_log); "" writes none.
  std::string getFrameLog() const;
  /// Whether frame_log also holds the text of every frame (frame_log_text).
  bool getFrameLogText() const;
  /// Whether frame_log also holds a fingerprint of the window's pixels (frame_log_pixels).
  bool getFrameLogPixels() const;
  /// Whether frames may start from a kept picture of a reference frame (frame_cache).
  bool getFrameCache() const;
  /// Whether a window shows each cell as its last character alone, its glyph cut to the
  /// cell (glyphs_in_cells).
  bool getGlyphsInCells() const;
  /// Whether the pause shows "PAUSED" over the frozen frame before it waits (pause_overlay).
  bool getPauseOverlay() const;
  /// How view objects frame their text (view_frame_style): VIEW_FRAME_DASHES or
  /// VIEW_FRAME_LINES.
  std::string getViewFrameStyle() const;
  /// How the grid is placed in a window of another size (window_scaling):
  /// WINDOW_SCALING_FIT, WINDOW_SCALING_INTEGER or WINDOW_SCALING_STRETCH.
  std::string getWindowScaling() const;
  /// The PNG tile sheet the window draws characters with ("" for the font; tileset).
  std::string getTileset() const;
  /// How the tile sheet is laid out (tileset_layout): TILESET_LAYOUT_CP437 or
  /// TILESET_LAYOUT_TCOD.
  std::string getTilesetLayout() const;
  /// The key, with modifiers, that switches between the window and full screen
  /// (fullscreen_toggle_key), e.g. "alt+enter"; "none" for no key.
  std::string getFullscreenToggleKey() const;
  /// How bytes are drawn as characters (charset): CHARSET_LATIN1 or CHARSET_CP437.
  std::string getCharset() const;
  /// Milliseconds after its last byte a key a terminal typed counts as released
  /// (terminal_release_time).
  int getTerminalReleaseTime() const;
  /// The terminal key named by one of TERMINAL_KEY_SETTINGS ("" when none is set; "none"
  /// as given).
  std::string getTerminalKey(const std::string &setting) const;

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
  int net_send_queue_limit;
  int net_message_timeout;
  int net_connect_timeout;
  int max_frames;
  std::string display_backend;
  std::string record_input;
  std::string replay_input;
  int replay_path_expansions;
  int replay_max_bytes;
  std::string frame_log;
  bool frame_log_text;
  bool frame_log_pixels;
  bool frame_cache;
  bool glyphs_in_cells;
  bool pause_overlay;
  std::string view_frame_style;
  std::string charset;
  std::string window_scaling;
  std::string tileset;
  std::string tileset_layout;
  std::string fullscreen_toggle_key;
  int terminal_release_time;
  std::map<std::string, std::string> terminal_keys;
};

} // namespace zn
