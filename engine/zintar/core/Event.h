#pragma once

#include <string>

namespace zn {

/// The type of an event that was given none.
inline const std::string UNDEFINED_EVENT = "zn-undefined";

/// Base of every event: a type name that receivers test before downcasting.
class Event {
public:
  /// An event of type UNDEFINED_EVENT.
  Event();
  virtual ~Event();

  ///@{
  /// The event's type name, such as "zn-step".
  void setType(std::string new_type);
  std::string getType() const;
  ///@}

private:
  std::string event_type;
};

} // namespace zn
