/*
 * Turns an object's attributes into text of comma-ended key:value items and applies such text back
 * to an object. serialize writes the items of the selected attributes and clears their modified
 * flags, so a later empty selection writes only what changed since. deserialize first parses the
 * whole text with match; each helper then looks its keys up in those parsed pairs and applies the
 * ones present through the object's setters. A value that cannot be used is logged through
 * warnRefused and the old value is kept. Groups such as the box, the position and the shape apply
 * only when all their keys are present.
 */
#include <zintar/objects/Object.h>

#include <cmath>
#include <sstream>

#include <zintar/core/KeyValue.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Match.h>

namespace zn {

namespace {

// Attribute names as they select attributes in an attribute string.
const char *const ATTRIBUTE_NAMES[ATTR_COUNT] = {
    "ID",        "ACTIVE",       "VISIBLE",  "EVENTS",    "BOX",         "POSITION",
    "TYPE",      "ANIMATION",    "ALTITUDE", "SOLIDNESS", "NO_SOFT",     "SPEED",
    "DIRECTION", "ACCELERATION", "SHAPE",    "PATH",      "FOLLOW_PATH", "AVOID_COLLISIONS",
};

// Named in every refusal warning, so the log lines from all the readers below share one source.
const char *const READER = "Object::deserialize()";

// A float item that must be a finite number; false (with the warning) when it is not.
bool readFinite(const char *key, const std::string &text, float &out) {
  const float value = textToFloat(text);
  // An infinite or NaN result is refused and out is left untouched, so the caller keeps its
  // previous value.
  if (!std::isfinite(value)) {
    warnRefused(READER, key, text, "a finite number");
    return false;
  }
  out = value;
  return true;
}

// Appends one item: key "id" and value "7" give "id:7,". The trailing comma is what ends each item
// in the text.
void item(std::string &out, const std::string &key, const std::string &value) {
  out += key;
  out += ':';
  out += value;
  out += ',';
}

} // namespace

void warnRefused(const char *reader, const char *key, const std::string &value,
                 const char *wanted) {
  LogManager::getInstance().writeLog("%s: Warning! %s '%s' is not %s. Ignored.", reader, key,
                                     value.c_str(), wanted);
}

std::string toString(int i) {
  std::ostringstream ss;
  ss << i;
  return ss.str();
}

// The default stream precision keeps six significant digits, so 0.5 gives "0.5" and 1/3 gives
// "0.333333". Values round-trip only to that precision.
std::string toString(float f) {
  std::ostringstream ss;
  ss << f;
  return ss.str();
}

std::string toString(bool b) {
  return b ? "true" : "false";
}

bool Object::isModified() const {
  LogManager &log_manager = LogManager::getInstance();
  // Logs each flag at level 20 while scanning and stops at the first one set, so later flags are
  // not logged.
  for (int i = 0; i < ATTR_COUNT; i++) {
    log_manager.writeLog(20, "Object::isModified(): %d is %s", i, modified[i] ? "true" : "false");
    if (modified[i])
      return true;
  }
  return false;
}

bool Object::isModified(ObjectAttribute attribute) const {
  // A value outside the enum's range, such as a cast integer, reports unchanged instead of reading
  // past the array.
  if (attribute < 0 || attribute >= ATTR_COUNT)
    return false;
  return modified[attribute];
}

bool Object::isSelected(ObjectAttribute attribute, const std::string &attributes) const {
  if (attributes == "ALL")
    return true;
  if (attributes.empty())
    return isModified(attribute);
  // A name counts only when followed by a comma, so "POSITION,SPEED," selects those two
  // attributes.
  return attributes.find(std::string(ATTRIBUTE_NAMES[attribute]) + ",") != std::string::npos;
}

std::string Object::serialize(std::string attributes) {
  LogManager &log_manager = LogManager::getInstance();
  log_manager.writeLog(20, "Object::serialize(): attr is '%s'", attributes.c_str());
  // This only warns: without its trailing comma the last name is not found by isSelected, and its
  // attribute is not written.
  if (!attributes.empty() && attributes != "ALL" && attributes.back() != ',')
    log_manager.writeLog("Object::serialize(): Warning! Attribute '%s' missing trailing ','",
                         attributes.c_str());

  // Whether to write an attribute; writing it clears its flag.
  auto take = [&](ObjectAttribute attribute) {
    if (!isSelected(attribute, attributes))
      return false;
    // The flag is cleared for "ALL" and named selections too, so a later serialize("") leaves the
    // attribute out until it changes again.
    modified[attribute] = false;
    return true;
  };
  std::string out;
  if (take(ID))
    item(out, "id", toString(id));
  if (take(ACTIVE))
    item(out, "is_active", toString(is_active));
  if (take(VISIBLE))
    item(out, "is_visible", toString(is_visible));
  if (take(EVENTS)) {
    // The count comes before the names so that deserializeEvents knows how many event_name[i] keys
    // to look up.
    item(out, "event_count", toString(event_count));
    for (int i = 0; i < event_count; i++)
      item(out, "event_name[" + toString(i) + "]", getEventName(i));
  }
  if (take(BOX)) {
    item(out, "box-corner-x", toString(box.getCorner().getX()));
    item(out, "box-corner-y", toString(box.getCorner().getY()));
    item(out, "box-horizontal", toString(box.getHorizontal()));
    item(out, "box-vertical", toString(box.getVertical()));
  }
  if (take(POSITION)) {
    item(out, "pos-x", toString(position.getX()));
    item(out, "pos-y", toString(position.getY()));
  }
  if (take(TYPE))
    item(out, "type", type);
  // The animation applies the same selection: "ALL" or its name always write it, the empty
  // string only when it changed, so a snapshot carries the sprite however often it is taken.
  if (take(ANIMATION))
    out += animation.serialize(attributes);
  if (take(ALTITUDE))
    item(out, "altitude", toString(altitude));
  if (take(SOLIDNESS))
    item(out, "solidness", toString(static_cast<int>(solidness)));
  if (take(NO_SOFT))
    item(out, "no_soft", toString(no_soft));
  if (take(DIRECTION)) {
    item(out, "x_direction", toString(direction.getX()));
    item(out, "y_direction", toString(direction.getY()));
  }
  if (take(SPEED))
    item(out, "speed", toString(speed));
  if (take(ACCELERATION)) {
    item(out, "x_acceleration", toString(acceleration.getX()));
    item(out, "y_acceleration", toString(acceleration.getY()));
  }
  if (take(SHAPE)) {
    // The type, colour and opacity are written as integers; deserializeShape casts them back.
    item(out, "shape", toString(static_cast<int>(shape.getType())));
    item(out, "size", toString(shape.getSize()));
    item(out, "color", toString(static_cast<int>(shape.getColor())));
    item(out, "opacity", toString(static_cast<int>(shape.getOpacity())));
  }
  if (take(FOLLOW_PATH))
    item(out, "follow_path", toString(follow_path));
  if (take(PATH)) {
    // Each node becomes "x y|", so nodes (3, 4) and (5.5, 6) give "3 4|5.5 6|". The index written
    // after them lets the reader resume at the same node.
    std::string nodes;
    for (const Vector &node : path.getNodes())
      nodes += toString(node.getX()) + " " + toString(node.getY()) + "|";
    item(out, "path", nodes);
    item(out, "path_index", toString(path.getIndex()));
  }
  if (take(AVOID_COLLISIONS))
    item(out, "avoid_collisions", toString(avoid_collisions));
  return out;
}

int Object::deserialize(std::string text) {
  // An empty text would turn the parse below into a lookup in someone else's pairs.
  if (text.empty())
    return 0;
  // Parses the whole text once; every match("", key) below and in the helpers reads from these
  // parsed pairs.
  match(text, "");
  deserializeIdentity();
  deserializeEvents();
  deserializeBox();
  deserializePosition();
  // A missing or empty type leaves the current one unchanged.
  const std::string new_type = match("", "type");
  if (!new_type.empty()) {
    LogManager::getInstance().writeLog(20, "Object::deserialize(): type is %s", new_type.c_str());
    setType(new_type);
  }
  animation.deserialize(text); // parses the same text again: the pairs stay the same
  // Motion is read before the path because following a path re-aims the direction, and
  // deserializePath then restores the direction just read.
  deserializeCollision();
  deserializeMotion();
  deserializeShape();
  deserializePath(text);
  const std::string avoid = match("", "avoid_collisions");
  if (!avoid.empty()) {
    LogManager::getInstance().writeLog(20, "Object::deserialize(): avoid_collisions is %s",
                                       avoid.c_str());
    // Only the exact text "true" sets the flag; any other non-empty value, such as "1" or "TRUE",
    // clears it. The same rule holds for every boolean item read here.
    setAvoidCollisions(avoid == "true");
  }
  // Returns 0 whatever was refused; refusals show only in the log.
  return 0;
}

void Object::deserializeIdentity() {
  LogManager &log_manager = LogManager::getInstance();
  // The id goes through setId, which also moves the next free id on when this one is at or above
  // it.
  const std::string new_id = match("", "id");
  if (!new_id.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): id is %d", textToInt(new_id));
    setId(textToInt(new_id));
  }
  const std::string active = match("", "is_active");
  if (!active.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): is_active is %s", active.c_str());
    setActive(active == "true");
  }
  const std::string visible = match("", "is_visible");
  if (!visible.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): is_visible is %s", visible.c_str());
    setVisible(visible == "true");
  }
}

void Object::deserializeEvents() {
  const std::string count_text = match("", "event_count");
  if (count_text.empty())
    return;
  LogManager &log_manager = LogManager::getInstance();
  // Every current registration is dropped first, so the written names replace the old set instead
  // of adding to it. With event_count 0 the object ends up registered for nothing.
  for (int i = event_count - 1; i >= 0; i--)
    unregisterInterest(getEventName(i));
  // An event_count of 150 looks up only event_name[0] to event_name[99]. A negative count looks up
  // none.
  const int count = textToInt(count_text);
  log_manager.writeLog(20, "Object::deserialize(): event_count is %d", count);
  // No object holds more names than this; a larger count cannot be honoured and
  // must not make us look up names without bound.
  const int names = count < MAX_OBJ_EVENTS ? count : MAX_OBJ_EVENTS;
  if (count > MAX_OBJ_EVENTS)
    log_manager.writeLog("Object::deserialize(): Warning! event_count %d above maximum (%d).",
                         count, MAX_OBJ_EVENTS);
  for (int i = 0; i < names; i++) {
    const std::string name = match("", "event_name[" + toString(i) + "]");
    // A missing name is skipped and the later ones still register, so the indices in the text need
    // not be contiguous.
    if (name.empty())
      continue;
    log_manager.writeLog(20, "Object::deserialize(): event_name[%d] is '%s'", i, name.c_str());
    registerInterest(name);
  }
}

void Object::deserializeBox() {
  LogManager &log_manager = LogManager::getInstance();
  const char *const keys[4] = {"box-corner-x", "box-corner-y", "box-horizontal", "box-vertical"};
  float values[4] = {0, 0, 0, 0};
  int present = 0;
  bool refused = false;
  for (int i = 0; i < 4; i++) {
    const std::string value = match("", keys[i]);
    if (value.empty())
      continue;
    present++;
    // Read as floats, as they were written, so a box keeps its fractions.
    log_manager.writeLog(20, "Object::deserialize(): %s is %.2f", keys[i], textToFloat(value));
    if (!readFinite(keys[i], value, values[i]))
      refused = true;
    else if (i >= 2 && values[i] < 0) {
      // Only the two sizes (i of 2 and 3) must be 0 or more; a corner may be negative.
      warnRefused(READER, keys[i], value, "a size of 0 or more");
      refused = true;
    }
  }
  // A partial box, such as a corner and width without a height, is ignored outright.
  if (present < 4) {
    log_manager.writeLog(20, "Object::deserialize(): box not complete, so ignoring.");
    return;
  }
  // A complete box with any refused item also keeps the old box.
  if (!refused)
    replaceBox(Box(Vector(values[0], values[1]), values[2], values[3]));
}

void Object::deserializePosition() {
  LogManager &log_manager = LogManager::getInstance();
  const std::string x_text = match("", "pos-x");
  const std::string y_text = match("", "pos-y");
  if (!x_text.empty())
    log_manager.writeLog(20, "Object::deserialize(): pos-x is %.2f", textToFloat(x_text));
  if (!y_text.empty())
    log_manager.writeLog(20, "Object::deserialize(): pos-y is %.2f", textToFloat(y_text));
  // Both coordinates are needed; a single one is ignored rather than mixed with the old position.
  if (x_text.empty() || y_text.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): position not complete, so ignoring.");
    return;
  }
  float x = 0, y = 0;
  // Both are read before the test so that each bad coordinate gets its own warning.
  const bool x_read = readFinite("pos-x", x_text, x);
  const bool y_read = readFinite("pos-y", y_text, y);
  if (x_read && y_read)
    setPosition(Vector(x, y));
}

void Object::deserializeCollision() {
  LogManager &log_manager = LogManager::getInstance();
  const std::string altitude_text = match("", "altitude");
  if (!altitude_text.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): altitude is %d", textToInt(altitude_text));
    // setAltitude logs and refuses an altitude out of range, keeping the old one.
    setAltitude(textToInt(altitude_text));
  }
  const std::string solidness_text = match("", "solidness");
  if (!solidness_text.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): solidness is %d", textToInt(solidness_text));
    // The integer is cast without a check here; setSolidness logs and refuses a value that is not
    // HARD, SOFT or SPECTRAL.
    setSolidness(static_cast<Solidness>(textToInt(solidness_text)));
  }
  const std::string no_soft_text = match("", "no_soft");
  if (!no_soft_text.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): no_soft is %s", no_soft_text.c_str());
    setNoSoft(no_soft_text == "true");
  }
}

void Object::deserializeMotion() {
  LogManager &log_manager = LogManager::getInstance();
  float read = 0;
  // Saved so that a refused y can undo an x already stored in the direction.
  const Vector old_direction = direction;
  const std::string x_dir = match("", "x_direction");
  if (!x_dir.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): x_direction is %.2f", textToFloat(x_dir));
    // x goes straight into the direction. With no y item it stays as read, not normalised and not
    // flagged as modified.
    if (readFinite("x_direction", x_dir, read))
      direction.setX(read);
  }
  const std::string y_dir = match("", "y_direction");
  if (!y_dir.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): y_direction is %.2f", textToFloat(y_dir));
    // A refused y refuses the pair: the direction goes back to what it was before x.
    const bool applied = readFinite("y_direction", y_dir, read) &&
                         applyWrittenDirection(Vector(direction.getX(), read), y_dir);
    // When readFinite fails, applyWrittenDirection is never called, and both failure paths restore
    // the old direction.
    if (!applied)
      direction = old_direction;
  }
  const std::string speed_text = match("", "speed");
  if (!speed_text.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): speed is %.2f", textToFloat(speed_text));
    // Read after the direction on purpose: applyWrittenDirection sets the speed through
    // setVelocity, and a written speed must then replace it.
    if (readFinite("speed", speed_text, read))
      setSpeed(read);
  }
  const std::string x_acc = match("", "x_acceleration");
  if (!x_acc.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): x_acceleration is %.2f", textToFloat(x_acc));
    if (readFinite("x_acceleration", x_acc, read)) {
      acceleration.setX(read);
      // The acceleration is written into the field directly, so the flag is set by hand; each
      // component applies on its own.
      setModified(ACCELERATION);
    }
  }
  const std::string y_acc = match("", "y_acceleration");
  if (!y_acc.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): y_acceleration is %.2f", textToFloat(y_acc));
    if (readFinite("y_acceleration", y_acc, read)) {
      acceleration.setY(read);
      setModified(ACCELERATION);
    }
  }
}

// A direction such as (3e20, 4e20) passes readFinite, but its squared length overflows a float and
// is refused.
bool Object::applyWrittenDirection(Vector written, const std::string &y_text) {
  // Two finite components can still be too long to measure (their squares overflow).
  if (!std::isfinite(written.getMagnitude())) {
    warnRefused(READER, "y_direction", y_text, "a direction of finite length");
    return false;
  }
  // A longer vector such as (3, 4) gives speed 5 and direction (0.6, 0.8).
  setVelocity(written);
  // A written direction is a unit vector cut to six digits: keep it as written (speed 1)
  // rather than normalise it again, which would move its last digit.
  if (std::fabs(written.getMagnitude() - 1.0f) < 1e-5f) {
    // (0.707107, 0.707107) has a length of about 1.0000006, within 1e-5, so it is kept exactly as
    // written.
    direction = written;
    speed = 1;
  }
  return true;
}

void Object::deserializeShape() {
  LogManager &log_manager = LogManager::getInstance();
  // Works on a copy so that the shape changes only when all four items are present.
  Shape new_shape = shape;
  int present = 0;
  const std::string type_text = match("", "shape");
  if (!type_text.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): shape is '%s'", type_text.c_str());
    new_shape.setType(static_cast<ShapeType>(textToInt(type_text))); // refuses unknown types
    present++;
  }
  const std::string size_text = match("", "size");
  if (!size_text.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): size is '%s'", size_text.c_str());
    float size = 0;
    if (readFinite("size", size_text, size)) {
      if (size < 0)
        warnRefused(READER, "size", size_text, "a size of 0 or more");
      else
        new_shape.setSize(size);
    }
    // This is counted even when the size is refused: presence, not validity, decides whether the
    // shape is applied.
    present++;
  }
  const std::string color_text = match("", "color");
  if (!color_text.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): color is '%s'", color_text.c_str());
    const int color_number = textToInt(color_text);
    // The number is range-checked before the cast, so no out-of-range Color is made.
    if (color_number < BLACK || color_number > CUSTOM)
      warnRefused(READER, "color", color_text, "a colour from 0 to 8");
    else
      new_shape.setColor(static_cast<Color>(color_number));
    present++;
  }
  const std::string opacity_text = match("", "opacity");
  if (!opacity_text.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): opacity is '%s'", opacity_text.c_str());
    // Only the low byte is kept, so 300 becomes 44 and -1 becomes 255, with no warning.
    new_shape.setOpacity(static_cast<unsigned char>(textToInt(opacity_text) & 0xFF));
    present++;
  }
  // A refused item keeps its old value; the others still apply.
  if (present == 4)
    setShape(new_shape);
}

void Object::deserializePath(const std::string &text) {
  LogManager &log_manager = LogManager::getInstance();
  // The path's value is read from the text itself, since the parser removes the
  // blank between a node's two coordinates.
  const std::string value = rawValue(text, "path");
  // An empty or missing path value leaves the path unchanged; follow_path is still read below.
  if (!value.empty()) {
    Path new_path;
    std::size_t pos = 0;
    // Each node ends at a '|' and text after the last bar is ignored, so "3 4|5 6" yields only (3,
    // 4).
    for (std::size_t bar = value.find('|'); bar != std::string::npos; bar = value.find('|', pos)) {
      const std::string node = value.substr(pos, bar - pos);
      const std::size_t blank = node.find(' ');
      // A node without a blank stops the parse; the nodes read before it are kept and still set as
      // the path.
      if (blank == std::string::npos) {
        log_manager.writeLog("Object::deserialize(): malformed node %s.",
                             value.substr(pos).c_str());
        log_manager.writeLog("\tNot added.");
        break;
      }
      const Vector point(textToFloat(node.substr(0, blank)), textToFloat(node.substr(blank + 1)));
      if (!std::isfinite(point.getX()) || !std::isfinite(point.getY())) {
        warnRefused(READER, "path node", node, "two finite numbers");
        break;
      }
      new_path.addNode(point);
      pos = bar + 1;
    }
    // Aim where the written object aimed, when that node exists.
    const std::string index_text = match("", "path_index");
    if (!index_text.empty()) {
      // setIndex refuses an index equal to the node count, so that end is reached by advancing:
      // two nodes with path_index 2 advance twice. Other indices without a node are refused by
      // setIndex, which leaves the index at 0.
      const int index = textToInt(index_text);
      // A path walked to its end (index one past the last node) stays used up.
      if (index == new_path.getNodeCount())
        while (!new_path.isAtEnd())
          new_path.advance();
      else
        new_path.setIndex(index);
    }
    // This runs even when the first node was refused, which sets an empty path.
    setPath(new_path);
  }
  const std::string follow = match("", "follow_path");
  if (!follow.empty()) {
    log_manager.writeLog(20, "Object::deserialize(): follow_path is %s", follow.c_str());
    // Captured before setFollowPath, which aims at the current way point when it turns following
    // on.
    const Vector read_direction = direction;
    setFollowPath(follow == "true");
    // Following aims at the current node; a text that carries the direction keeps the one
    // the written object had, which may point elsewhere (it stopped following, say).
    if (!match("", "x_direction").empty() && !match("", "y_direction").empty())
      direction = read_direction;
  }
}

} // namespace zn
