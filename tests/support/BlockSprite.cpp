/*
 * Builds the text form of a one-frame, white, width x height block of '#', writes it to
 * <dir>/<label>-spr.txt and loads it under the label. It returns false if either the write or the
 * load fails.
 */
#include "support/BlockSprite.h"

#include "support/TestPaths.h"
#include <zintar/resources/ResourceManager.h>

#include <sstream>

namespace zn_test {

bool loadBlockSprite(const std::string &dir, const std::string &label, int width, int height) {
  std::ostringstream text;
  text << "<HEADER>\nframes 1\nwidth " << width << "\nheight " << height
       << "\ncolor white\n</HEADER>\n<BODY>\n";
  for (int row = 0; row < height; row++) {
    // Each row is width '#' characters, so a height of 0 leaves the body with only "end".
    text << std::string(static_cast<std::size_t>(width), '#') << "\n";
  }
  text << "end\n</BODY>\n<FOOTER>\nversion 1\n</FOOTER>\n";
  const std::string path = dir + "/" + label + "-spr.txt";
  if (!writeFile(path, text.str())) {
    return false;
  }
  return zn::ResourceManager::getInstance().loadSprite(path, label) == 0;
}

} // namespace zn_test
