/*
 * Holds a sprite's frames along with its size, colour, slowdown, transparency and label. The
 * constructor reserves room for the requested frame count and takes it as the capacity only when
 * that succeeds, so a failed reservation leaves a sprite that refuses every frame. addFrame
 * appends up to that capacity, while getFrame and draw check the index before reading the vector.
 */
#include <zintar/resources/Sprite.h>

#include <new>
#include <stdexcept>
#include <utility>

#include <zintar/core/LogManager.h>

namespace zn {

namespace {

// Reserves room for count frames; false when the count is negative or too large.
bool reserveFrames(std::vector<Frame> &frames, int count) {
  // Checked first because a negative count cast to size_t would become a huge request.
  if (count < 0)
    return false;
  try {
    // reserve throws length_error above max_size and bad_alloc when memory runs out; both become
    // false.
    frames.reserve(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc &) {
    return false;
  } catch (const std::length_error &) {
    return false;
  }
  return true;
}

} // namespace

Sprite::Sprite(int max_frames)
    : width(0), height(0), max_frame_count(0), color(WHITE), slowdown(1), transparency(0),
      label("[Undefined]") {
  if (!reserveFrames(frames, max_frames)) {
    LogManager::getInstance().writeLog("Sprite::Sprite(): Error! Unable to allocate %d frames.",
                                       max_frames);
    return;
  }
  // Set only after the reservation succeeds, so Sprite(-1) keeps capacity 0 and its first addFrame
  // returns -1.
  max_frame_count = max_frames;
}

void Sprite::setWidth(int new_width) {
  width = new_width;
}
int Sprite::getWidth() const {
  return width;
}
void Sprite::setHeight(int new_height) {
  height = new_height;
}
int Sprite::getHeight() const {
  return height;
}
void Sprite::setColor(Color new_color) {
  color = new_color;
}
Color Sprite::getColor() const {
  return color;
}
void Sprite::setSlowdown(int new_slowdown) {
  slowdown = new_slowdown;
}
int Sprite::getSlowdown() const {
  return slowdown;
}
void Sprite::setTransparency(char new_transparency) {
  transparency = new_transparency;
}
char Sprite::getTransparency() const {
  return transparency;
}
void Sprite::setLabel(std::string new_label) {
  label = std::move(new_label);
}
std::string Sprite::getLabel() const {
  return label;
}
int Sprite::getFrameCount() const {
  return static_cast<int>(frames.size());
}
int Sprite::getMaxFrameCount() const {
  return max_frame_count;
}

int Sprite::addFrame(Frame new_frame) {
  // Below the reserved capacity, push_back never reallocates.
  if (getFrameCount() >= max_frame_count)
    return -1;
  frames.push_back(std::move(new_frame));
  return 0;
}

Frame Sprite::getFrame(int index) const {
  if (index < 0 || index >= getFrameCount())
    return Frame();
  return frames[static_cast<std::size_t>(index)];
}

int Sprite::draw(int index, Vector position, char transparency_char) const {
  if (index < 0 || index >= getFrameCount())
    return 0;
  // Uses the caller's transparency character, not the one stored in the sprite.
  return frames[static_cast<std::size_t>(index)].draw(position, color, transparency_char);
}

} // namespace zn
