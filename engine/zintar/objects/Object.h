#pragma once

#include <memory>
#include <string>

#include <zintar/core/Box.h>
#include <zintar/core/Vector.h>
#include <zintar/display/Shape.h>
#include <zintar/objects/Animation.h>
#include <zintar/objects/Path.h>

namespace zn {

class Event;
class PathFind;

/// How an object takes part in collisions.
enum Solidness : int {
  HARD = 0,     ///< collides; a move into another HARD object is refused
  SOFT = 1,     ///< collides but does not block (except objects with no_soft)
  SPECTRAL = 2, ///< takes no part in collisions
};

/// The attributes, indexing the modified flags; the name followed by a comma
/// selects the attribute when serializing.
enum ObjectAttribute : int {
  ID = 0,           ///< the id
  ACTIVE,           ///< active or not
  VISIBLE,          ///< visible or not
  EVENTS,           ///< the registered event names
  BOX,              ///< the bounding box
  POSITION,         ///< the position
  TYPE,             ///< the type name
  ANIMATION,        ///< the sprite shown and its animation state
  ALTITUDE,         ///< the drawing layer
  SOLIDNESS,        ///< HARD, SOFT or SPECTRAL
  NO_SOFT,          ///< the no_soft flag
  SPEED,            ///< the speed
  DIRECTION,        ///< the direction
  ACCELERATION,     ///< the acceleration
  SHAPE,            ///< the shape
  PATH,             ///< the path
  FOLLOW_PATH,      ///< whether the path is followed
  AVOID_COLLISIONS, ///< the avoid_collisions flag
};

/// Number of object attributes (and modified flags).
constexpr int ATTR_COUNT = 18;
/// Most event types one object can register for.
constexpr int MAX_OBJ_EVENTS = 100;

///@{
/// The text an attribute value is written as when serializing ("12", "0.5", "true").
std::string toString(int i);
std::string toString(float f);
std::string toString(bool b);
///@}

/// The warning a reader writes when it refuses an item and keeps the old value:
/// "<reader>: Warning! <key> '<value>' is not <wanted>. Ignored."
void warnRefused(const char *reader, const char *key, const std::string &value, const char *wanted);

/// The base of everything in the game world. Objects are made with new, join the
/// world manager on construction and leave it on destruction; game code marks
/// them for deletion instead of deleting them.
class Object {
public:
  /// A HARD object of type "(Undefined)" at (1, 1), altitude 2, with the next free id,
  /// put into the world.
  Object();
  /// A copy takes every field, but not the path search, and is not put into the world.
  Object(const Object &other);
  /// Assigning one object over another would leave the world's index stale.
  Object &operator=(const Object &other) = delete;
  /// Unregisters every interest, stops the path search and leaves the world.
  virtual ~Object();

  // Identity and state.

  ///@{
  /// The object's number; setting one at or above the next free number moves that on.
  int getId() const;
  void setId(int new_id);
  ///@}
  ///@{
  /// The game's name for the kind of object, used to find objects of a type.
  std::string getType() const;
  void setType(std::string new_type);
  ///@}
  ///@{
  /// Inactive objects are not moved, drawn or sent events; 0, or -1 when the world refuses.
  bool isActive() const;
  int setActive(bool new_active = true);
  ///@}
  ///@{
  /// Invisible objects are not drawn; 0, or -1 when the world refuses.
  bool isVisible() const;
  int setVisible(bool new_visible = true);
  ///@}
  ///@{
  /// The drawing layer, MIN_ALTITUDE to MAX_ALTITUDE (higher is drawn later); a value
  /// out of range is logged and refused (-1).
  int getAltitude() const;
  int setAltitude(int new_altitude);
  ///@}
  /// How the object takes part in collisions.
  Solidness getSolidness() const;
  /// Whether the object collides at all (HARD or SOFT).
  bool isSolid() const;
  /// Sets how the object takes part in collisions; an unknown value is logged and
  /// refused (-1).
  int setSolidness(Solidness new_solid);
  ///@{
  /// With no_soft set the object does not move onto SOFT objects either.
  bool getNoSoft() const;
  void setNoSoft(bool new_no_soft = true);
  ///@}
  ///@{
  /// With avoid_collisions set a HARD object that runs into a HARD one slides along it
  /// instead of stopping.
  bool getAvoidCollisions() const;
  void setAvoidCollisions(bool new_avoid_collisions = true);
  ///@}

  // Place and motion.

  ///@{
  /// The position in world cells. setPosition does not look at collisions (see
  /// WorldManager::moveObject); always 0.
  Vector getPosition() const;
  virtual int setPosition(Vector new_position);
  ///@}
  ///@{
  /// The direction of motion, normally of length 1 (see setVelocity).
  Vector getDirection() const;
  void setDirection(Vector new_direction);
  ///@}
  ///@{
  /// Cells moved per step along the direction.
  float getSpeed() const;
  void setSpeed(float new_speed);
  ///@}
  /// Direction scaled by speed.
  Vector getVelocity() const;
  /// Speed becomes the length of the vector, direction its normalised form.
  void setVelocity(Vector new_velocity);
  /// Turns towards a point without changing speed.
  void aimAt(Vector point);
  ///@{
  /// Added to the velocity every step.
  Vector getAcceleration() const;
  void setAcceleration(Vector new_acceleration);
  ///@}
  /// Where the velocity takes the object this step.
  Vector predictPosition() const;
  /// The bounding box relative to the position, in cells.
  Box getBox() const;

  // Drawing.

  ///@{
  /// The sprite shown and the state of its animation; setAnimation also takes the
  /// sprite's size as the box unless set_box is false.
  Animation getAnimation() const;
  void setAnimation(Animation new_animation, bool set_box = true);
  ///@}
  /// Shows the resource manager's sprite of this label: 0, or -1 when unknown.
  int setSprite(std::string sprite_label);
  ///@{
  /// A figure drawn at the position as well as the sprite (none by default).
  Shape getShape() const;
  void setShape(Shape new_shape);
  ///@}
  /// Draws the current frame and the shape at the position; 0, or -1 when the frame
  /// could not be drawn.
  virtual int draw();

  // Events: registration goes to the manager that dispatches the name.

  /// Asks for events of this name; 0, or -1 when full (MAX_OBJ_EVENTS) or refused.
  int registerInterest(std::string event_name);
  /// Stops events of this name; 0, or -1 when not registered or refused.
  int unregisterInterest(std::string event_name);
  /// How many event names the object is registered for.
  int getEventCount() const;
  /// The name registered in place i, or "" out of range.
  std::string getEventName(int i) const;
  /// Handles path reports ("zn-path", sent by the path manager with no registration):
  /// takes the path found and starts following it, then releases the search. An
  /// override must pass the events it does not handle on to this one, or the object
  /// never moves along its paths (the path manager then warns once in the log):
  ///
  ///     int Goblin::eventHandler(const zn::Event *p_e) {
  ///       if (p_e->getType() == zn::STEP_EVENT)
  ///         return step();
  ///       return zn::Object::eventHandler(p_e); // takes the path
  ///     }
  ///
  /// 1 when the event was handled, 0 when ignored.
  virtual int eventHandler(const Event *p_e);

  // Paths.

  ///@{
  /// The way points the object travels through when following.
  Path getPath() const;
  void setPath(Path new_path);
  ///@}
  ///@{
  /// Whether the object steers along its path; turning it on aims at the current way point.
  bool getFollowPath() const;
  void setFollowPath(bool new_follow_path = true);
  ///@}
  /// Steers along the path; called by the world every step after the move.
  void moveAlongPath();
  /// Adds the acceleration to the velocity; called by the world every step.
  void applyAcceleration();
  /// The search working for this object, which the object owns from now on; a
  /// previous one is removed from the path manager and destroyed.
  void setPathFind(std::unique_ptr<PathFind> p_new_path_find);
  /// The object's running path search, or null.
  PathFind *getPathFind() const;

  /// Serialization: text of comma-ended key:value items for the attributes selected
  /// by the string ("ALL", "" for the modified ones, or names each followed by ',').
  virtual std::string serialize(std::string attributes = "");
  /// Applies the items found in the text; always 0.
  virtual int deserialize(std::string text);
  ///@{
  /// Whether any attribute, or one attribute, changed since it was last serialized.
  virtual bool isModified() const;
  virtual bool isModified(ObjectAttribute attribute) const;
  ///@}

  /// The number the next new object gets.
  static int getNextId();
  /// Gives back the number taken by the object made last (objects such as particles that
  /// should not use up numbers call it right after construction).
  static void releaseLastId();

private:
  void releasePathFind();
  void setModified(ObjectAttribute attribute);
  /// Stores a new box, telling the scene graph when the object is in the world.
  void replaceBox(Box new_box);
  /// True when the attribute is chosen by the attribute string.
  bool isSelected(ObjectAttribute attribute, const std::string &attributes) const;
  void deserializeIdentity();
  void deserializeEvents();
  void deserializeBox();
  void deserializePosition();
  void deserializeCollision();
  void deserializeMotion();
  /// Applies a direction read from text as setVelocity does; refuses (false) one too long
  /// to measure.
  bool applyWrittenDirection(Vector written, const std::string &y_text);
  void deserializeShape();
  void deserializePath(const std::string &text);

  // The fields a world update reads and writes for every object come first, so they
  // share the object's first two cache lines. Solidness leads: with the table of
  // virtual functions it is all a collision reads of the other object, one line.
  Solidness solidness;
  int id;
  bool is_active;
  bool is_visible;
  bool no_soft;
  bool follow_path;
  bool avoid_collisions;
  friend class SpatialIndex;
  /// Where the spatial index that last took the object in keeps its record: a hint the
  /// index checks, so moving the object finds its record without a search. -1 for none.
  int index_record = -1;
  Box box;
  Vector position;
  Vector direction;
  float speed;
  Vector acceleration;
  bool modified[ATTR_COUNT];
  int altitude;
  std::string type;
  Animation animation;
  /// Numbers (see InterestNames) of the names registered for, in order of registration.
  const int *eventNumbers() const;
  int *eventNumbers();
  /// Room for one more number: the first few live in the object, more move out once.
  void makeRoomForEvent();
  void releaseEventNumbers();

  int event_count;
  int first_events[4];
  std::unique_ptr<int[]> more_events; // MAX_OBJ_EVENTS places once more than 4 are held
  Shape shape;
  std::unique_ptr<PathFind> path_find;
  Path path;
};

} // namespace zn
