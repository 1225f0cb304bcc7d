// The configuration file: read from disk (comment lines, line ends, joining),
// parsed, written back to the log; every setting must end up within its range.

#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include <zintar/core/Config.h>

using zn::Config;
using zn_fuzz::require;

namespace {

std::string config_path;

// The ranges the engine promises for the settings that size the window and pace
// the game; a value outside them must be refused with a warning and the default kept.
void requireSettingsInRange(const Config &config) {
  const int h_pixels = config.getWindowHorizontalPixels();
  const int v_pixels = config.getWindowVerticalPixels();
  const int h_chars = config.getWindowHorizontalChars();
  const int v_chars = config.getWindowVerticalChars();
  require(h_pixels >= 1 && h_pixels <= 8192, "window_horizontal_pixels in 1..8192");
  require(v_pixels >= 1 && v_pixels <= 8192, "window_vertical_pixels in 1..8192");
  require(h_chars >= 1 && h_chars <= 1000, "window_horizontal_chars in 1..1000");
  require(v_chars >= 1 && v_chars <= 1000, "window_vertical_chars in 1..1000");
  require(h_chars <= h_pixels && v_chars <= v_pixels, "no more cells than pixels");
  const int frame_time = config.getFrameTime();
  require(frame_time >= 0 && frame_time <= 10000, "frame_time in 0..10000");
  const float font_scale = config.getFontScale();
  require(std::isfinite(font_scale) && font_scale > 0.0f && font_scale <= 10.0f,
          "font_scale finite, above 0, at most 10");
  require(config.getWindowBackgroundColor() >= 0 && config.getWindowBackgroundColor() <= 7,
          "window_background_color a colour number");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  zn_fuzz::startLog();
  config_path = zn_fuzz::workDir() + "/zn-config.txt";
  setenv("ZINTAR_CONFIG", config_path.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Config &config = Config::getInstance();
  const std::string bytes = zn_fuzz::asText(data, size);

  // As the game reads it: from the file.
  config.reset();
  zn_fuzz::writeWorkFile("zn-config.txt", bytes);
  config.loadConfig("");
  config.writeConfig();
  requireSettingsInRange(config);
  require(config.getConfigText() == config.readConfig(), "the text kept is the file's text");

  // As a program may pass it: the text itself, on top of the file's settings.
  if (!bytes.empty()) {
    config.loadConfig(bytes);
    requireSettingsInRange(config);
  }
  config.reset();
  return 0;
}
