/*
 * Keeps one slot per event name, holding the objects registered for that name. Slots 0 to
 * event_count-1 are in use, in the order first registered, inside vectors sized to MAX_EVENTS up
 * front. registerInterest and unregisterInterest fill and close up slots, and onEvent finds the
 * event's slot and calls each active object's handler. Subclasses name their events through
 * isValid; startUp and shutDown only flip the started flag, warning at level 1 when it already
 * held that value.
 */
#include <zintar/core/Manager.h>

#include <zintar/core/Event.h>
#include <zintar/core/LogManager.h>
#include <zintar/objects/Object.h>
#include <zintar/world/ObjectList.h>
#include <zintar/world/ObjectListIterator.h>

namespace zn {

Manager::Manager()
    : type("Manager"), event_count(0), event_name(MAX_EVENTS), obj_list(MAX_EVENTS),
      is_started(false) {}

Manager::~Manager() {
  is_started = false;
}

bool Manager::isValid(std::string) const {
  return false;
}

// A manager that was already started still returns 0 after the warning.
int Manager::startUp() {
  if (is_started)
    LogManager::getInstance().writeLog(1, "Manager::startUp(): Warning! %s already started.",
                                       type.c_str());
  is_started = true;
  return 0;
}

void Manager::shutDown() {
  if (!is_started)
    LogManager::getInstance().writeLog(1, "Manager::shutDown(): Warning! %s not started.",
                                       type.c_str());
  is_started = false;
}

std::string Manager::getType() const {
  return type;
}

void Manager::setType(std::string new_type) {
  type = std::move(new_type);
}

bool Manager::isStarted() const {
  return is_started;
}

int Manager::registerInterest(Object *p_o, std::string name) {
  // The base isValid refuses every name, so only subclasses that override it accept registrations.
  if (!isValid(name)) {
    LogManager::getInstance().writeLog(
        "Manager(%s)::registerInterest(): Event '%s' not valid for this Manager", type.c_str(),
        name.c_str());
    return -1;
  }
  for (int i = 0; i < event_count; i++)
    if (event_name[i] == name)
      return obj_list[i].insert(p_o);
  if (event_count >= MAX_EVENTS)
    return -1;
  event_name[event_count] = name;
  obj_list[event_count].clear();
  // A failed insert leaves event_count unchanged, so the slot stays free.
  if (obj_list[event_count].insert(p_o) != 0)
    return -1;
  event_count++;
  return 0;
}

int Manager::unregisterInterest(Object *p_o, std::string name) {
  int slot = 0;
  while (slot < event_count && event_name[slot] != name)
    slot++;
  if (slot == event_count)
    return -1;
  if (obj_list[slot].remove(p_o) != 0)
    return -1;
  // Example: with slots a, b, c and b emptied, c moves into slot 1, slot 2 is cleared, and
  // event_count drops from 3 to 2.
  if (obj_list[slot].isEmpty()) {
    // Close up the slots so the ones in use stay contiguous and in order.
    // Swapping names and filling lists in place reuses their storage: nothing is allocated.
    for (int j = slot; j < event_count - 1; j++) {
      event_name[j].swap(event_name[j + 1]);
      obj_list[j].assign(obj_list[j + 1]);
    }
    event_count--;
    event_name[event_count].clear();
    obj_list[event_count].clear();
  }
  return 0;
}

int Manager::onEvent(const Event *p_event) const {
  if (p_event == nullptr)
    return 0;
  const std::string name = p_event->getType();
  if (name == UNDEFINED_EVENT) {
    LogManager::getInstance().writeLog(
        1, "Manager(%s)::onEvent(): Warning! Event type %s is undefined.", type.c_str(),
        name.c_str());
    return 0;
  }
  if (!isValid(name)) {
    LogManager::getInstance().writeLog(1, "Manager(%s)::onEvent(): Error! Event type %s not valid.",
                                       type.c_str(), name.c_str());
    return 0;
  }
  int count = 0;
  for (int i = 0; i < event_count; i++) {
    if (event_name[i] != name)
      continue;
    // Walk a copy: handlers may register, unregister or deactivate objects.
    WalkBuffers::Lease recipients(walk_buffers, obj_list[i]);
    ObjectListIterator li(&recipients.list());
    for (li.first(); !li.isDone(); li.next()) {
      Object *p_o = li.currentObject();
      // Inactive objects stay registered but are skipped and not counted.
      if (!p_o->isActive())
        continue;
      p_o->eventHandler(p_event);
      count++;
    }
  }
  return count;
}

int Manager::getEventCount() const {
  return event_count;
}

std::string Manager::getEventName(int slot) const {
  if (slot < 0 || slot >= event_count)
    return "";
  return event_name[slot];
}

ObjectList Manager::getInterestList(int slot) const {
  if (slot < 0 || slot >= event_count)
    return ObjectList();
  // Returned by value, so the caller gets a copy and cannot change the slot through it.
  return obj_list[slot];
}

} // namespace zn
