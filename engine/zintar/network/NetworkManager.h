#pragma once

#include <string>
#include <vector>

#include <zintar/core/Manager.h>

namespace zn {

inline const std::string DEFAULT_PORT = "9876";

// The address a server listens on when no setting names another.
inline const std::string DEFAULT_NETWORK_ADDRESS = "127.0.0.1";

// The largest message accepted, size field included. A larger size prefix is
// refused and its connection closed: the stream cannot be trusted after it.
// A message is only seen whole once all of it waits in the connection's receive
// buffer, so the limit stays well below the system's default buffer size.
inline constexpr int MAX_MESSAGE_SIZE = 64 * 1024;

// Size of the field that starts every message: a 32-bit signed integer in the
// machine's byte order giving the message's whole length, the field included.
inline constexpr int MESSAGE_HEADER_SIZE = 4;

// TCP service of the engine: a non-blocking listening socket, a table of
// connections with an upper limit, and network events for new connections,
// closed connections and complete length-prefixed messages.
class NetworkManager : public Manager {
private:
  int sock;                   // listening socket, -1 when not a server
  std::vector<int> sock_list; // connected sockets; the position is the sock_index
  int max_sockets;            // most connections kept at once

  NetworkManager();
  bool isConnected(int sock_index) const;
  int sendAll(int fd, const char *data, int count);
  int addConnection(int fd, int label);

public:
  static NetworkManager &getInstance();
  NetworkManager(const NetworkManager &) = delete;
  NetworkManager &operator=(const NetworkManager &) = delete;
  ~NetworkManager() override;

  bool isValid(std::string event_name) const override;

  // Starts the socket layer: 0, or 1 on failure.
  int startUp() override;
  // Closes every connection (each with its CLOSE event); the listening socket stays.
  void shutDown() override;

  bool isServer() const;
  int getNumConnections() const;
  void setMaxSockets(int new_max_sockets);
  int getMaxSockets() const;

  // Takes at most one waiting connection: its index, -1 when none was taken,
  // -2 on error.
  int accept();

  // Bytes waiting on a connection, or -1.
  int isData(int sock_index) const;

  // 1 when a DATA event was sent for a complete message, 0 when nothing is
  // complete (or the index is not usable), -1 on a receive error or a refused size.
  int genDataEvents(int sock_index);

  // Closes one connection, sending CLOSE while its entry is still in the table.
  void close(int sock_index);

  // Opens the listening socket on a port ("0" picks a free one) on the address
  // of the `network_address` setting, or 127.0.0.1. 0, or -1 on failure.
  int setServer(const std::string &port = DEFAULT_PORT);
  // The port the server listens on, or -1 when not a server.
  int getServerPort() const;
  // Closes the listening socket; connections stay.
  void closeServer();

  // Connects to a server and adds the connection with a CONNECT event: the
  // new index, or -1 on failure or at the connection limit.
  int connect(const std::string &host, const std::string &port = DEFAULT_PORT);

  // Sends one message framed with its size: the bytes sent, or -1.
  int send(int sock_index, const std::string &payload);

  // Reads one complete message off a connection into payload (the size field
  // removed): the message's whole size, 0 when no complete message is waiting,
  // -1 on error. A size field that cannot be a message closes the connection.
  int receive(int sock_index, std::string &payload);
};

// Writes the system's text for a socket error code to the log.
void reportSocketError(int code);

} // namespace zn
