#pragma once

#include <string>

#include <zintar/core/Event.h>
#include <zintar/objects/Path.h>

namespace zn {

inline const std::string PATH_EVENT = "zn-path";

/// Status values of a path event.
inline constexpr int PATH_NOT_FOUND = 0;
inline constexpr int PATH_FOUND = 2;

/// The report of a finished path search, sent straight to the object that asked for it.
class EventPath : public Event {
private:
  int status;
  Path path;

public:
  EventPath();

  void setStatus(int new_status);
  int getStatus() const;

  /// Copies the way points and the index.
  void setPath(const Path &new_path);
  Path getPath() const;
};

} // namespace zn
