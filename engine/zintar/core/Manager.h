#pragma once

#include <string>
#include <vector>

#include <zintar/world/WalkBuffers.h>

namespace zn {

class Event;
class Object;
class ObjectList;

/// Most event types one manager dispatches.
constexpr int MAX_EVENTS = 100;

/// Base of every manager: a type name, a started flag and, per dispatched event
/// type, the list of objects that want events of that type.
class Manager {
public:
  /// A stopped manager of type "Manager" with no interests.
  Manager();
  virtual ~Manager();

  /// Whether this manager dispatches events of this name. None by default.
  virtual bool isValid(std::string event_name) const;

  /// Marks the manager started; 0 on success.
  virtual int startUp();

  /// Marks the manager stopped.
  virtual void shutDown();

  ///@{
  /// The manager's name, such as "WorldManager".
  std::string getType() const;
  void setType(std::string new_type);
  ///@}
  /// Whether startUp succeeded and shutDown has not run since.
  bool isStarted() const;

  /// Adds the object to the list for event_name: 0, or -1 when the name is not
  /// dispatched here, there is no free slot or the list cannot grow.
  int registerInterest(Object *p_o, std::string event_name);

  /// Removes one entry of the object for event_name: 0, or -1 when absent.
  int unregisterInterest(Object *p_o, std::string event_name);

  /// Sends the event to every active object registered for its type; returns
  /// how many were sent it.
  int onEvent(const Event *p_event) const;

  /// Number of interest slots in use (for inspection).
  int getEventCount() const;
  /// The event name of a slot, or "" out of range.
  std::string getEventName(int slot) const;
  /// The objects registered in a slot; an empty list out of range.
  ObjectList getInterestList(int slot) const;

private:
  Manager(const Manager &) = delete;
  Manager &operator=(const Manager &) = delete;

  std::string type;
  int event_count;
  std::vector<std::string> event_name;
  std::vector<ObjectList> obj_list;
  bool is_started;
  /// The copies of interest lists that onEvent walks, reused from event to event.
  mutable WalkBuffers walk_buffers;
};

} // namespace zn
