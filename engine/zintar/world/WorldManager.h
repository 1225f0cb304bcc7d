#pragma once

#include <string>
#include <unordered_set>

#include <zintar/core/Box.h>
#include <zintar/core/Manager.h>
#include <zintar/core/Vector.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/SceneGraph.h>
#include <zintar/world/WalkBuffers.h>

namespace zn {

class Object;

/// Owns the world: the scene graph of every object, the objects waiting to be
/// deleted, the boundary, the view and the object the view follows. Dispatches
/// every game-defined event.
class WorldManager : public Manager {
public:
  /// The one world manager.
  static WorldManager &getInstance();
  ~WorldManager() override;

  int startUp() override;
  /// Deletes every remaining object, inactive ones included.
  void shutDown() override;
  /// Deletes every object now, inactive ones and those made by destructors on the
  /// way included, and forgets the marked ones; the world stays started, with its
  /// boundary and view. For programs that start over in a running engine (a new
  /// level, a test or fuzz case). Not to be called from within update() or draw().
  void deleteAllObjects();
  /// Every name but the keyboard, mouse, step, out and collision events.
  bool isValid(std::string event_name) const override;

  /// Adds the object to the scene graph; -1 before start-up.
  int insertObject(Object *p_o);
  /// Takes the object out of the scene graph.
  int removeObject(Object *p_o);
  /// The object is deleted at the end of this frame's update; marking twice is harmless.
  int markForDelete(Object *p_o);
  /// True while the object is marked and waits for the deletion at the end of this update.
  bool isMarkedForDelete(const Object *p_o) const;

  /// The solid objects other than p_o whose boxes overlap p_o's box placed at where, in
  /// the order of the scene graph's solid list (found through its spatial index).
  ObjectList getCollisions(const Object *p_o, Vector where) const;
  /// Moves the object with collision handling: 0 when moved, -1 when refused.
  int moveObject(Object *p_o, Vector where);

  /// Moves every active object, follows paths, accelerates, then deletes what was marked.
  void update();
  /// Draws the visible objects layer by layer, altitude 0 first.
  void draw();

  /// The world's index of its objects.
  SceneGraph &getSceneGraph();
  /// The active objects of one type (an index the scene graph keeps anyway).
  ObjectList objectsOfType(const std::string &type) const;

  ///@{
  /// The world's extent in cells; objects leaving it get a "zn-out" event.
  Box getBoundary() const;
  void setBoundary(Box new_boundary);
  ///@}
  ///@{
  /// The part of the world shown in the window, in cells.
  Box getView() const;
  void setView(Box new_view);
  ///@}
  ///@{
  /// The region around the view's centre in which a followed object moves without
  /// moving the view: fractions 0..1 of the view; out-of-range values warn but are kept.
  Vector getViewSlack() const;
  void setViewSlack(Vector new_view_slack);
  ///@}
  /// Centres the view on a point, kept inside the boundary.
  void setViewPosition(Vector view_pos);
  /// The object the view keeps within its slack region from its next move on;
  /// null stops following. A deleted object stops being followed.
  void setViewFollowing(Object *p_new_view_following);
  /// The object the view follows, or null.
  Object *getViewFollowing() const;

private:
  WorldManager();
  WorldManager(const WorldManager &) = delete;
  WorldManager &operator=(const WorldManager &) = delete;

  void deleteMarked();
  /// In deletions and not yet deleted by the running pass.
  bool isPendingDeletion(const Object *p_o) const;
  void deleteAllForShutDown();
  /// Deletes each object of the list that is still in the world when its turn comes (a
  /// destructor that ran earlier may have taken it with it); linear in the list's length.
  void deleteThoseStillInWorld(ObjectList objects);
  void abandonLateObjects();
  void followWithView(const Object *p_o);
  /// getCollisions into a list the caller provides.
  void findCollisions(const Object *p_o, Vector where, ObjectList &out) const;

  SceneGraph scene_graph;
  ObjectList deletions;
  Object *p_view_following;
  Box boundary;
  Box view;
  Vector view_slack;
  /// Entries of deletions already deleted by the running deletion pass.
  int deletions_done;
  bool deleting;
  /// Live objects made by destructors during the running deletion pass.
  ObjectList born_in_pass;
  bool shutting_down;
  /// Objects made while the world shuts down; deleted before shut-down ends.
  ObjectList late_objects;
  /// While deleteThoseStillInWorld runs: the objects removed from the world since it began.
  bool walking;
  std::unordered_set<const Object *> removed_in_walk;
  /// The copies that update and draw walk and the collision lists of moveObject, reused
  /// from frame to frame; moves started by event handlers borrow buffers of their own.
  WalkBuffers walk_buffers;
};

} // namespace zn
