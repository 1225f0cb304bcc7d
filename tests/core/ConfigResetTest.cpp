/*
 * Loads a configuration that changes every setting checked below, calls reset, and checks that
 * each setting is back at its default and the held configuration text is empty.
 */
#include <gtest/gtest.h>

#include "support/CoreTestSupport.h"
#include <zintar/core/Config.h>

using zn::Config;

// Every setting changed from its default, then reset: all defaults again and
// no configuration text.
TEST(ConfigReset, PutsEverySettingBackToItsDefault) {
  zn_test::useTempLogAndConfig();
  Config &config = Config::getInstance();
  config.loadConfig("window_horizontal_pixels:640,window_vertical_pixels:480,"
                    "window_horizontal_chars:40,window_vertical_chars:12,window_style:fullscreen,"
                    "window_background_color:blue,frame_time:20,font_scale:1.5,"
                    "window_title:Other,show_mouse:true,headless:true,font_file:f.ttf,"
                    "logfile:other.log,random_seed:7,networking:true,quadtree_threshold:3,"
                    "quadtree_depth:4,grid_width:5,grid_height:6,");
  // These two checks show that the load took effect, so the defaults seen after reset come from
  // reset and not from a load that was never applied.
  ASSERT_EQ(640, config.getWindowHorizontalPixels());
  ASSERT_TRUE(config.getHeadless());

  config.reset();

  // Reset also drops the text of the last load, not just the values parsed from it.
  EXPECT_EQ("", config.getConfigText());
  EXPECT_EQ(1024, config.getWindowHorizontalPixels());
  EXPECT_EQ(768, config.getWindowVerticalPixels());
  EXPECT_EQ(80, config.getWindowHorizontalChars());
  EXPECT_EQ(24, config.getWindowVerticalChars());
  // Reset puts the style back to the library's default constant.
  EXPECT_EQ(zn::WINDOW_STYLE_DEFAULT, config.getWindowStyle());
  // The default background colour is 0.
  EXPECT_EQ(0, config.getWindowBackgroundColor());
  EXPECT_EQ(33, config.getFrameTime());
  EXPECT_FLOAT_EQ(2.0f, config.getFontScale());
  EXPECT_EQ("Zintar", config.getWindowTitle());
  EXPECT_FALSE(config.getShowMouse());
  EXPECT_FALSE(config.getHeadless());
  EXPECT_EQ("zn-font.ttf", config.getFontFile());
  EXPECT_EQ("zintar.log", config.getLogfile());
  EXPECT_EQ(0, config.getRandomSeed());
  EXPECT_FALSE(config.getNetworking());
  EXPECT_EQ(1, config.getQuadtreeThreshold());
  EXPECT_EQ(10, config.getQuadtreeDepth());
  EXPECT_EQ(20, config.getGridWidth());
  EXPECT_EQ(8, config.getGridHeight());
}
