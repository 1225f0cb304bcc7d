// Connecting to a server: blocking (connect) and not (connectAsync, finished by
// genDataEvents through finishConnect).

#include <zintar/network/NetworkManager.h>

#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/network/EventNetwork.h>

namespace zn {
namespace {

// The net_connect_timeout setting in milliseconds.
int connectTimeoutMs() {
  const int timeout = Config::getInstance().getNetConnectTimeout();
  return timeout > 0 ? timeout : DEFAULT_CONNECT_TIMEOUT;
}

// Whether the socket can be written within timeout_ms (0: now); a connect under way
// is over then, one way or the other.
bool waitWritable(int fd, int timeout_ms) {
  pollfd entry{};
  entry.fd = fd;
  entry.events = POLLOUT;
  int result = 0;
  do
    result = poll(&entry, 1, timeout_ms);
  while (result < 0 && errno == EINTR);
  return result > 0;
}

// The error a connect ended with, 0 when it succeeded.
int socketError(int fd) {
  int code = 0;
  socklen_t size = sizeof(code);
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &size) < 0)
    return errno;
  return code;
}

} // namespace

int NetworkManager::connect(const std::string &host, const std::string &port) {
  const int fd = openSocket(host, port, true, "NetworkManager::connect()");
  if (fd < 0)
    return -1;
  LogManager::getInstance().writeLog(1, "NetworkManager::connect(): connected to %s port %s.",
                                     host.c_str(),
                                     port.empty() ? DEFAULT_PORT.c_str() : port.c_str());
  return addConnection(fd, CONNECT);
}

int NetworkManager::connectAsync(const std::string &host, const std::string &port) {
  const int fd = openSocket(host, port, false, "NetworkManager::connectAsync()");
  if (fd < 0)
    return -1;
  Connection connection;
  connection.fd = fd;
  connection.connect_deadline =
      platform::nowMicroseconds() + static_cast<long long>(connectTimeoutMs()) * 1000;
  sock_list.push_back(std::move(connection));
  LogManager::getInstance().writeLog(1, "NetworkManager::connectAsync(): connecting to %s port %s.",
                                     host.c_str(),
                                     port.empty() ? DEFAULT_PORT.c_str() : port.c_str());
  return getNumConnections() - 1;
}

// Looks the host up and starts a non-blocking connect; with `wait`, waits for it up
// to the net_connect_timeout setting. The socket, or -1 after the log lines.
int NetworkManager::openSocket(const std::string &host, const std::string &port, bool wait,
                               const char *caller) {
  LogManager &log = LogManager::getInstance();
  if (!isStarted()) {
    log.writeLog("%s not started!", getType().c_str());
    return -1;
  }
  if (getNumConnections() >= max_sockets) {
    log.writeLog("%s: Error! at the connection limit (%d).", caller, max_sockets);
    return -1;
  }
  const std::string service = port.empty() ? DEFAULT_PORT : port;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo *p_found = nullptr;
  const int looked_up = getaddrinfo(host.c_str(), service.c_str(), &hints, &p_found);
  if (looked_up != 0) {
    log.writeLog("%s: Error! cannot use host '%s' port '%s': %s", caller, host.c_str(),
                 service.c_str(), gai_strerror(looked_up));
    return -1;
  }
  int fd = -1;
  int code = 0;
  bool timed_out = false;
  for (addrinfo *p = p_found; p != nullptr && fd < 0; p = p->ai_next) {
    fd = socket(p->ai_family, p->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, p->ai_protocol);
    if (fd < 0) {
      code = errno;
      continue;
    }
    code = ::connect(fd, p->ai_addr, p->ai_addrlen) == 0 ? 0 : errno;
    if (code == EINPROGRESS && wait) {
      timed_out = !waitWritable(fd, connectTimeoutMs());
      code = timed_out ? ETIMEDOUT : socketError(fd);
    } else if (code == EINPROGRESS) {
      code = 0; // finished by genDataEvents
    }
    if (code != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(p_found);
  if (timed_out) {
    log.writeLog("%s: Error! %s port %s did not answer within %d ms (net_connect_timeout).", caller,
                 host.c_str(), service.c_str(), connectTimeoutMs());
    return -1;
  }
  if (fd < 0) {
    log.writeLog("%s: Error! connect() to %s port %s returned:", caller, host.c_str(),
                 service.c_str());
    reportSocketError(code);
  }
  return fd;
}

// Ends a connectAsync under way: 1 once connected (with its CONNECT event), 0 while it
// is still under way, -1 when it failed or timed out (closed with a CLOSE event).
int NetworkManager::finishConnect(int sock_index) {
  LogManager &log = LogManager::getInstance();
  Connection &connection = sock_list[sock_index];
  if (waitWritable(connection.fd, 0)) {
    const int code = socketError(connection.fd);
    if (code == 0) {
      connection.connect_deadline = -1;
      log.writeLog(1, "NetworkManager::genDataEvents(): connection %d connected.", sock_index);
      EventNetwork event(CONNECT);
      event.setSocketIndex(sock_index);
      event.setBytes(0);
      onEvent(&event);
      return 1;
    }
    log.writeLog("NetworkManager::genDataEvents(): Warning! connection %d could not connect:",
                 sock_index);
    reportSocketError(code);
  } else if (platform::nowMicroseconds() <= connection.connect_deadline) {
    return 0;
  } else {
    log.writeLog("NetworkManager::genDataEvents(): Warning! connection %d did not connect within "
                 "%d ms (net_connect_timeout). Closing it.",
                 sock_index, connectTimeoutMs());
  }
  close(sock_index);
  return -1;
}

} // namespace zn
