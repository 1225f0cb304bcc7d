#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <zintar/core/Manager.h>
#include <zintar/core/Vector.h>
#include <zintar/objects/PathFind.h>

namespace zn {

class Object;

/// Runs the path searches a little at a time within the frame's budget and
/// reports each search that ends to its object with a path event ("zn-path").
/// The event goes straight to the object's eventHandler, with no registration; the
/// object takes the path in zn::Object::eventHandler, so an object that overrides
/// eventHandler must pass the events it does not handle on to it:
///
///     int Goblin::eventHandler(const zn::Event *p_e) {
///       if (p_e->getType() == zn::STEP_EVENT)
///         return step();
///       return zn::Object::eventHandler(p_e); // takes the path
///     }
///
/// An object that keeps a search after its report gets one warning in the log.
class PathManager : public Manager {
private:
  std::vector<PathFind *> path_finds; ///< running searches, not owned, in order of registration
  int min_cycle_time;                 ///< least milliseconds given to searching in a frame
  /// Changes whenever the world may have changed under the searches: at every
  /// cycle (the frame has run since) and after every report (handlers run).
  std::uint64_t world_generation;
  std::set<int> warned_object_ids; ///< objects already told they ignore their path events

  PathManager();
  int startSearch(Object *p_object, PathCell goal, Object *p_target);
  /// Gives the search at `index` one expansion and reports it if it ended.
  void stepSearch(std::size_t index);
  /// Tells, once per object, that it keeps a search it was told has ended.
  void warnPathKept(const Object &object);

public:
  /// The one path manager.
  static PathManager &getInstance();
  PathManager(const PathManager &) = delete;
  PathManager &operator=(const PathManager &) = delete;

  int startUp() override;
  void shutDown() override;

  /// Advances the searches for at most budget milliseconds (never less than
  /// the minimum cycle time), reporting those that end.
  void cycle(int budget);

  /// Advances the searches by `expansions` node expansions in all, in the same
  /// round-robin order as cycle(), reporting those that end. Used in place of cycle()
  /// when a run must repeat exactly, as a time budget never does.
  void cycleExpansions(int expansions);

  /// Registers a search (again and again if asked); its object should own it
  /// through Object::setPathFind. -1 for a null pointer.
  int addPathFind(PathFind *p_path_find);

  /// Removes every occurrence of the search; -1 for null or one not registered.
  int removePathFind(PathFind *p_path_find);

  ///@{
  /// Starts a search that takes the object to a position, or to another object.
  /// The start is the cell nearest the object's position, the goal the cell
  /// nearest the position (or the target's). Any search the object already had
  /// is dropped. The object keeps its speed while it waits, and follows the path
  /// once found at whatever speed it has, provided its eventHandler passes the path
  /// event on to zn::Object::eventHandler (see the class). 0, or -1 (null object, not
  /// started).
  int moveTo(Object *p_object, Vector where);
  int moveTo(Object *p_object, Object *p_target);
  ///@}

  /// Searches registered now.
  int getNumPathFinds() const;
  /// Milliseconds every cycle gets at least: a tenth of the frame time at start-up.
  int getMinCycleTime() const;

  /// The cell whose centre is nearest a world position.
  static PathCell toCell(Vector where);
};

} // namespace zn
