/*
 * Shows a text label, optionally followed by an integer value, at a place in view coordinates:
 * either a free position or one of nine named places that follow the view's size and the border.
 * It is spectral, drawn at altitude 4, and listens for view events; those whose tag equals its
 * view string set its value or add to it. Each display attribute has its own modified flag, set by
 * its setter. serialize writes the chosen attributes and clears their flags, and deserialize reads
 * them back through the same setters, so flags and location stay consistent. draw centres the text
 * on the world point of its view position and frames it when border is on.
 */
#include <zintar/objects/ViewObject.h>

#include <climits>
#include <utility>

#include <zintar/core/Config.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/KeyValue.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Match.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/objects/EventView.h>
#include <zintar/world/WorldManager.h>

namespace zn {

namespace {

// Names that select each view attribute in an attribute string.
const char *const VIEW_ATTRIBUTE_NAMES[VIEW_ATTR_COUNT] = {
    "VIEW_STRING,", "VALUE,", "BORDER,", "COLOR,", "LOCATION,", "DRAW_VALUE,",
};

// Used only to log the modified flags in a readable form.
const char *boolText(bool b) {
  return b ? "true" : "false";
}

// The view position of one of the nine places in a view of the given size.
Vector locationPosition(int place, float width, float height, bool border) {
  // place runs 0..8, row by row. For example, place 5 is row 1, column 2.
  const int column = place % 3;
  const int row = place / 3;
  // Column 1 gives width/2 on every row; the else-if for row 1 sets the same value.
  float x = width * 3 / 6;
  if (column == 0)
    x = width / 6;
  else if (column == 2)
    x = width * 5 / 6;
  else if (row == 1)
    x = width * 0.5f;
  float y = 0;
  // With a border, the top row moves down one and the bottom row up one, leaving room for the
  // frame lines. For a view 24 high, row 2 gives y 22 with a border and 23 without; row 1 gives 12
  // with a border and 11 without.
  if (row == 0)
    y = border ? 1 : 0;
  else if (row == 1)
    y = border ? height * 0.5f : height * 0.5f - 1;
  else
    y = border ? height - 2 : height - 1;
  return Vector(x, y);
}

// a + b, held at int's ends instead of overflowing (a value read from text may
// already sit at one of them).
int addHeld(int a, int b) {
  // The sum is taken in long long so it cannot overflow. INT_MAX + 1 is held at INT_MAX.
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX)
    return INT_MAX;
  if (sum < INT_MIN)
    return INT_MIN;
  return static_cast<int>(sum);
}

} // namespace

ViewObject::ViewObject()
    : view_string(), value(0), draw_value(true), border(true), color(WHITE), location(-1) {
  setSolidness(SPECTRAL);
  setAltitude(4);
  setType("ViewObject");
  // This matches the TOP_CENTER position from locationPosition, since border starts true.
  const Box view = WorldManager::getInstance().getView();
  setPosition(Vector(view.getHorizontal() * 3 / 6, border ? 1 : 0));
  // Set after setPosition, which resets location to -1.
  location = TOP_CENTER;
  // All flags start set, so the first serialize with an empty selection writes every attribute.
  for (bool &flag : view_modified)
    flag = true;
  registerInterest(VIEW_EVENT);
}

ViewObject::~ViewObject() = default;

int ViewObject::setPosition(Vector new_position) {
  // An unchanged position returns here, so the named location is kept.
  if (new_position == getPosition())
    return 0;
  // Any real move makes the position free, so a later setBorder will not move the object back to a
  // named place.
  location = -1;
  const int result = Object::setPosition(new_position);
  view_modified[LOCATION] = true;
  return result;
}

void ViewObject::setLocation(ViewObjectLocation new_location) {
  const int place = static_cast<int>(new_location);
  // Casting to unsigned turns negative values into very large ones, so -1 is rejected along with
  // anything past BOTTOM_RIGHT.
  if (static_cast<unsigned int>(place) > BOTTOM_RIGHT) {
    LogManager::getInstance().writeLog(
        "ViewObject::setLocation(): Warning! Location out of range (%d). Ignored.", place);
    return;
  }
  const Box view = WorldManager::getInstance().getView();
  setPosition(locationPosition(place, view.getHorizontal(), view.getVertical(), border));
  // Assigned after setPosition, which clears it. The flag is set explicitly because setPosition
  // returns early, without marking anything, when the position is unchanged.
  location = place;
  view_modified[LOCATION] = true;
}

int ViewObject::getLocation() const {
  return location;
}

void ViewObject::setViewString(std::string new_view_string) {
  if (new_view_string == view_string)
    return;
  view_string = std::move(new_view_string);
  view_modified[VIEW_STRING] = true;
}

std::string ViewObject::getViewString() const {
  return view_string;
}

void ViewObject::setValue(int new_value) {
  if (new_value == value)
    return;
  value = new_value;
  view_modified[VALUE] = true;
}

int ViewObject::getValue() const {
  return value;
}

void ViewObject::setBorder(bool new_border) {
  // Marked even when the value is unchanged. A named location is applied again because the rows' y
  // values depend on the border.
  border = new_border;
  view_modified[BORDER] = true;
  if (location != -1)
    setLocation(static_cast<ViewObjectLocation>(location));
}

bool ViewObject::getBorder() const {
  return border;
}

void ViewObject::setColor(Color new_color) {
  if (new_color == color)
    return;
  color = new_color;
  view_modified[COLOR] = true;
}

Color ViewObject::getColor() const {
  return color;
}

bool ViewObject::getDrawValue() const {
  return draw_value;
}

std::string ViewObject::displayText() const {
  std::string text = view_string;
  // With view string "Score", value 12 and a border, the text is " Score 12 ".
  if (draw_value)
    text += " " + std::to_string(value);
  if (border)
    text = " " + text + " ";
  return text;
}

int ViewObject::draw() {
  DisplayManager &display = DisplayManager::getInstance();
  const std::string text = displayText();
  // The stored position is in view coordinates; drawing needs world coordinates.
  const Vector p = viewToWorld(getPosition());
  int result = display.drawString(p, text, CENTER_JUSTIFIED, color);
  if (border) {
    const int n = static_cast<int>(text.size());
    // n / 2 uses integer division. For a 10-character text at x 40, the bars are at 34 and 45, and
    // the lines above and below have the same length as the text.
    const float left_bar = p.getX() - static_cast<float>(n / 2) - 1;
    const float right_bar = left_bar + static_cast<float>(n + 1);
    // With view_frame_style:lines in code page 437 a box of single lines with its corners;
    // else dashes and bars.
    const bool box = display.getCharset() == Charset::CP437 &&
                     Config::getInstance().getViewFrameStyle() == VIEW_FRAME_LINES;
    // The frame characters depend on the charset check above; the corners are drawn only in the
    // box style.
    const char across = box ? '\xc4' : '-', down = box ? '\xb3' : '|';
    const std::string line(text.size(), across);
    result += display.drawString(Vector(p.getX(), p.getY() - 1), line, CENTER_JUSTIFIED, color);
    result += display.drawString(Vector(p.getX(), p.getY() + 1), line, CENTER_JUSTIFIED, color);
    result += display.drawCh(Vector(left_bar, p.getY()), down, color);
    result += display.drawCh(Vector(right_bar, p.getY()), down, color);
    if (box) {
      result += display.drawCh(Vector(left_bar, p.getY() - 1), '\xda', color);
      result += display.drawCh(Vector(right_bar, p.getY() - 1), '\xbf', color);
      result += display.drawCh(Vector(left_bar, p.getY() + 1), '\xc0', color);
      result += display.drawCh(Vector(right_bar, p.getY() + 1), '\xd9', color);
    }
  }
  // The sum of the return values of every drawing call made.
  return result;
}

int ViewObject::eventHandler(const Event *p_e) {
  // Non-view events go to Object::eventHandler, which also takes path events.
  if (p_e->getType() != VIEW_EVENT)
    return Object::eventHandler(p_e);
  const EventView *p_view_event = dynamic_cast<const EventView *>(p_e);
  if (p_view_event == nullptr) {
    LogManager::getInstance().writeLog(
        "ViewObject::eventHandler(): Error! Dynamic cast to EventView failed.");
    return 0;
  }
  // The tag must equal the view string exactly; any other tag leaves the value alone and the event
  // counts as not handled.
  if (p_view_event->getTag() != view_string)
    return 0;
  // A delta adds to the value and is held at int's ends: a value of 10 with a delta of -3 gives 7.
  // Otherwise the event's value replaces it.
  const int new_value = p_view_event->getDelta() ? addHeld(value, p_view_event->getValue())
                                                 : p_view_event->getValue();
  setValue(new_value);
  return 1;
}

bool ViewObject::isModified(ViewObjectAttribute attribute) const {
  // Casting to unsigned rejects negative attributes as well as those at or past the count.
  if (static_cast<unsigned int>(attribute) >= VIEW_ATTR_COUNT)
    return false;
  return view_modified[attribute];
}

bool ViewObject::isModified() const {
  LogManager &log = LogManager::getInstance();
  // Stops at the first set flag; only when no view flag is set does the object's own state decide.
  for (int i = 0; i < VIEW_ATTR_COUNT; i++) {
    log.writeLog(10, "ViewObject::isModified(): %d is %s", i, boolText(view_modified[i]));
    if (view_modified[i])
      return true;
  }
  return Object::isModified();
}

bool ViewObject::isViewSelected(ViewObjectAttribute attribute,
                                const std::string &attributes) const {
  // "ALL" selects every attribute and an empty string selects only the modified ones. Anything
  // else is searched for each name with its comma: "COLOR,BORDER," selects the colour and the
  // border.
  if (attributes == "ALL")
    return true;
  if (attributes.empty())
    return isModified(attribute);
  return attributes.find(VIEW_ATTRIBUTE_NAMES[attribute]) != std::string::npos;
}

std::string ViewObject::serialize(std::string attributes) {
  LogManager::getInstance().writeLog(25, "ViewObject::serialize(): attr is '%s'",
                                     attributes.c_str());
  std::string text = Object::serialize(attributes);
  // Kept in the order of ViewObjectAttribute, which is how items[i] is picked out below.
  const std::string items[VIEW_ATTR_COUNT] = {
      "view_string:" + view_string + ",",
      "view_value:" + toString(value) + ",",
      "view_border:" + toString(border) + ",",
      "view_color:" + toString(static_cast<int>(color)) + ",",
      "view_location:" + toString(location) + ",",
      "view_draw_value:" + toString(draw_value) + ",",
  };
  for (int i = 0; i < VIEW_ATTR_COUNT; i++) {
    const ViewObjectAttribute attribute = static_cast<ViewObjectAttribute>(i);
    if (isViewSelected(attribute, attributes)) {
      text += items[i];
      // Clearing the flag means a later serialize("") writes only what changed after this call.
      view_modified[i] = false;
    }
  }
  return text;
}

int ViewObject::deserialize(std::string text) {
  const int result = Object::deserialize(text);
  LogManager &log = LogManager::getInstance();
  // Parse again: the object's part may have let something else use the parser.
  match(text, "");

  const std::string new_view_string = match("", "view_string");
  // An empty match means the key is absent, so the current value is kept; the same holds for every
  // key below.
  if (!new_view_string.empty()) {
    log.writeLog(10, "ViewObject::deserialize(): view_string is %s", new_view_string.c_str());
    setViewString(new_view_string);
  }
  const std::string value_text = match("", "view_value");
  if (!value_text.empty()) {
    const int new_value = textToInt(value_text);
    log.writeLog(10, "ViewObject::deserialize(): value is %d", new_value);
    setValue(new_value);
  }
  const std::string border_text = match("", "view_border");
  if (!border_text.empty()) {
    log.writeLog(10, "ViewObject::deserialize(): border is %s", border_text.c_str());
    // Any text other than "true" means false.
    const bool new_border = border_text == "true";
    // Checked first because setBorder marks the border modified even when it stays the same. The
    // border is read before the location, so a location in the same text is placed with the new
    // border.
    if (new_border != border)
      setBorder(new_border);
  }
  const std::string color_text = match("", "view_color");
  if (!color_text.empty()) {
    const int new_color = textToInt(color_text);
    log.writeLog(10, "ViewObject::deserialize(): color is %d", new_color);
    // Only the engine's colours are kept; any other number is not a Color.
    if (new_color < BLACK || new_color > CUSTOM)
      log.writeLog("ViewObject::deserialize(): Warning! Color %d not supported. Ignored.",
                   new_color);
    else
      setColor(static_cast<Color>(new_color));
  }
  const std::string location_text = match("", "view_location");
  if (!location_text.empty()) {
    const int new_location = textToInt(location_text);
    log.writeLog(10, "ViewObject::deserialize(): location is %d", new_location);
    // Out-of-range numbers are logged and ignored by setLocation.
    setLocation(static_cast<ViewObjectLocation>(new_location));
  }
  const std::string draw_value_text = match("", "view_draw_value");
  if (!draw_value_text.empty()) {
    log.writeLog(10, "ViewObject::deserialize(): draw_value is %s", draw_value_text.c_str());
    // Assigned directly, so no modified flag is set for this attribute.
    draw_value = draw_value_text == "true";
  }
  return result;
}

} // namespace zn
