// Serialized objects, view objects and animations, read in a started engine with
// a real window: each input is read into a new Object, a new ViewObject and an
// Animation; each is written back and read into a fresh one, which must write the
// same text; then the world is updated and drawn for a few frames. Every input
// starts with an empty world; the game's sprites stay loaded throughout.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Match.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/objects/Animation.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/WorldManager.h>

using zn_fuzz::require;

namespace {

constexpr int FRAMES_PER_INPUT = 3;

// A small window keeps each frame cheap; the font is named by its full path so
// the harness runs from any directory.
const std::string CONFIG = "window_horizontal_pixels:320,\n"
                           "window_vertical_pixels:240,\n"
                           "window_horizontal_chars:80,\n"
                           "window_vertical_chars:24,\n"
                           "frame_time:33,\n"
                           "random_seed:1,\n"
                           "font_file:" ZN_FUZZ_FONT ",\n";

void loadGameSprites() {
  zn::ResourceManager &resources = zn::ResourceManager::getInstance();
  const std::string suffix = "-spr";
  for (const auto &entry : std::filesystem::directory_iterator(ZN_SOURCE_DIR "/torvsprites")) {
    std::string label = entry.path().stem().string();
    if (!entry.is_regular_file() || label.size() <= suffix.size() ||
        label.compare(label.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    label.erase(label.size() - suffix.size());
    require(resources.loadSprite(entry.path().string(), label) == 0, "a game sprite loads");
  }
}

// The items of a serialized text, by key.
std::map<std::string, std::string> items(const std::string &text) {
  std::map<std::string, std::string> result;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const std::string::size_type colon = text.find(':', start);
    const std::string::size_type comma = text.find(',', start);
    require(colon != std::string::npos && comma != std::string::npos && colon < comma,
            "serialized text is key:value, items");
    result.emplace(text.substr(start, colon - start), text.substr(colon + 1, comma - colon - 1));
    start = comma + 1;
  }
  return result;
}

// A direction is read back normalised, so it may move in its last written digit.
bool sameDirection(const std::string &a, const std::string &b) {
  if (a == b)
    return true;
  const float x = std::strtof(a.c_str(), nullptr);
  const float y = std::strtof(b.c_str(), nullptr);
  return std::fabs(x - y) <= 1e-5f;
}

// Text written by one object, read into another, must be written again unchanged.
void requireSameText(const std::string &first, const std::string &second, const char *what) {
  const auto a = items(first);
  const auto b = items(second);
  require(a.size() == b.size(), std::string(what) + ": same keys after a round trip");
  for (const auto &[key, value] : a) {
    const auto found = b.find(key);
    require(found != b.end(), std::string(what) + ": key " + key + " kept in a round trip");
    const bool same = (key == "x_direction" || key == "y_direction")
                          ? sameDirection(value, found->second)
                          : value == found->second;
    require(same, std::string(what) + ": " + key + " " + value + " read back as " + found->second);
  }
}

template <class T> void roundTrip(T &original, const char *what) {
  // A first reading may take values that the writer puts differently (an
  // unnormalised direction); from the second text on, nothing may change.
  const std::string first = original.serialize("ALL");
  T *p_second = new T;
  p_second->deserialize(first);
  const std::string second = p_second->serialize("ALL");
  T *p_third = new T;
  p_third->deserialize(second);
  requireSameText(second, p_third->serialize("ALL"), what);
}

void animationRoundTrip(zn::Animation &original) {
  zn::Animation second;
  second.deserialize(original.serialize("ALL"));
  const std::string text = second.serialize("ALL");
  zn::Animation third;
  third.deserialize(text);
  requireSameText(text, third.serialize("ALL"), "Animation");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  zn_fuzz::useFuzzLog();
  setenv("ZINTAR_CONFIG", zn_fuzz::writeWorkFile("zn-config.txt", CONFIG).c_str(), 1);
  require(zn::GameManager::getInstance().startUp() == 0,
          "the engine starts (a display is needed: run under xvfb-run)");
  zn::LogManager::getInstance().setLogLevel(zn_fuzz::fuzzLogLevel());
  require(zn::DisplayManager::getInstance().getWindow() != nullptr, "a real window is open");
  loadGameSprites();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zn::WorldManager &world = zn::WorldManager::getInstance();
  world.deleteAllObjects();
  const std::string text = zn_fuzz::asText(data, size);

  zn::Object *p_object = new zn::Object;
  p_object->deserialize(text);
  zn::ViewObject *p_view = new zn::ViewObject;
  p_view->deserialize(text);
  zn::Animation animation;
  animation.deserialize(text);

  roundTrip(*p_object, "Object");
  roundTrip(*p_view, "ViewObject");
  animationRoundTrip(animation);

  // Every frame is drawn into the window; only the last is shown, since showing
  // is the slow part under Xvfb and adds nothing the drawing has not done.
  for (int frame = 0; frame < FRAMES_PER_INPUT; frame++) {
    world.update();
    world.draw();
    animation.draw(zn::Vector(10, 10));
  }
  zn::DisplayManager::getInstance().swapBuffers();
  world.deleteAllObjects();
  return 0;
}
