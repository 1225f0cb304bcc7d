#pragma once

#include <string>

namespace zn {

inline const std::string UNDEFINED_EVENT = "zn-undefined";

/// Base of every event: a type name that receivers test before downcasting.
class Event {
public:
  Event();
  virtual ~Event();

  void setType(std::string new_type);
  std::string getType() const;

private:
  std::string event_type;
};

} // namespace zn
