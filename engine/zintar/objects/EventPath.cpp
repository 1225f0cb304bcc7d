/*
 * Carries the outcome of a path search as an event of type PATH_EVENT: a status, PATH_NOT_FOUND
 * until set, and a copy of the path.
 */
#include <zintar/objects/EventPath.h>

namespace zn {

EventPath::EventPath() : status(PATH_NOT_FOUND) {
  setType(PATH_EVENT);
}

void EventPath::setStatus(int new_status) {
  status = new_status;
}

int EventPath::getStatus() const {
  return status;
}

void EventPath::setPath(const Path &new_path) {
  path = new_path;
}

Path EventPath::getPath() const {
  return path;
}

} // namespace zn
