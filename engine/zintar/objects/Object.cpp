/*
 * Implements the world entity: the constructor gives it an id and puts it in the world manager,
 * and the destructor takes it out. Setters for what the scene graph indexes (active, visible,
 * altitude, solidness) ask the scene graph first and change the field only if it accepts. The
 * setters used for saving mark their attribute in the modified flags. Event interests are kept as
 * InterestNames numbers, inline at first and on the heap once the inline array is full. An owned
 * path search reports back through an EventPath, which eventHandler turns into a path that
 * moveAlongPath follows node by node.
 */
#include <zintar/objects/Object.h>

#include <algorithm>
#include <climits>
#include <utility>

#include <zintar/core/Event.h>
#include <zintar/core/EventRoutes.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Manager.h>
#include <zintar/objects/EventPath.h>
#include <zintar/objects/InterestNames.h>
#include <zintar/objects/PathFind.h>
#include <zintar/objects/PathManager.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/world/SceneGraph.h>
#include <zintar/world/WorldManager.h>

namespace zn {

namespace {

// The number the next new object gets; plain, since objects live on one thread.
int next_object_id = 1;

SceneGraph &sceneGraph() {
  return WorldManager::getInstance().getSceneGraph();
}

} // namespace

Object::Object()
    : solidness(HARD), id(next_object_id), is_active(true), is_visible(true), no_soft(false),
      follow_path(false), avoid_collisions(false), box(Vector(-0.5f, -0.5f), 0.99f, 0.99f),
      position(1, 1), direction(0, 0), speed(0), acceleration(0, 0), altitude(2),
      type("(Undefined)"), event_count(0) {
  // At INT_MAX the counter stops, so later objects share that id instead of wrapping to negatives.
  if (next_object_id < INT_MAX)
    next_object_id++;
  for (bool &flag : modified)
    flag = true;
  shape.setType(UNDEFINED_SHAPE);
  WorldManager::getInstance().insertObject(this);
}

// The copy keeps the other object's id and starts with no path search of its own. Each event name
// is held once more, so both destructors' releases balance.
Object::Object(const Object &other)
    : solidness(other.solidness), id(other.id), is_active(other.is_active),
      is_visible(other.is_visible), no_soft(other.no_soft), follow_path(other.follow_path),
      avoid_collisions(other.avoid_collisions), box(other.box), position(other.position),
      direction(other.direction), speed(other.speed), acceleration(other.acceleration),
      altitude(other.altitude), type(other.type), animation(other.animation),
      event_count(other.event_count), shape(other.shape), path_find(nullptr), path(other.path) {
  // Storage is made before copying, so eventNumbers() on the copy points at an array as large as
  // the source's.
  if (other.more_events)
    more_events.reset(new int[MAX_OBJ_EVENTS]);
  const int *p_numbers = other.eventNumbers();
  std::copy(p_numbers, p_numbers + event_count, eventNumbers());
  for (int i = 0; i < event_count; i++)
    InterestNames::hold(InterestNames::nameOf(p_numbers[i]));
  for (int i = 0; i < ATTR_COUNT; i++)
    modified[i] = other.modified[i];
}

Object::~Object() {
  // Going from last to first keeps the unvisited entries in place whether or not each removal
  // succeeds.
  for (int i = event_count - 1; i >= 0; i--)
    unregisterInterest(getEventName(i));
  // Names a manager refused to let go of are still held here.
  releaseEventNumbers();
  releasePathFind();
  WorldManager::getInstance().removeObject(this);
}

int Object::getNextId() {
  return next_object_id;
}

// Hands back the id just given out, but never takes the counter below 1.
void Object::releaseLastId() {
  if (next_object_id > 1)
    next_object_id--;
}

void Object::setModified(ObjectAttribute attribute) {
  modified[attribute] = true;
}

int Object::getId() const {
  return id;
}

void Object::setId(int new_id) {
  if (new_id == id)
    return;
  id = new_id;
  // Example: with the counter at 10, setId(50) moves it to 51, so new objects do not reuse 50.
  if (new_id >= next_object_id)
    next_object_id = new_id < INT_MAX ? new_id + 1 : INT_MAX;
  setModified(ID);
}

std::string Object::getType() const {
  return type;
}

void Object::setType(std::string new_type) {
  // The scene graph sees the new type before the field changes, while the object still carries its
  // old one.
  sceneGraph().updateType(this, new_type);
  type = new_type;
  setModified(TYPE);
}

bool Object::isActive() const {
  return is_active;
}

int Object::setActive(bool new_active) {
  if (new_active == is_active)
    return 0;
  // If the scene graph refuses the change, the field stays as it was and -1 is returned. A value
  // equal to the current one returns 0 without marking the attribute modified.
  if (sceneGraph().updateActive(this, new_active) == -1)
    return -1;
  is_active = new_active;
  setModified(ACTIVE);
  return 0;
}

bool Object::isVisible() const {
  return is_visible;
}

int Object::setVisible(bool new_visible) {
  if (new_visible == is_visible)
    return 0;
  if (sceneGraph().updateVisible(this, new_visible) == -1)
    return -1;
  is_visible = new_visible;
  setModified(VISIBLE);
  return 0;
}

int Object::getAltitude() const {
  return altitude;
}

int Object::setAltitude(int new_altitude) {
  if (new_altitude == altitude)
    return 0;
  if (!valueInRange(static_cast<float>(new_altitude), MIN_ALTITUDE, MAX_ALTITUDE)) {
    LogManager::getInstance().writeLog("Object::setAltitude(): Altitude %d not in range [%d,%d].  "
                                       "Ignored.",
                                       new_altitude, MIN_ALTITUDE, MAX_ALTITUDE);
    return -1;
  }
  if (sceneGraph().updateAltitude(this, new_altitude) == -1)
    return -1;
  altitude = new_altitude;
  setModified(ALTITUDE);
  return 0;
}

Solidness Object::getSolidness() const {
  return solidness;
}

bool Object::isSolid() const {
  return solidness == HARD || solidness == SOFT;
}

int Object::setSolidness(Solidness new_solid) {
  if (new_solid == solidness)
    return 0;
  // The unsigned cast turns negative values into large ones, so this one comparison refuses values
  // below HARD as well as above SPECTRAL.
  if (static_cast<unsigned int>(new_solid) > static_cast<unsigned int>(SPECTRAL)) {
    LogManager::getInstance().writeLog(
        "Object::setSolidness(): Solidness %d not one of HARD, SOFT or SPECTRAL.",
        static_cast<int>(new_solid));
    return -1;
  }
  if (sceneGraph().updateSolidness(this, new_solid) == -1)
    return -1;
  solidness = new_solid;
  setModified(SOLIDNESS);
  return 0;
}

bool Object::getNoSoft() const {
  return no_soft;
}

void Object::setNoSoft(bool new_no_soft) {
  no_soft = new_no_soft;
  setModified(NO_SOFT);
}

bool Object::getAvoidCollisions() const {
  return avoid_collisions;
}

void Object::setAvoidCollisions(bool new_avoid_collisions) {
  avoid_collisions = new_avoid_collisions;
  setModified(AVOID_COLLISIONS);
}

Vector Object::getPosition() const {
  return position;
}

int Object::setPosition(Vector new_position) {
  if (new_position == position)
    return 0;
  position = new_position;
  // The scene graph is updated after the field changes, since the box it uses is placed by the
  // position.
  sceneGraph().updateBox(this);
  setModified(POSITION);
  return 0;
}

Vector Object::getDirection() const {
  return direction;
}

void Object::setDirection(Vector new_direction) {
  direction = new_direction;
  setModified(DIRECTION);
}

float Object::getSpeed() const {
  return speed;
}

void Object::setSpeed(float new_speed) {
  speed = new_speed;
  setModified(SPEED);
}

Vector Object::getVelocity() const {
  Vector velocity = direction;
  velocity.scale(speed);
  return velocity;
}

void Object::setVelocity(Vector new_velocity) {
  // Example: velocity (3, 4) gives speed 5 and direction (0.6, 0.8).
  speed = new_velocity.getMagnitude();
  new_velocity.normalize();
  direction = new_velocity;
  setModified(SPEED);
  setModified(DIRECTION);
}

void Object::aimAt(Vector point) {
  Vector aim = point - position;
  aim.normalize();
  direction = aim;
}

Vector Object::getAcceleration() const {
  return acceleration;
}

void Object::setAcceleration(Vector new_acceleration) {
  acceleration = new_acceleration;
  setModified(ACCELERATION);
}

// The place one step of the current velocity ahead, for example (1, 1) with velocity (2, 0) gives
// (3, 1).
Vector Object::predictPosition() const {
  return position + getVelocity();
}

Box Object::getBox() const {
  return box;
}

void Object::replaceBox(Box new_box) {
  if (new_box == box)
    return;
  // The scene graph is told of the change by taking the object out and putting
  // it back. An object that is not in the world is not put into it.
  const bool was_in_world = sceneGraph().removeObject(this) == 0;
  box = new_box;
  if (was_in_world)
    sceneGraph().insertObject(this);
  setModified(BOX);
}

Animation Object::getAnimation() const {
  return animation;
}

void Object::setAnimation(Animation new_animation, bool set_box) {
  animation = new_animation;
  setModified(ANIMATION);
  if (set_box) {
    // The box taken from the animation replaces the current one only when asked; the scene graph
    // then learns of it.
    box = animation.getBox();
    sceneGraph().updateBox(this);
    setModified(BOX);
  }
}

int Object::setSprite(std::string sprite_label) {
  Sprite *p_sprite = ResourceManager::getInstance().getSprite(sprite_label);
  // An unknown label leaves the animation and box as they were.
  if (!p_sprite) {
    LogManager::getInstance().writeLog("Object::setSprite(): Warning! Sprite '%s' not found",
                                       sprite_label.c_str());
    return -1;
  }
  animation.setSprite(p_sprite);
  // The box is resized to fit the new sprite.
  replaceBox(animation.getBox());
  return 0;
}

Shape Object::getShape() const {
  return shape;
}

void Object::setShape(Shape new_shape) {
  shape = new_shape;
  setModified(SHAPE);
}

int Object::draw() {
  const int result = animation.draw(position);
  // A shape is drawn only once one has been set; the animation's draw result is what is returned.
  if (shape.getType() != UNDEFINED_SHAPE)
    shape.draw(position);
  return result;
}

int Object::registerInterest(std::string event_name_in) {
  if (event_count == MAX_OBJ_EVENTS) {
    LogManager::getInstance().writeLog(
        "Object::registerInterest(): maximum (%d) reached, cannot register for event '%s'",
        MAX_OBJ_EVENTS, event_name_in.c_str());
    return -1;
  }
  // The manager must accept the interest before the name is stored, so a refusal leaves the object
  // unchanged.
  if (managerFor(event_name_in).registerInterest(this, event_name_in) == -1)
    return -1;
  // Room must exist before the write, since the inline array may be full.
  makeRoomForEvent();
  eventNumbers()[event_count++] = InterestNames::hold(event_name_in);
  setModified(EVENTS);
  return 0;
}

int Object::unregisterInterest(std::string event_name_in) {
  const int number = InterestNames::find(event_name_in);
  int *p_numbers = eventNumbers();
  int *p_found = std::find(p_numbers, p_numbers + event_count, number);
  // find gives -1 for a name no object holds, which also means this object never registered it.
  if (number == -1 || p_found == p_numbers + event_count) {
    LogManager::getInstance().writeLog(
        "Object::unregisterInterest(): event '%s' not previously registered",
        event_name_in.c_str());
    return -1;
  }
  // If the manager refuses, the name stays registered here.
  if (managerFor(event_name_in).unregisterInterest(this, event_name_in) == -1)
    return -1;
  // Later entries shift down one place, keeping the registration order.
  std::copy(p_found + 1, p_numbers + event_count, p_found);
  event_count--;
  InterestNames::release(number);
  setModified(EVENTS);
  return 0;
}

int Object::getEventCount() const {
  return event_count;
}

std::string Object::getEventName(int i) const {
  if (i < 0 || i >= event_count)
    return "";
  return InterestNames::nameOf(eventNumbers()[i]);
}

const int *Object::eventNumbers() const {
  return more_events ? more_events.get() : first_events;
}

int *Object::eventNumbers() {
  return more_events ? more_events.get() : first_events;
}

void Object::makeRoomForEvent() {
  constexpr int INLINE_EVENTS = static_cast<int>(sizeof first_events / sizeof first_events[0]);
  // Once on the heap the numbers stay there; the heap array holds MAX_OBJ_EVENTS, which
  // registerInterest never exceeds.
  if (more_events || event_count < INLINE_EVENTS)
    return;
  more_events.reset(new int[MAX_OBJ_EVENTS]);
  std::copy(first_events, first_events + event_count, more_events.get());
}

void Object::releaseEventNumbers() {
  const int *p_numbers = eventNumbers();
  for (int i = 0; i < event_count; i++)
    InterestNames::release(p_numbers[i]);
  event_count = 0;
}

int Object::eventHandler(const Event *p_e) {
  // Only path events are handled here, for which 1 is returned; any other event returns 0.
  if (!p_e || p_e->getType() != PATH_EVENT)
    return 0;
  const EventPath *p_path_event = dynamic_cast<const EventPath *>(p_e);
  if (!p_path_event) {
    LogManager::getInstance().writeLog("Object::eventHandler(): Error! Dynamic cast to EventPath "
                                       "failed.");
    return 0;
  }
  if (p_path_event->getStatus() == PATH_FOUND) {
    setPath(p_path_event->getPath());
    setFollowPath(true);
  }
  // The search has finished whether or not a path was found, so it is dropped in either case.
  releasePathFind();
  return 1;
}

Path Object::getPath() const {
  return path;
}

void Object::setPath(Path new_path) {
  path = new_path;
  setModified(PATH);
}

bool Object::getFollowPath() const {
  return follow_path;
}

void Object::setFollowPath(bool new_follow_path) {
  follow_path = new_follow_path;
  // With nodes left, the object turns toward the current node at once, without waiting for
  // moveAlongPath.
  if (!path.isAtEnd())
    aimAt(path.getCurrentNode());
  setModified(FOLLOW_PATH);
}

void Object::moveAlongPath() {
  if (!follow_path)
    return;
  while (!path.isAtEnd()) {
    const Vector node = path.getCurrentNode();
    // A node counts as reached within three quarters of the speed. Example: at speed 2 it is
    // reached within 1.5 units, and the object snaps onto it. Several nodes can be passed in one
    // call.
    const float near_enough = (speed * 3.0f) * 0.25f;
    if (distance(position, node) > near_enough) {
      aimAt(node);
      return;
    }
    setPosition(node); // the virtual one, so an override applies
    path.advance();
    setModified(PATH);
  }
  // At the end of the path the object stops moving and stops following.
  direction = Vector(0, 0);
  setFollowPath(false);
}

void Object::applyAcceleration() {
  // A zero acceleration returns early, so speed and direction are not marked modified.
  if (acceleration.isZero())
    return;
  setVelocity(getVelocity() + acceleration);
}

void Object::setPathFind(std::unique_ptr<PathFind> p_new_path_find) {
  // The search being replaced is taken out of the path manager before the new one is stored.
  releasePathFind();
  path_find = std::move(p_new_path_find);
}

PathFind *Object::getPathFind() const {
  return path_find.get();
}

void Object::releasePathFind() {
  if (!path_find)
    return;
  // Taken out of the object first, so that nothing reached from the path manager sees it.
  std::unique_ptr<PathFind> p_old = std::move(path_find);
  PathManager::getInstance().removePathFind(p_old.get());
}

} // namespace zn
