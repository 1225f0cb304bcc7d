/*
 * Runs the registered searches in round-robin passes, giving each one expansion per visit, either
 * until a time budget runs out (cycle) or for a fixed number of expansions (cycleExpansions). A
 * search that ends, with or without a path, is reported to its object by an EventPath sent
 * straight to the object's eventHandler. A second report of the same search means the object kept
 * it, which brings one warning per object. world_generation is raised at each cycle and after each
 * report, and is handed to every step so that a search can skip rechecking its obstacles while
 * nothing could have moved. moveTo creates the search, gives it to the object through setPathFind
 * and registers only a raw pointer to it.
 */
#include <zintar/objects/PathManager.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <zintar/core/Clock.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/EventPath.h>
#include <zintar/objects/Object.h>

namespace zn {

PathManager::PathManager() : min_cycle_time(0), world_generation(0) {
  setType("PathManager");
}

PathManager &PathManager::getInstance() {
  static PathManager instance;
  return instance;
}

int PathManager::startUp() {
  if (isStarted()) {
    LogManager::getInstance().writeLog("PathManager::startup(): already started.");
    return 0;
  }
  // Integer division: a frame time of 33 gives a minimum of 3. It is read only here, so a later
  // change to the frame time leaves it as it was.
  min_cycle_time = GameManager::getInstance().getFrameTime() / 10;
  // Cleared so that a restarted manager warns each object again.
  warned_object_ids.clear();
  Manager::startUp();
  LogManager::getInstance().writeLog(5, "PathManager::startUp(): successfully started.");
  return 0;
}

void PathManager::shutDown() {
  Manager::shutDown();
  LogManager::getInstance().writeLog(5, "PathManager::shutDown(): successfully stopped.");
}

void PathManager::cycle(int budget) {
  if (path_finds.empty())
    return;
  // A budget of 0 with a minimum of 3 still gets 3 milliseconds.
  budget = std::max(budget, min_cycle_time);
  ++world_generation;
  Clock stopwatch;
  // split() is divided by 1000 so that it compares with budget, which is in milliseconds.
  auto elapsed = [&stopwatch]() { return static_cast<int>(stopwatch.split() / 1000); };

  // Each outer turn is one pass over all searches. The size is read again at every step because a
  // handler run by a report can remove searches from path_finds.
  while (!path_finds.empty() && elapsed() < budget) {
    for (std::size_t i = 0; i < path_finds.size(); ++i) {
      stepSearch(i);
      if (elapsed() > budget)
        break;
    }
  }
  if (elapsed() > budget)
    LogManager::getInstance().writeLog(5, "PathManager::cycle(): cycle time %d exceeded.", budget);
}

void PathManager::cycleExpansions(int expansions) {
  if (path_finds.empty())
    return;
  ++world_generation;
  // Each step uses one expansion, and every pass starts again at index 0. With 5 expansions and 2
  // searches, the order is 0,1,0,1,0, so search 0 gets 3 expansions and search 1 gets 2.
  while (!path_finds.empty() && expansions > 0) {
    for (std::size_t i = 0; i < path_finds.size() && expansions > 0; ++i, --expansions)
      stepSearch(i);
  }
}

void PathManager::stepSearch(std::size_t index) {
  PathFind *p_path_find = path_finds[index];
  const int status = p_path_find->cycleOnce(world_generation);
  // Any other status means the search wants more steps and is not reported yet.
  if (status == PATH_NOT_FOUND || status == PATH_FOUND) {
    EventPath event;
    event.setStatus(status);
    event.setPath(p_path_find->getPath());
    // A search reported a second time was kept by its object: its handler never passed
    // the event on to Object::eventHandler, so it will never follow the path.
    if (p_path_find->countReport() == 2)
      warnPathKept(*p_path_find->getObject());
    // Straight to the searching object; it usually releases the search here.
    p_path_find->getObject()->eventHandler(&event);
    // The handler may have moved, added or removed objects, so later steps must recheck their
    // obstacles.
    ++world_generation;
  }
}

void PathManager::warnPathKept(const Object &object) {
  // insert() gives false in .second when the id is already in the set, so each object is warned
  // only once.
  if (!warned_object_ids.insert(object.getId()).second)
    return;
  LogManager::getInstance().writeLog(
      "PathManager: Warning! Object %d (%s) keeps ignoring its path event, so it does not "
      "move along the path: its eventHandler must pass \"%s\" events on to "
      "zn::Object::eventHandler (end it with: return zn::Object::eventHandler(p_e);).",
      object.getId(), object.getType().c_str(), PATH_EVENT.c_str());
}

int PathManager::addPathFind(PathFind *p_path_find) {
  if (p_path_find == nullptr)
    return -1;
  // Duplicates are not rejected; a search added twice gets two steps per pass.
  path_finds.push_back(p_path_find);
  return 0;
}

int PathManager::removePathFind(PathFind *p_path_find) {
  if (p_path_find == nullptr)
    return -1;
  // remove() packs the entries to keep at the front. If new_end is still end(), nothing matched
  // and the search was not registered.
  const auto new_end = std::remove(path_finds.begin(), path_finds.end(), p_path_find);
  if (new_end == path_finds.end())
    return -1;
  path_finds.erase(new_end, path_finds.end());
  return 0;
}

namespace {

// The nearest whole cell, held within int's range (a far-off or broken position
// lands outside the world, where a search finds nothing).
int nearestCell(float coordinate) {
  // 1e9 lies well inside int's range. The negated comparison also sends NaN to the low end.
  const float limit = 1.0e9f;
  if (!(coordinate > -limit))
    return -static_cast<int>(limit);
  if (coordinate > limit)
    return static_cast<int>(limit);
  // Halves round up: 2.5 becomes 3 and -2.5 becomes -2.
  return static_cast<int>(std::floor(coordinate + 0.5f));
}

} // namespace

PathCell PathManager::toCell(Vector where) {
  return PathCell{nearestCell(where.getX()), nearestCell(where.getY())};
}

int PathManager::startSearch(Object *p_object, PathCell goal, Object *p_target) {
  if (!isStarted()) {
    LogManager::getInstance().writeLog("%s not started!", getType().c_str());
    return -1;
  }
  if (p_object == nullptr)
    return -1;
  // The object owns the search; one it had before is dropped and destroyed.
  auto search =
      std::make_unique<PathFind>(p_object, toCell(p_object->getPosition()), goal, p_target);
  // The raw pointer is taken before the move, because after the move the unique_ptr is empty.
  PathFind *p_search = search.get();
  p_object->setPathFind(std::move(search));
  return addPathFind(p_search);
}

int PathManager::moveTo(Object *p_object, Vector where) {
  return startSearch(p_object, toCell(where), nullptr);
}

int PathManager::moveTo(Object *p_object, Object *p_target) {
  if (p_target == nullptr)
    return -1;
  // The goal is the target's cell at this moment; the target is also passed on so the search can
  // end where the object meets it.
  return startSearch(p_object, toCell(p_target->getPosition()), p_target);
}

int PathManager::getNumPathFinds() const {
  return static_cast<int>(path_finds.size());
}

int PathManager::getMinCycleTime() const {
  return min_cycle_time;
}

} // namespace zn
