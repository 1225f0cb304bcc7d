#include <zintar/network/NetworkManager.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Match.h>
#include <zintar/network/EventNetwork.h>

namespace zn {

namespace {

// How long a send may wait for room in the connection's buffer before it gives up.
constexpr int SEND_WAIT_MS = 2000;

// The system's text for an error code, or null when it has none.
const char *socketErrorText(int code) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  return strerrordesc_np(code);
#else
  static char buffer[256];
  const int result = strerror_r(code, buffer, sizeof(buffer));
  return result == 0 ? buffer : nullptr;
#endif
}

// True when the peer has closed its side or the connection has failed, so bytes
// still missing from a message can never arrive.
bool peerHasHungUp(int fd) {
  pollfd entry{};
  entry.fd = fd;
  entry.events = POLLIN | POLLRDHUP;
  if (poll(&entry, 1, 0) <= 0)
    return false;
  return (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

int bytesWaiting(int fd, int &count) {
  count = 0;
  return ioctl(fd, FIONREAD, &count);
}

// Reads the size field at the front of the stream without consuming it: 1 when
// read, 0 when fewer than its four bytes are there, -1 on error.
int peekSize(int fd, std::int32_t &size) {
  const ssize_t got = recv(fd, &size, sizeof(size), MSG_PEEK | MSG_DONTWAIT);
  if (got < 0)
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
  return got == static_cast<ssize_t>(sizeof(size)) ? 1 : 0;
}

// The `network_address` setting of the configuration, or the loopback address.
std::string configuredAddress() {
  const std::string text = Config::getInstance().getConfigText();
  if (text.empty())
    return DEFAULT_NETWORK_ADDRESS;
  match(text, "");
  const std::string address = match("", "network_address");
  return address.empty() ? DEFAULT_NETWORK_ADDRESS : address;
}

} // namespace

void reportSocketError(int code) {
  const char *text = socketErrorText(code);
  if (text == nullptr)
    return;
  std::string line(text);
  const std::string::size_type cut = line.find_first_of("\r\n");
  if (cut != std::string::npos)
    line.erase(cut);
  LogManager::getInstance().writeLog("\t%d - %s", code, line.c_str());
}

NetworkManager::NetworkManager() : sock(-1), max_sockets(1) {
  setType("NetworkManager");
}

NetworkManager::~NetworkManager() {
  // No events here: at program exit the objects may already be gone.
  for (int fd : sock_list)
    if (fd > 0)
      ::close(fd);
  sock_list.clear();
  if (sock != -1)
    ::close(sock);
}

NetworkManager &NetworkManager::getInstance() {
  static NetworkManager instance;
  return instance;
}

bool NetworkManager::isValid(std::string event_name) const {
  if (event_name == NETWORK_EVENT || event_name == KEYBOARD_NETWORK_EVENT ||
      event_name == MOUSE_NETWORK_EVENT || event_name == CUSTOM_NETWORK_EVENT)
    return true;
  LogManager::getInstance().writeLog(
      "NetworkManager::isValid(): Error! NetworkManager does not handle %s.", event_name.c_str());
  return false;
}

int NetworkManager::startUp() {
  // POSIX sockets need no library start-up; sends use MSG_NOSIGNAL so a closed
  // peer gives an error instead of a signal.
  Manager::startUp();
  LogManager::getInstance().writeLog(5, "NetworkManager::startUp(): successfully started.");
  return 0;
}

void NetworkManager::shutDown() {
  while (!sock_list.empty())
    close(0);
  Manager::shutDown();
  LogManager::getInstance().writeLog(5, "NetworkManager::shutDown(): successfully stopped.");
}

bool NetworkManager::isServer() const {
  return sock != -1;
}

int NetworkManager::getNumConnections() const {
  return static_cast<int>(sock_list.size());
}

void NetworkManager::setMaxSockets(int new_max_sockets) {
  max_sockets = new_max_sockets;
}

int NetworkManager::getMaxSockets() const {
  return max_sockets;
}

bool NetworkManager::isConnected(int sock_index) const {
  return sock_index >= 0 && sock_index < getNumConnections() && sock_list[sock_index] > 0;
}

int NetworkManager::addConnection(int fd, int label) {
  sock_list.push_back(fd);
  const int index = getNumConnections() - 1;
  EventNetwork event(static_cast<NetworkEventLabel>(label));
  event.setSocketIndex(index);
  event.setBytes(0);
  onEvent(&event);
  return index;
}

int NetworkManager::accept() {
  LogManager &log = LogManager::getInstance();
  if (sock == -1) {
    log.writeLog("NetworkManager::accept(): Error! Not setup as server.");
    return -2;
  }
  sockaddr_in peer{};
  socklen_t peer_size = sizeof(peer);
  const int fd = ::accept4(sock, reinterpret_cast<sockaddr *>(&peer), &peer_size, SOCK_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    if (code == EAGAIN || code == EWOULDBLOCK) {
      log.writeLog(15, "NetworkManager::accept(): No new connection. Not blocking.");
      return -1;
    }
    log.writeLog("NetworkManager::accept(): Error! accept() returned:");
    reportSocketError(code);
    return -2;
  }
  if (getNumConnections() >= max_sockets) {
    log.writeLog(1, "NetworkManager::accept(): Warning! accept() connection, but at limit (%d).",
                 max_sockets);
    log.writeLog(1, "\tUse NM.setMaxSockets() to change.");
    ::close(fd);
    return -1;
  }
  log.writeLog(1, "NetworkManager::accept(): New connection.");
  return addConnection(fd, ACCEPT);
}

int NetworkManager::isData(int sock_index) const {
  LogManager &log = LogManager::getInstance();
  if (!isConnected(sock_index)) {
    log.writeLog("NetworkManager::isData(): Error! Sock index %d not connected.", sock_index);
    return -1;
  }
  int count = 0;
  if (bytesWaiting(sock_list[sock_index], count) < 0) {
    const int code = errno;
    log.writeLog("NetworkManager::isData(): Error! ioctl()/ioctlsocket() returned:");
    reportSocketError(code);
    return -1;
  }
  return count;
}

int NetworkManager::genDataEvents(int sock_index) {
  if (!isConnected(sock_index))
    return 0;
  LogManager &log = LogManager::getInstance();
  const int fd = sock_list[sock_index];

  int waiting = 0;
  bool count_known = true;
  if (bytesWaiting(fd, waiting) < 0) {
    const int code = errno;
    log.writeLog("NetworkManager::isData(): Error! ioctl()/ioctlsocket() returned:");
    reportSocketError(code);
    count_known = false; // let the peek below find out what is wrong
  }
  if (count_known && waiting < MESSAGE_HEADER_SIZE) {
    if (peerHasHungUp(fd)) {
      // The rest of the message can never arrive; free the slot.
      log.writeLog(1, "NetworkManager::genDataEvents(): connection %d closed by peer.", sock_index);
      close(sock_index);
    }
    return 0;
  }

  std::int32_t size = 0;
  const int peeked = peekSize(fd, size);
  if (peeked < 0) {
    const int code = errno;
    log.writeLog("NetworkManager::genDataEvents(): Error! recv() returned:");
    reportSocketError(code);
    return -1;
  }
  if (peeked == 0)
    return 0;

  if (size > MAX_MESSAGE_SIZE) {
    // Never wait for (or let a receiver allocate) what a size field claims
    // beyond the limit; the stream cannot be read past it, so drop the peer.
    log.writeLog("NetworkManager::genDataEvents(): Error! message size %d on connection %d "
                 "above the limit of %d bytes. Closing it.",
                 static_cast<int>(size), sock_index, MAX_MESSAGE_SIZE);
    close(sock_index);
    return -1;
  }

  const int available = isData(sock_index);
  if (available < size) {
    if (peerHasHungUp(fd)) {
      log.writeLog(1, "NetworkManager::genDataEvents(): connection %d closed by peer mid-message.",
                   sock_index);
      close(sock_index);
    }
    return 0;
  }

  log.writeLog(15, "NetworkManager::genDataEvents(): have full message (%d bytes).",
               static_cast<int>(size));
  EventNetwork event(DATA);
  event.setBytes(size);
  event.setSocketIndex(sock_index);
  onEvent(&event);
  return 1;
}

void NetworkManager::close(int sock_index) {
  LogManager &log = LogManager::getInstance();
  if (sock_index < 0 || sock_index >= getNumConnections()) {
    log.writeLog("NetworkManager::close(): sock_index (%d) out of range.", sock_index);
    return;
  }
  if (::close(sock_list[sock_index]) < 0) {
    const int code = errno;
    log.writeLog("NetworkManager::close(): Error! close() returned:");
    reportSocketError(code);
  }
  EventNetwork event(CLOSE);
  event.setSocketIndex(sock_index);
  event.setBytes(0);
  onEvent(&event);
  sock_list.erase(sock_list.begin() + sock_index);
}

int NetworkManager::setServer(const std::string &port) {
  LogManager &log = LogManager::getInstance();
  if (!isStarted()) {
    log.writeLog("%s not started!", getType().c_str());
    return -1;
  }
  if (sock != -1) {
    log.writeLog("NetworkManager::setServer(): Error! Already set up as server.");
    return -1;
  }
  const std::string address = configuredAddress();
  const std::string service = port.empty() ? DEFAULT_PORT : port;

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo *p_found = nullptr;
  const int looked_up = getaddrinfo(address.c_str(), service.c_str(), &hints, &p_found);
  if (looked_up != 0) {
    log.writeLog("NetworkManager::setServer(): Error! cannot use address '%s' port '%s': %s",
                 address.c_str(), service.c_str(), gai_strerror(looked_up));
    return -1;
  }
  const int fd = socket(p_found->ai_family, p_found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    const int code = errno;
    freeaddrinfo(p_found);
    log.writeLog("NetworkManager::setServer(): Error! socket() returned:");
    reportSocketError(code);
    return -1;
  }
  const int reuse = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
  const bool bound = bind(fd, p_found->ai_addr, p_found->ai_addrlen) == 0;
  const int bind_code = errno;
  freeaddrinfo(p_found);
  if (!bound) {
    ::close(fd);
    log.writeLog("NetworkManager::setServer(): Error! bind() to %s port %s returned:",
                 address.c_str(), service.c_str());
    reportSocketError(bind_code);
    return -1;
  }
  if (listen(fd, SOMAXCONN) < 0) {
    const int code = errno;
    ::close(fd);
    log.writeLog("NetworkManager::setServer(): Error! listen() returned:");
    reportSocketError(code);
    return -1;
  }
  sock = fd;
  log.writeLog(1, "NetworkManager::setServer(): listening on %s port %d.", address.c_str(),
               getServerPort());
  return 0;
}

int NetworkManager::getServerPort() const {
  if (sock == -1)
    return -1;
  sockaddr_in local{};
  socklen_t local_size = sizeof(local);
  if (getsockname(sock, reinterpret_cast<sockaddr *>(&local), &local_size) < 0)
    return -1;
  return ntohs(local.sin_port);
}

void NetworkManager::closeServer() {
  if (sock == -1)
    return;
  ::close(sock);
  sock = -1;
}

int NetworkManager::connect(const std::string &host, const std::string &port) {
  LogManager &log = LogManager::getInstance();
  if (!isStarted()) {
    log.writeLog("%s not started!", getType().c_str());
    return -1;
  }
  if (getNumConnections() >= max_sockets) {
    log.writeLog("NetworkManager::connect(): Error! at the connection limit (%d).", max_sockets);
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
    log.writeLog("NetworkManager::connect(): Error! cannot use host '%s' port '%s': %s",
                 host.c_str(), service.c_str(), gai_strerror(looked_up));
    return -1;
  }
  int fd = -1;
  int code = 0;
  for (addrinfo *p = p_found; p != nullptr; p = p->ai_next) {
    fd = socket(p->ai_family, p->ai_socktype | SOCK_CLOEXEC, p->ai_protocol);
    if (fd < 0) {
      code = errno;
      continue;
    }
    if (::connect(fd, p->ai_addr, p->ai_addrlen) == 0)
      break;
    code = errno;
    ::close(fd);
    fd = -1;
  }
  freeaddrinfo(p_found);
  if (fd < 0) {
    log.writeLog("NetworkManager::connect(): Error! connect() to %s port %s returned:",
                 host.c_str(), service.c_str());
    reportSocketError(code);
    return -1;
  }
  log.writeLog(1, "NetworkManager::connect(): connected to %s port %s.", host.c_str(),
               service.c_str());
  return addConnection(fd, CONNECT);
}

int NetworkManager::sendAll(int fd, const char *data, int count) {
  int sent = 0;
  while (sent < count) {
    const ssize_t result = ::send(fd, data + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (result > 0) {
      sent += static_cast<int>(result);
      continue;
    }
    if (result < 0 && errno == EINTR)
      continue;
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd entry{};
      entry.fd = fd;
      entry.events = POLLOUT;
      if (poll(&entry, 1, SEND_WAIT_MS) > 0)
        continue;
      errno = ETIMEDOUT;
    }
    return sent > 0 ? -sent - 1 : -1; // how much went out before the failure
  }
  return sent;
}

int NetworkManager::send(int sock_index, const std::string &payload) {
  LogManager &log = LogManager::getInstance();
  if (!isConnected(sock_index)) {
    log.writeLog("NetworkManager::send(): Error! Sock index %d not connected.", sock_index);
    return -1;
  }
  if (payload.size() > static_cast<std::size_t>(MAX_MESSAGE_SIZE - MESSAGE_HEADER_SIZE)) {
    log.writeLog("NetworkManager::send(): Error! message of %zu bytes above the limit of %d.",
                 payload.size(), MAX_MESSAGE_SIZE - MESSAGE_HEADER_SIZE);
    return -1;
  }
  const std::int32_t size = static_cast<std::int32_t>(payload.size()) + MESSAGE_HEADER_SIZE;
  std::string frame(MESSAGE_HEADER_SIZE, '\0');
  std::memcpy(&frame[0], &size, sizeof(size));
  frame += payload;

  const int result = sendAll(sock_list[sock_index], frame.data(), size);
  if (result == size)
    return size;
  const int code = errno;
  log.writeLog("NetworkManager::send(): Error! send() returned:");
  reportSocketError(code);
  if (result < -1) {
    // Part of the frame went out: the peer would read the rest of the stream
    // out of step, so the connection cannot be used any more.
    close(sock_index);
  }
  return -1;
}

int NetworkManager::receive(int sock_index, std::string &payload) {
  LogManager &log = LogManager::getInstance();
  payload.clear();
  if (!isConnected(sock_index)) {
    log.writeLog("NetworkManager::receive(): Error! Sock index %d not connected.", sock_index);
    return -1;
  }
  const int fd = sock_list[sock_index];
  const int waiting = isData(sock_index);
  if (waiting < 0)
    return -1;
  if (waiting < MESSAGE_HEADER_SIZE)
    return 0;
  std::int32_t size = 0;
  const int peeked = peekSize(fd, size);
  if (peeked < 0) {
    const int code = errno;
    log.writeLog("NetworkManager::receive(): Error! recv() returned:");
    reportSocketError(code);
    return -1;
  }
  if (peeked == 0)
    return 0;
  if (size < MESSAGE_HEADER_SIZE || size > MAX_MESSAGE_SIZE) {
    log.writeLog("NetworkManager::receive(): Error! message size %d on connection %d not in "
                 "[%d,%d]. Closing it.",
                 static_cast<int>(size), sock_index, MESSAGE_HEADER_SIZE, MAX_MESSAGE_SIZE);
    close(sock_index);
    return -1;
  }
  if (waiting < size)
    return 0;

  std::string frame(static_cast<std::size_t>(size), '\0');
  int got = 0;
  while (got < size) {
    const ssize_t result = recv(fd, &frame[got], size - got, MSG_DONTWAIT);
    if (result > 0) {
      got += static_cast<int>(result);
      continue;
    }
    if (result < 0 && errno == EINTR)
      continue;
    // The bytes were counted as waiting, so this is a broken connection.
    const int code = result == 0 ? ECONNRESET : errno;
    log.writeLog("NetworkManager::receive(): Error! recv() returned:");
    reportSocketError(code);
    close(sock_index);
    return -1;
  }
  payload.assign(frame, MESSAGE_HEADER_SIZE, std::string::npos);
  return size;
}

} // namespace zn
