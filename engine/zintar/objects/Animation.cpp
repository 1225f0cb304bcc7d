/*
 * Keeps which sprite is shown, its frame index and how many draws that frame has had, and moves to
 * the next frame once that count reaches the sprite's slowdown. Each setter marks the animation
 * modified only when its value changes. serialize clears that mark. deserialize reads the sprite
 * before the index, so a new sprite's reset to frame 0 cannot undo an index read from the same
 * text.
 */
#include <zintar/objects/Animation.h>

#include <climits>
#include <utility>

#include <zintar/core/KeyValue.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Match.h>
#include <zintar/objects/Object.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/Sprite.h>

namespace zn {

namespace {
const char *const READER = "Animation::deserialize()";
} // namespace

// modified starts true, so the first serialize with an empty attribute string writes all three
// items.
Animation::Animation() : p_sprite(nullptr), index(0), slowdown_count(0), name(), modified(true) {}

// A null sprite keeps the current name; any call resets the frame to 0 and marks the animation
// modified, even for the same sprite.
void Animation::setSprite(Sprite *p_new_sprite) {
  if (p_new_sprite != nullptr)
    setName(p_new_sprite->getLabel());
  p_sprite = p_new_sprite;
  modified = true;
  if (index != 0)
    index = 0;
}

Sprite *Animation::getSprite() const {
  return p_sprite;
}

void Animation::setName(std::string new_name) {
  if (new_name == name)
    return;
  name = std::move(new_name);
  modified = true;
}

std::string Animation::getName() const {
  return name;
}

void Animation::setIndex(int new_index) {
  if (new_index == index)
    return;
  index = new_index;
  modified = true;
}

int Animation::getIndex() const {
  return index;
}

void Animation::setSlowdownCount(int new_slowdown_count) {
  if (new_slowdown_count == slowdown_count)
    return;
  slowdown_count = new_slowdown_count;
  modified = true;
}

int Animation::getSlowdownCount() const {
  return slowdown_count;
}
bool Animation::isModified() const {
  return modified;
}

int Animation::draw(Vector position) {
  if (p_sprite == nullptr)
    return 0;
  int result = p_sprite->draw(index, position, p_sprite->getTransparency());
  if (slowdown_count == -1)
    return result;
  // A count already at int's top has been shown long enough; it is not stepped past it.
  if (slowdown_count < INT_MAX) {
    setSlowdownCount(slowdown_count + 1);
    // Example: with a slowdown of 4, the counts 1, 2 and 3 return early, and at 4 the count falls
    // through to be reset and the frame advances, so each frame is drawn four times.
    if (slowdown_count < p_sprite->getSlowdown())
      return result;
  }
  // Shown long enough: on to the next frame, wrapping after the last. An index outside
  // the frames (above them, or below 0 as a setter may leave it) starts again at 0.
  setSlowdownCount(0);
  // Example: with 3 frames, index 1 becomes 2 and index 2 wraps to 0.
  const bool last = index < 0 || index >= p_sprite->getFrameCount() - 1;
  setIndex(last ? 0 : index + 1);
  return result;
}

Box Animation::getBox() const {
  if (p_sprite == nullptr)
    return Box(Vector(-0.5f, -0.5f), 0.99f, 0.99f);
  float width = static_cast<float>(p_sprite->getWidth());
  float height = static_cast<float>(p_sprite->getHeight());
  // Example: an 8 by 4 sprite gives a box from (-4, -2), 8 wide and 4 high, centred on the
  // position.
  return Box(Vector(width * -1 * 0.5f, height * -1 * 0.5f), width, height);
}

std::string Animation::serialize(std::string attributes) {
  // Example: "ALL" or "POSITION,ANIMATION," always select the items, and an empty string selects
  // them only after a change.
  bool selected = attributes == "ALL" || (attributes.empty() && modified) ||
                  attributes.find("ANIMATION,") != std::string::npos;
  if (!selected)
    return "";
  std::string text = "sprite_name:" + name + ",";
  text += "sprite_index:" + std::to_string(index) + ",";
  text += "sprite_slowdown_count:" + std::to_string(slowdown_count) + ",";
  modified = false;
  return text;
}

int Animation::deserialize(std::string text) {
  LogManager &log = LogManager::getInstance();
  // The text goes to match first, and then each key is asked for alone; an item that is absent
  // comes back empty and the value it would set is left unchanged.
  match(text, "");

  std::string sprite_name = match("", "sprite_name");
  std::string index_text = match("", "sprite_index");
  std::string slowdown_text = match("", "sprite_slowdown_count");

  if (!sprite_name.empty()) {
    log.writeLog(20, "Animation::deserialize(): sprite_name is '%s'", sprite_name.c_str());
    Sprite *p_found = ResourceManager::getInstance().getSprite(sprite_name);
    if (p_found != nullptr) {
      setName(p_found->getLabel());
      p_sprite = p_found;
      if (index != 0)
        index = 0;
      modified = true;
    } else {
      log.writeLog("Animation::Match(): Sprite '%s' not found", sprite_name.c_str());
    }
    // Whether or not the sprite was found, the name becomes the text that was read, so the next
    // serialize writes it back.
    setName(sprite_name);
  }
  if (!index_text.empty()) {
    const int new_index = textToInt(index_text);
    log.writeLog(20, "Animation::deserialize(): sprite_index is %d", new_index);
    // The next frame's step adds one, so int's top is refused as well as negatives.
    if (new_index < 0 || new_index == INT_MAX)
      warnRefused(READER, "sprite_index", index_text, "a frame index from 0 to 2147483646");
    else
      setIndex(new_index);
  }
  if (!slowdown_text.empty()) {
    const int new_count = textToInt(slowdown_text);
    log.writeLog(20, "Animation::deserialize(): sprite_slowdown_count is %d", new_count);
    // -1 (frozen) is accepted here; INT_MAX is refused because draw steps the count by one.
    if (new_count < -1 || new_count == INT_MAX)
      warnRefused(READER, "sprite_slowdown_count", slowdown_text,
                  "a count from -1 (frozen) to 2147483646");
    else
      setSlowdownCount(new_count);
  }
  return 0;
}

} // namespace zn
