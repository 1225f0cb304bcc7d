#include <zintar/world/WorldManager.h>

#include <cmath>

#include <zintar/core/EventCollision.h>
#include <zintar/core/EventOut.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/ViewObject.h>
#include <zintar/world/ObjectListIterator.h>

namespace zn {

namespace {

// Rounds of deleting the objects that destructors make while the world shuts
// down; a chain longer than this is a fault of the game and is reported.
constexpr int MAX_SHUTDOWN_ROUNDS = 64;

// How far ahead of the object it moves the update has the index's memory fetched: far
// enough for a fetch from main memory to arrive, near enough that it is still cached.
constexpr int PREFETCH_AHEAD = 16;

// The first HARD object of the list, or null.
Object *firstHard(const ObjectList &list) {
  ObjectListIterator li(&list);
  for (li.first(); !li.isDone(); li.next())
    if (li.currentObject()->getSolidness() == HARD)
      return li.currentObject();
  return nullptr;
}

// Head-up display objects sit relative to the view and are always drawn.
bool isViewObject(Object *p_o) {
  return dynamic_cast<ViewObject *>(p_o) != nullptr;
}

} // namespace

WorldManager::WorldManager()
    : p_view_following(nullptr), deletions_done(0), deleting(false), shutting_down(false),
      walking(false) {
  setType("WorldManager");
}

WorldManager::~WorldManager() = default;

WorldManager &WorldManager::getInstance() {
  static WorldManager world_manager;
  return world_manager;
}

namespace {

// Events that objects cannot register for with the world manager: input events belong to the
// input manager, and the world sends the others to every object itself.
enum class Refusal { OTHER_MANAGER, AUTOMATIC };
struct RefusedEvent {
  const char *name;
  Refusal reason;
};
constexpr RefusedEvent REFUSED_EVENTS[] = {
    {"zn-keyboard", Refusal::OTHER_MANAGER}, {"zn-mouse", Refusal::OTHER_MANAGER},
    {"zn-step", Refusal::AUTOMATIC},         {"zn-out", Refusal::AUTOMATIC},
    {"zn-collision", Refusal::AUTOMATIC},
};

} // namespace

bool WorldManager::isValid(std::string event_name) const {
  for (const RefusedEvent &refused : REFUSED_EVENTS) {
    if (event_name != refused.name) {
      continue;
    }
    if (refused.reason == Refusal::OTHER_MANAGER) {
      LogManager::getInstance().writeLog("WorldManager::isValid(): WorldManager does not handle %s",
                                         event_name.c_str());
    } else {
      LogManager::getInstance().writeLog("WorldManager::isValid(): Event %s handled automatically.",
                                         event_name.c_str());
    }
    return false;
  }
  return true;
}

int WorldManager::startUp() {
  LogManager &log_manager = LogManager::getInstance();
  if (isStarted()) {
    log_manager.writeLog("WorldManager::startup(): already started.");
    return 0;
  }
  deletions.clear();
  late_objects.clear();
  deletions_done = 0;
  shutting_down = false;
  setBoundary(Box(Vector(0, 0), 0, 0));
  view = Box(Vector(0, 0), 0, 0);
  view_slack = Vector(0, 0);
  p_view_following = nullptr;
  if (scene_graph.startUp() == -1) {
    log_manager.writeLog("WorldManager::startUp(): Error! Unable to startup Scenegraph");
    return -1;
  }
  Manager::startUp();
  log_manager.writeLog(5, "WorldManager::startUp(): successfully started.");
  return 0;
}

void WorldManager::shutDown() {
  Manager::shutDown();
  shutting_down = true;
  deleteAllForShutDown();
  scene_graph.clearTypeMap();
  deletions.clear();
  p_view_following = nullptr;
  shutting_down = false;
  LogManager::getInstance().writeLog(5, "WorldManager::shutDown(): Successfully stopped.");
}

void WorldManager::deleteAllObjects() {
  for (int round = 0;; round++) {
    const ObjectList all = scene_graph.activeObjects() + scene_graph.inactiveObjects();
    if (all.isEmpty())
      break;
    if (round == MAX_SHUTDOWN_ROUNDS) {
      LogManager::getInstance().writeLog(
          "WorldManager::deleteAllObjects(): Error! %d objects still being made by destructors; "
          "not deleted.",
          all.getCount());
      break;
    }
    deleteThoseStillInWorld(all);
  }
  deletions.clear();
  p_view_following = nullptr;
}

void WorldManager::deleteAllForShutDown() {
  deleteThoseStillInWorld(scene_graph.activeObjects() + scene_graph.inactiveObjects());
  // Destructors may make new objects (a dropped coin, particles). The world no
  // longer takes them in, but it must not leave them behind: delete them too.
  for (int round = 0; !late_objects.isEmpty(); round++) {
    if (round == MAX_SHUTDOWN_ROUNDS) {
      abandonLateObjects();
      break;
    }
    deleteThoseStillInWorld(late_objects);
  }
}

// One pass over a copy of the list, in its order. Each object removed from the world
// during the pass is noted in a set, so telling whether an object is still there takes
// constant time instead of a search of the scene graph's lists.
void WorldManager::deleteThoseStillInWorld(ObjectList objects) {
  removed_in_walk.clear();
  walking = true;
  ObjectListIterator li(&objects);
  for (li.first(); !li.isDone(); li.next()) {
    Object *p_o = li.currentObject();
    if (removed_in_walk.count(p_o) == 0)
      delete p_o;
  }
  walking = false;
  removed_in_walk.clear();
}

void WorldManager::abandonLateObjects() {
  LogManager::getInstance().writeLog(
      "WorldManager::shutDown(): Error! %d objects still being made by destructors; not deleted.",
      late_objects.getCount());
  // They are left alive, but out of the lists, so a later start-up finds an empty world.
  const ObjectList abandoned = late_objects;
  late_objects.clear();
  ObjectListIterator li(&abandoned);
  for (li.first(); !li.isDone(); li.next())
    scene_graph.removeObject(li.currentObject());
}

int WorldManager::insertObject(Object *p_o) {
  if (!p_o)
    return -1;
  if (deleting)
    born_in_pass.insert(p_o);
  if (walking)
    removed_in_walk.erase(p_o); // a new object at the address of one deleted in the walk
  if (isStarted())
    return scene_graph.insertObject(p_o);
  if (shutting_down) {
    // Made by a destructor during shut-down: kept in the lists like any other
    // object until the shut-down deletes it too.
    late_objects.insert(p_o);
    return scene_graph.insertObject(p_o);
  }
  LogManager &log_manager = LogManager::getInstance();
  log_manager.writeLog(2, "WorldManager::insertObject(): Warning! Not adding Object %d",
                       p_o->getId());
  log_manager.writeLog(2, "                              because WorldManager not started.");
  return -1;
}

int WorldManager::removeObject(Object *p_o) {
  if (!p_o)
    return -1;
  if (p_o == p_view_following)
    p_view_following = nullptr;
  born_in_pass.remove(p_o);
  late_objects.remove(p_o);
  if (walking)
    removed_in_walk.insert(p_o);
  return scene_graph.removeObject(p_o);
}

int WorldManager::markForDelete(Object *p_o) {
  if (!p_o)
    return -1;
  if (isPendingDeletion(p_o))
    return 0;
  // Already deleted in this pass: a stale pointer, unless a destructor has just
  // made a new object at the same address.
  if (deletions.contains(p_o) && !born_in_pass.contains(p_o))
    return 0;
  if (deletions.insert(p_o) == -1) {
    LogManager::getInstance().writeLog(
        "WorldManager::markForDelete(): Error! unable to add Object %p to deletions list",
        static_cast<void *>(p_o));
    return -1;
  }
  return 0;
}

ObjectList WorldManager::getCollisions(const Object *p_o, Vector where) const {
  ObjectList collisions;
  findCollisions(p_o, where, collisions);
  return collisions;
}

void WorldManager::findCollisions(const Object *p_o, Vector where, ObjectList &out) const {
  out.clear();
  if (p_o)
    scene_graph.findSolid(getWorldBox(p_o, where), p_o, out);
}

int WorldManager::moveObject(Object *p_o, Vector where) {
  if (!p_o)
    return -1;
  if (p_o->isSolid()) {
    WalkBuffers::Lease found(walk_buffers);
    WalkBuffers::Lease found_sliding(walk_buffers);
    findCollisions(p_o, where, found.list());
    const ObjectList *p_collisions = &found.list();
    Object *p_obstacle = nullptr;
    if (!p_collisions->isEmpty() && p_o->getSolidness() == HARD && p_o->getAvoidCollisions())
      p_obstacle = firstHard(*p_collisions);
    if (p_obstacle) {
      // Slide along the obstacle: keep only the motion parallel to its side.
      const Vector normal = getNormal(p_o, p_obstacle);
      const Vector dir = p_o->getDirection();
      const float nx = std::fabs(normal.getX());
      const float ny = std::fabs(normal.getY());
      Vector slide(dir.getX() * ny, dir.getY() * nx);
      if (nx == 1 && ny == 1)
        slide.setX(-slide.getX());
      slide.normalize();
      slide.scale(p_o->getSpeed());
      const Vector slide_where = p_o->getPosition() + slide;
      findCollisions(p_o, slide_where, found_sliding.list());
      if (firstHard(found_sliding.list())) {
        LogManager::getInstance().writeLog(
            5,
            "WorldManager::moveObject(): Double collision. Object (avoid obstacles) cannot move.");
        return -1;
      }
      p_collisions = &found_sliding.list();
      where = slide_where;
    }
    const ObjectList &collisions = *p_collisions;
    if (!collisions.isEmpty()) {
      bool allowed = true;
      ObjectListIterator li(&collisions);
      for (li.first(); !li.isDone(); li.next()) {
        Object *p_other = li.currentObject();
        EventCollision collision(p_o, p_other, where);
        p_o->eventHandler(&collision);
        p_other->eventHandler(&collision);
        if (p_o->getSolidness() == HARD && p_other->getSolidness() == HARD)
          allowed = false;
        if (p_o->getNoSoft() && p_other->getSolidness() == SOFT)
          allowed = false;
      }
      if (!allowed)
        return -1;
    }
  }
  const Box before = getWorldBox(p_o);
  p_o->setPosition(where);
  const Box after = getWorldBox(p_o);
  if (boxIntersectsBox(before, boundary) && !boxIntersectsBox(after, boundary)) {
    EventOut out;
    p_o->eventHandler(&out);
  }
  if (p_o == p_view_following)
    followWithView(p_o);
  return 0;
}

void WorldManager::followWithView(const Object *p_o) {
  const float width = view.getHorizontal();
  const float height = view.getVertical();
  Vector centre(view.getCorner().getX() + width * 0.5f, view.getCorner().getY() + height * 0.5f);
  const float half_slack_x = view_slack.getX() * width * 0.5f;
  const float half_slack_y = view_slack.getY() * height * 0.5f;
  const float left = centre.getX() - half_slack_x;
  const float right = centre.getX() + half_slack_x;
  const float top = centre.getY() - half_slack_y;
  const float bottom = centre.getY() + half_slack_y;
  const Vector pos = p_o->getPosition();
  if (pos.getX() < left)
    centre.setX(centre.getX() - (left - pos.getX()));
  else if (pos.getX() > right)
    centre.setX(centre.getX() + (pos.getX() - right));
  if (pos.getY() < top)
    centre.setY(centre.getY() - (top - pos.getY()));
  else if (pos.getY() > bottom)
    centre.setY(centre.getY() + (pos.getY() - bottom));
  setViewPosition(centre);
}

void WorldManager::setViewPosition(Vector view_pos) {
  const float width = view.getHorizontal();
  const float height = view.getVertical();
  float x = view_pos.getX() - width * 0.5f;
  if (x + width > boundary.getHorizontal())
    x = boundary.getHorizontal() - width;
  if (x < 0)
    x = 0;
  float y = view_pos.getY() - height * 0.5f;
  if (y + height > boundary.getVertical())
    y = boundary.getVertical() - height;
  if (y < 0)
    y = 0;
  view.setCorner(Vector(x, y));
}

void WorldManager::update() {
  WalkBuffers::Lease active(walk_buffers, scene_graph.activeObjectList());
  // A second walk runs a few objects ahead and has the index's memory for each fetched,
  // so a large world's buckets are in the cache by the time their object moves.
  // A third, half as far ahead, has the objects near each fetched, once its buckets
  // have arrived.
  // A fourth, twice as far ahead, has the objects themselves fetched, which the second
  // reads.
  ObjectListIterator far_ahead(&active.list());
  ObjectListIterator ahead(&active.list());
  ObjectListIterator half_ahead(&active.list());
  for (int i = 0; i < 2 * PREFETCH_AHEAD && !far_ahead.isDone(); i++) {
    if (i < PREFETCH_AHEAD / 2)
      half_ahead.next();
    if (i < PREFETCH_AHEAD)
      ahead.next();
    SpatialIndex::prefetchObject(far_ahead.currentObject());
    far_ahead.next();
  }
  ObjectListIterator li(&active.list());
  for (li.first(); !li.isDone(); li.next()) {
    if (!far_ahead.isDone()) {
      SpatialIndex::prefetchObject(far_ahead.currentObject());
      far_ahead.next();
    }
    if (!ahead.isDone()) {
      scene_graph.prefetchForMove(ahead.currentObject());
      ahead.next();
    }
    if (!half_ahead.isDone()) {
      scene_graph.prefetchNeighbours(half_ahead.currentObject());
      half_ahead.next();
    }
    Object *p_o = li.currentObject();
    const Vector predicted = p_o->predictPosition();
    if (predicted != p_o->getPosition())
      moveObject(p_o, predicted);
    p_o->moveAlongPath();
    p_o->applyAcceleration();
  }
  deleteMarked();
}

void WorldManager::deleteMarked() {
  // The walk reads the list as it grows, so objects marked by destructors are
  // deleted in this same pass.
  deleting = true;
  deletions_done = 0;
  ObjectListIterator li(&deletions);
  for (li.first(); !li.isDone(); li.next()) {
    delete li.currentObject();
    deletions_done++;
  }
  deletions.clear();
  born_in_pass.clear();
  deletions_done = 0;
  deleting = false;
}

bool WorldManager::isMarkedForDelete(const Object *p_o) const {
  return isPendingDeletion(p_o);
}

bool WorldManager::isPendingDeletion(const Object *p_o) const {
  ObjectListIterator li(&deletions);
  int index = 0;
  for (li.first(); !li.isDone(); li.next(), index++)
    if (index >= deletions_done && li.currentObject() == p_o)
      return true;
  return false;
}

// Draws only what the index of visible objects finds in view, so a frame costs what is
// on screen however many objects the world holds. The objects found are checked again
// as they are drawn, since drawing one may move another.
void WorldManager::draw() {
  for (int altitude = MIN_ALTITUDE; altitude <= MAX_ALTITUDE; altitude++) {
    WalkBuffers::Lease visible(walk_buffers);
    scene_graph.findVisible(view, visible.list());
    ObjectListIterator li(&visible.list());
    for (li.first(); !li.isDone(); li.next()) {
      Object *p_o = li.currentObject();
      if (p_o->getAltitude() != altitude)
        continue;
      if (boxIntersectsBox(getWorldBox(p_o), view) || isViewObject(p_o))
        p_o->draw();
    }
  }
}

SceneGraph &WorldManager::getSceneGraph() {
  return scene_graph;
}

ObjectList WorldManager::objectsOfType(const std::string &type) const {
  return scene_graph.objectsOfType(type);
}

Box WorldManager::getBoundary() const {
  return boundary;
}

void WorldManager::setBoundary(Box new_boundary) {
  boundary = new_boundary;
  scene_graph.setSolidArea(boundary);
}

Box WorldManager::getView() const {
  return view;
}

void WorldManager::setView(Box new_view) {
  view = new_view;
}

Vector WorldManager::getViewSlack() const {
  return view_slack;
}

void WorldManager::setViewSlack(Vector new_view_slack) {
  if (!valueInRange(new_view_slack.getX(), 0, 1) || !valueInRange(new_view_slack.getY(), 0, 1))
    LogManager::getInstance().writeLog(
        "WorldManager::setViewSlack(): Warning! view slack units out of range [0-1]");
  view_slack = new_view_slack;
}

void WorldManager::setViewFollowing(Object *p_new_view_following) {
  p_view_following = p_new_view_following;
}

Object *WorldManager::getViewFollowing() const {
  return p_view_following;
}

} // namespace zn
