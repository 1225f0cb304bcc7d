#pragma once

#include <string>

#include <zintar/core/Event.h>
#include <zintar/objects/Path.h>

namespace zn {

/// Type of EventPath.
inline const std::string PATH_EVENT = "zn-path";

/// Status of a path event: the search ended without reaching the goal.
inline constexpr int PATH_NOT_FOUND = 0;
/// Status of a path event: the path leads to the goal.
inline constexpr int PATH_FOUND = 2;

/// The report of a finished path search, sent straight to the object that asked for it.
class EventPath : public Event {
private:
  int status;
  Path path;

public:
  /// A report of PATH_NOT_FOUND with an empty path.
  EventPath();

  ///@{
  /// PATH_FOUND or PATH_NOT_FOUND.
  void setStatus(int new_status);
  int getStatus() const;
  ///@}

  ///@{
  /// The path found; setPath copies the way points and the index.
  void setPath(const Path &new_path);
  Path getPath() const;
  ///@}
};

} // namespace zn
