/*
 * Implements the network event. The constructor tags the event with NETWORK_EVENT and passes its
 * label through setLabel, so a bad label is caught from the start. The socket index and byte count
 * are stored as given.
 */
#include <zintar/network/EventNetwork.h>

#include <zintar/core/LogManager.h>

namespace zn {

EventNetwork::EventNetwork(NetworkEventLabel new_label)
    : label(UNDEFINED_NETWORK_LABEL), socket_index(-1), bytes(0) {
  setType(NETWORK_EVENT);
  setLabel(new_label);
}

void EventNetwork::setLabel(NetworkEventLabel new_label) {
  const int value = static_cast<int>(new_label);
  // A cast value such as 7 fails this test and is stored as UNDEFINED_NETWORK_LABEL.
  if (value < UNDEFINED_NETWORK_LABEL || value > DATA) {
    LogManager::getInstance().writeLog("EventNetwork::setLabel(): Undefined type (%d).", value);
    label = UNDEFINED_NETWORK_LABEL;
    return;
  }
  label = new_label;
}

NetworkEventLabel EventNetwork::getLabel() const {
  return label;
}

void EventNetwork::setSocketIndex(int new_socket_index) {
  socket_index = new_socket_index;
}

int EventNetwork::getSocketIndex() const {
  return socket_index;
}

void EventNetwork::setBytes(int new_bytes) {
  bytes = new_bytes;
}

int EventNetwork::getBytes() const {
  return bytes;
}

} // namespace zn
