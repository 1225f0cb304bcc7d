/*
 * Scaffolding for world tests. WorldEnv clears the shared journal and draw order, points the log
 * and config at a fresh temporary directory, restarts the log manager on that directory and starts
 * the world manager; it shuts the world down again on destruction. Recorder objects push every
 * event they receive into their own list and into the process-wide journal, and they append their
 * id to drawOrder when drawn. Tests can then check both the order and the content of events after
 * a world call. The journal and the draw order are function-local statics, so they persist across
 * tests until the next WorldEnv clears them.
 */
#include "support/WorldTestSupport.h"

#include <sstream>

#include "support/CoreTestSupport.h"
#include "support/TestPaths.h"
#include <zintar/core/EventCollision.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Animation.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/WorldManager.h>

namespace zn_test {

WorldEnv::WorldEnv() {
  // Both lists are statics shared by every test. Without clearing them here, events from an
  // earlier test would show up in the next one.
  journal().clear();
  drawOrder().clear();
  const std::string dir = useTempLogAndConfig();
  log_path = dir + "/test.log";
  zn::LogManager &log_manager = zn::LogManager::getInstance();
  if (log_manager.isStarted())
    log_manager.shutDown(); // reopen on this environment's own file
  log_manager.startUp();
  // Flush after every line so log() reads everything written so far, even while the manager is
  // running.
  log_manager.setFlush(true);
  zn::WorldManager::getInstance().startUp();
}

WorldEnv::~WorldEnv() {
  zn::WorldManager &world_manager = zn::WorldManager::getInstance();
  // Only shut down if the world is still started, so a test that shut it down itself is not shut
  // down twice.
  if (world_manager.isStarted())
    world_manager.shutDown();
}

std::string WorldEnv::log() const {
  return readFile(log_path);
}

// Counts matching lines, not occurrences: a line that holds the text twice counts once.
int WorldEnv::logCount(const std::string &text) const {
  int n = 0;
  std::istringstream in(log());
  std::string line;
  while (std::getline(in, line))
    if (line.find(text) != std::string::npos)
      n++;
  return n;
}

void WorldEnv::setBoxSize(zn::Object *p_o, int w, int h) {
  // The environment keeps the sprite in sprites. The raw pointer handed to the animation therefore
  // stays valid as long as the environment does.
  auto sprite = std::make_unique<zn::Sprite>(1);
  sprite->setWidth(w);
  sprite->setHeight(h);
  sprite->setLabel("box");
  zn::Animation animation;
  animation.setSprite(sprite.get());
  p_o->setAnimation(animation, true);
  sprites.push_back(std::move(sprite));
}

std::vector<Received> &journal() {
  static std::vector<Received> events;
  return events;
}

std::vector<int> &drawOrder() {
  static std::vector<int> order;
  return order;
}

Recorder::Recorder(zn::Vector pos, zn::Solidness solidness) {
  setPosition(pos);
  setSolidness(solidness);
}

int Recorder::eventHandler(const zn::Event *p_e) {
  Received r;
  r.receiver_id = getId();
  r.type = p_e->getType();
  // Only collision events fill the two objects and the position. For other events they stay null
  // and default.
  if (const auto *p_c = dynamic_cast<const zn::EventCollision *>(p_e)) {
    r.p_obj1 = p_c->getObject1();
    r.p_obj2 = p_c->getObject2();
    r.pos = p_c->getPosition();
  }
  received.push_back(r);
  journal().push_back(r);
  zn::Object::eventHandler(p_e); // path reports still reach the base
  return 1;
}

int Recorder::draw() {
  // Records the call and draws nothing, so drawing order can be tested without a window.
  drawOrder().push_back(getId());
  return 0;
}

int Recorder::count(const std::string &type) const {
  int n = 0;
  for (const Received &r : received)
    if (r.type == type)
      n++;
  return n;
}

std::vector<zn::Object *> toVector(const zn::ObjectList &list) {
  std::vector<zn::Object *> out;
  // Walks the list with its own iterator from first until done, which keeps the list's order.
  zn::ObjectListIterator li(&list);
  for (li.first(); !li.isDone(); li.next())
    out.push_back(li.currentObject());
  return out;
}

} // namespace zn_test
