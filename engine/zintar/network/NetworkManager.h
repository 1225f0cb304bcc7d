#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <zintar/core/Manager.h>

namespace zn {

/// The port a server listens on and a client connects to when none is given.
inline const std::string DEFAULT_PORT = "9876";

/// The address a server listens on when no setting names another.
inline const std::string DEFAULT_NETWORK_ADDRESS = "127.0.0.1";

/// The largest message accepted, size field included. A larger size prefix is
/// refused and its connection closed: the stream cannot be trusted after it.
/// It is also the size of each connection's own receive buffer, so one message
/// of any accepted size always fits in it.
inline constexpr int MAX_MESSAGE_SIZE = 64 * 1024;

/// Size of the field that starts every message: a 32-bit signed integer in the
/// machine's byte order giving the message's whole length, the field included.
inline constexpr int MESSAGE_HEADER_SIZE = 4;

/// Default of the net_send_queue_limit setting (bytes): at least one message of the
/// largest size must fit. A value outside the range is taken as the default.
inline constexpr int DEFAULT_SEND_QUEUE_LIMIT = 1024 * 1024;
/// Smallest net_send_queue_limit accepted.
inline constexpr int MIN_SEND_QUEUE_LIMIT = MAX_MESSAGE_SIZE;
/// Largest net_send_queue_limit accepted.
inline constexpr int MAX_SEND_QUEUE_LIMIT = 1024 * 1024 * 1024;

/// Default of the net_connect_timeout setting (milliseconds): how long connect may
/// wait for the server, and how long a connectAsync may stay under way.
inline constexpr int DEFAULT_CONNECT_TIMEOUT = 5000;

/// Default of the net_message_timeout setting (milliseconds): how long an incoming
/// message may stay incomplete before its connection is dropped.
inline constexpr int DEFAULT_MESSAGE_TIMEOUT = 5000;
/// Smallest net_message_timeout accepted.
inline constexpr int MIN_MESSAGE_TIMEOUT = 1;
/// Largest net_message_timeout accepted.
inline constexpr int MAX_MESSAGE_TIMEOUT = 600000;

/// TCP service of the engine: a non-blocking listening socket, a table of
/// connections with an upper limit, and network events for new connections,
/// closed connections and complete length-prefixed messages.
///
/// Sending never waits: messages go into a queue per connection, and the queue
/// is written out with non-blocking writes whenever the socket takes more.
class NetworkManager : public Manager {
private:
  /// One connected socket and what is kept for it.
  struct Connection {
    int fd = -1;
    std::string outgoing;            ///< framed messages not yet taken by the socket
    std::size_t outgoing_start = 0;  ///< bytes at the front of outgoing already written
    long long partial_since = -1;    ///< when an incomplete message was first seen (us), or -1
    std::string incoming;            ///< bytes read off the socket, not yet taken by receive
    std::size_t incoming_start = 0;  ///< bytes at the front of incoming already taken
    bool peer_closed = false;        ///< the peer's end of file has been read
    int read_error = 0;              ///< error code of a failed read, or 0
    long long connect_deadline = -1; ///< while a connectAsync is under way: its deadline (us)
  };

  int sock;                          ///< listening socket, -1 when not a server
  std::vector<Connection> sock_list; ///< connections; the position is the sock_index
  int max_sockets;                   ///< most connections kept at once

  NetworkManager();
  bool isConnected(int sock_index) const;
  int addConnection(int fd, int label);
  int writeQueued(Connection &connection);
  int flushConnection(int sock_index, const char *caller);
  bool closeIfStalled(int sock_index, const char *caller);
  static void readWaiting(Connection &connection);
  int frontMessage(int sock_index, const char *caller);
  int finishConnect(int sock_index);
  int openSocket(const std::string &host, const std::string &port, bool wait, const char *caller);

public:
  /// The one network manager.
  static NetworkManager &getInstance();
  NetworkManager(const NetworkManager &) = delete;
  NetworkManager &operator=(const NetworkManager &) = delete;
  ~NetworkManager() override;

  /// Dispatches the network event and the keyboard, mouse and custom network events.
  bool isValid(std::string event_name) const override;

  /// Starts the socket layer: 0, or 1 on failure.
  int startUp() override;
  /// Closes every connection (each with its CLOSE event); the listening socket stays.
  void shutDown() override;

  /// Whether a listening socket is open.
  bool isServer() const;
  /// Connections open now.
  int getNumConnections() const;
  ///@{
  /// Most connections held at once (1 by default); further ones are refused.
  void setMaxSockets(int new_max_sockets);
  int getMaxSockets() const;
  ///@}

  /// Takes at most one live waiting connection: its index, -1 when none was
  /// taken, -2 on error. Waiting connections whose peer has already hung up
  /// without sending anything are closed on the way (up to 256 per call), so a
  /// storm of connect-and-close does not hold up the clients behind it.
  int accept();

  /// Bytes waiting on a connection, or -1: those read into its buffer and not
  /// yet received, and those still on the socket.
  int isData(int sock_index) const;

  /// First writes what the socket takes of the connection's send queue, then
  /// reads what is waiting on the socket into the connection's buffer (up to
  /// MAX_MESSAGE_SIZE bytes held) and looks for a complete message at its front: 1 when a DATA
  /// event was sent for one, 0 when nothing is complete (or the index is not usable), -1 when the
  /// connection failed or was closed for a size field that cannot frame a message (below its own
  /// four bytes or above MAX_MESSAGE_SIZE) or for a message left incomplete past the
  /// net_message_timeout setting.
  int genDataEvents(int sock_index);

  /// Writes what the sockets take at once of every send queue, for programs
  /// without a game loop (the loop's network pass does it through
  /// genDataEvents). A connection that fails is closed with its CLOSE event.
  /// Returns the bytes still queued on all connections.
  int flush();

  /// Bytes of a connection's send queue not yet taken by its socket, or -1.
  int getQueuedBytes(int sock_index) const;

  /// Closes one connection, sending CLOSE while its entry is still in the table.
  /// What the socket takes at once of its send queue goes out first; the rest
  /// is dropped with a warning.
  void close(int sock_index);

  /// Opens the listening socket on a port ("0" picks a free one) on the address
  /// of the `network_address` setting, or 127.0.0.1. 0, or -1 on failure.
  int setServer(const std::string &port = DEFAULT_PORT);
  /// The port the server listens on, or -1 when not a server.
  int getServerPort() const;
  /// Closes the listening socket; connections stay.
  void closeServer();

  /// Connects to a server and adds the connection with a CONNECT event: the
  /// new index, or -1 on failure, at the connection limit, or when the server has
  /// not answered within the net_connect_timeout setting. It waits for the
  /// server (and for a host name's look-up), so a game loop should use
  /// connectAsync.
  int connect(const std::string &host, const std::string &port = DEFAULT_PORT);

  /// Starts connecting to a server and returns at once: the index the connection
  /// holds from now on, or -1 when it failed at once or at the connection limit.
  /// The game loop's genDataEvents finishes it: a CONNECT event when the server
  /// took it, or, when it failed or passed net_connect_timeout, a warning and a
  /// CLOSE event that removes the entry. Messages sent meanwhile wait in its queue.
  /// A host name is looked up first, which waits; an address does not.
  int connectAsync(const std::string &host, const std::string &port = DEFAULT_PORT);

  /// Frames one message with its size and puts it in the connection's send
  /// queue, writing what the socket takes at once; never waits. The bytes
  /// queued (payload plus size field), or -1 when the connection is not there,
  /// the payload is too long, the connection failed, or the queue would pass
  /// the net_send_queue_limit setting: then the connection is closed with its
  /// CLOSE event and a warning.
  int send(int sock_index, const std::string &payload);

  /// Takes the first complete message of a connection (reading what waits on
  /// the socket into the connection's buffer first) into payload, the size field
  /// removed: the message's whole size, 0 when no complete message is waiting,
  /// -1 on error. A size field that cannot be a message, or a message left
  /// incomplete past the net_message_timeout setting, closes the connection (-1);
  /// so does a peer that has hung up with no complete message left (0).
  int receive(int sock_index, std::string &payload);
};

/// Writes the system's text for a socket error code to the log.
void reportSocketError(int code);

} // namespace zn
