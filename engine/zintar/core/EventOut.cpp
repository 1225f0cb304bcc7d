/*
 * An event with no data beyond its type, OUT_EVENT.
 */
#include <zintar/core/EventOut.h>

namespace zn {

EventOut::EventOut() {
  setType(OUT_EVENT);
}

} // namespace zn
