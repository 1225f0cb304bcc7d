#pragma once

#include <string>

#include <zintar/core/Event.h>

namespace zn {

/// Type of EventNetwork.
inline const std::string NETWORK_EVENT = "zn-network";
/// A name the network manager dispatches for game code that forwards keys received from
/// the other side; the engine itself does not send it.
inline const std::string KEYBOARD_NETWORK_EVENT = "zn-keyboard-network";
/// The same for mouse input received from the other side.
inline const std::string MOUSE_NETWORK_EVENT = "zn-mouse-network";
/// The same for a game's own messages.
inline const std::string CUSTOM_NETWORK_EVENT = "zn-custom-network";

/// What happened on the network.
enum NetworkEventLabel : int {
  UNDEFINED_NETWORK_LABEL = -1, ///< not set
  ACCEPT = 0,                   ///< a connection was accepted
  CONNECT = 1,                  ///< this side connected to a server
  CLOSE = 2,                    ///< a connection is being closed
  DATA = 3,                     ///< a complete message is waiting
};

/// Tells interested objects about connections that open or close and about
/// complete messages waiting on a connection.
class EventNetwork : public Event {
private:
  NetworkEventLabel label;
  int socket_index; ///< index of the connection concerned
  int bytes;        ///< message size for DATA, otherwise 0

public:
  /// An event with this label, socket index -1 and 0 bytes.
  explicit EventNetwork(NetworkEventLabel new_label = UNDEFINED_NETWORK_LABEL);

  /// A value outside -1 to 3 becomes UNDEFINED_NETWORK_LABEL, with a message.
  void setLabel(NetworkEventLabel new_label);
  /// What happened.
  NetworkEventLabel getLabel() const;

  ///@{
  /// Index of the connection concerned.
  void setSocketIndex(int new_socket_index);
  int getSocketIndex() const;
  ///@}

  ///@{
  /// The message size for DATA, otherwise 0.
  void setBytes(int new_bytes);
  int getBytes() const;
  ///@}
};

} // namespace zn
