/*
 * Runs the engine's TCP connections: one optional listening socket, a vector of connections whose
 * position is the sock_index, and byte queues for length-prefixed messages in each connection.
 * send frames a payload into the outgoing queue, and writeQueued drains that queue with
 * non-blocking sends. readWaiting fills the incoming buffer, and frontMessage decides whether a
 * whole message sits at its front; receive and genDataEvents both use it. close raises CLOSE
 * before it erases an entry, so every higher index shifts down by one. On failure a connection is
 * closed rather than left half-usable.
 */
#include <zintar/network/NetworkManager.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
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
#include <zintar/core/Platform.h>
#include <zintar/network/EventNetwork.h>

namespace zn {

namespace {

// Written bytes at the front of a send queue are cut off once they reach this
// much, so a queue that never empties does not grow without bound.
constexpr std::size_t QUEUE_COMPACT_BYTES = 64 * 1024;

// Most waiting connections whose peer has already gone that one accept closes
// before giving up for this call.
constexpr int MAX_HUNG_UP_PER_ACCEPT = 256;

// The system's text for an error code, or null when it has none.
const char *socketErrorText(int code) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  // With glibc 2.32 or later the description comes back directly, and null comes back for an
  // unknown code, which reportSocketError then skips.
  return strerrordesc_np(code);
#else
  // The text lands in this function's static buffer, which each call overwrites.
  static char buffer[256];
  const int result = strerror_r(code, buffer, sizeof(buffer));
  return result == 0 ? buffer : nullptr;
#endif
}

// Asks the kernel how many bytes can be read now without blocking. count is zeroed first so that a
// failed ioctl leaves 0, and the ioctl result (negative on failure) is returned.
int bytesWaiting(int fd, int &count) {
  count = 0;
  return ioctl(fd, FIONREAD, &count);
}

// True for a connection whose peer has closed its side (or failed) without
// sending a byte: nothing can ever come from it.
bool hungUpWithNothingSent(int fd) {
  // The zero-timeout poll only inspects the current state. POLLRDHUP reports the peer's half-close
  // even when data is still readable.
  pollfd entry{};
  entry.fd = fd;
  entry.events = POLLIN | POLLRDHUP;
  if (poll(&entry, 1, 0) <= 0 || (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0)
    return false;
  int count = 0;
  // A peer that hung up with bytes still queued is kept, because those bytes can still be
  // received: for example, a client that sends one message and closes at once. A failing ioctl
  // counts as nothing to read.
  return bytesWaiting(fd, count) < 0 || count == 0;
}

// The size field of the first message held in a connection's buffer; false when
// fewer than its four bytes are there.
bool frontSize(const std::string &incoming, std::size_t start, std::int32_t &size) {
  // start never passes the buffer's size, so the subtraction cannot wrap. For example, 3 bytes
  // held after start gives 3 < 4, so the call returns false.
  if (incoming.size() - start < static_cast<std::size_t>(MESSAGE_HEADER_SIZE))
    return false;
  // The field is copied in the machine's byte order, the same order send writes it in. memcpy
  // avoids an unaligned read.
  std::memcpy(&size, incoming.data() + start, sizeof(size));
  return true;
}

// The `network_address` setting of the configuration, or the loopback address.
std::string configuredAddress() {
  const std::string text = Config::getInstance().getConfigText();
  // An empty configuration text skips the lookup and uses the loopback address.
  if (text.empty())
    return DEFAULT_NETWORK_ADDRESS;
  match(text, "");
  const std::string address = match("", "network_address");
  // An empty value also falls back to DEFAULT_NETWORK_ADDRESS.
  return address.empty() ? DEFAULT_NETWORK_ADDRESS : address;
}

// The net_send_queue_limit setting, or its default when out of range.
int sendQueueLimit() {
  const int limit = Config::getInstance().getNetSendQueueLimit();
  // Values outside 64 KiB to 1 GiB are replaced, not clamped: for example, 1000 gives the 1 MiB
  // default.
  if (limit < MIN_SEND_QUEUE_LIMIT || limit > MAX_SEND_QUEUE_LIMIT)
    return DEFAULT_SEND_QUEUE_LIMIT;
  return limit;
}

// The net_message_timeout setting in milliseconds, or its default when out of range.
int messageTimeoutMs() {
  const int timeout = Config::getInstance().getNetMessageTimeout();
  // The same rule applies here: 0 or 700000 both give the 5000 ms default.
  if (timeout < MIN_MESSAGE_TIMEOUT || timeout > MAX_MESSAGE_TIMEOUT)
    return DEFAULT_MESSAGE_TIMEOUT;
  return timeout;
}

} // namespace

void reportSocketError(int code) {
  const char *text = socketErrorText(code);
  // A code with no system text is not logged at all.
  if (text == nullptr)
    return;
  std::string line(text);
  // Only the first line of the system text is logged, so each error stays one log entry.
  const std::string::size_type cut = line.find_first_of("\r\n");
  if (cut != std::string::npos)
    line.erase(cut);
  LogManager::getInstance().writeLog("\t%d - %s", code, line.c_str());
}

// Starts with no listening socket and a limit of one connection until setMaxSockets changes it.
NetworkManager::NetworkManager() : sock(-1), max_sockets(1) {
  setType("NetworkManager");
}

NetworkManager::~NetworkManager() {
  // No events here: at program exit the objects may already be gone.
  for (const Connection &connection : sock_list)
    if (connection.fd > 0)
      ::close(connection.fd);
  sock_list.clear();
  if (sock != -1)
    ::close(sock);
}

NetworkManager &NetworkManager::getInstance() {
  // A function-local static, built on first use.
  static NetworkManager instance;
  return instance;
}

bool NetworkManager::isValid(std::string event_name) const {
  // Any other event name is refused with a logged error.
  if (event_name == NETWORK_EVENT || event_name == KEYBOARD_NETWORK_EVENT ||
      event_name == MOUSE_NETWORK_EVENT || event_name == CUSTOM_NETWORK_EVENT)
    return true;
  LogManager::getInstance().writeLog(
      "NetworkManager::isValid(): Error! NetworkManager does not handle %s.", event_name.c_str());
  return false;
}

int NetworkManager::startUp() {
#ifdef __EMSCRIPTEN__
  // A web page has no sockets: the manager stays off and the game goes on without it.
  LogManager::getInstance().writeLog(
      "NetworkManager::startUp(): Warning! No network in a web page; the network manager "
      "stays off.");
#else
  // POSIX sockets need no library start-up; sends use MSG_NOSIGNAL so a closed
  // peer gives an error instead of a signal.
  Manager::startUp();
  LogManager::getInstance().writeLog(5, "NetworkManager::startUp(): successfully started.");
#endif
  return 0;
}

void NetworkManager::shutDown() {
  // close erases entry 0 on each pass, so the loop removes the current first connection until the
  // table is empty. Each removal raises its CLOSE event.
  while (!sock_list.empty())
    close(0);
  Manager::shutDown();
  LogManager::getInstance().writeLog(5, "NetworkManager::shutDown(): successfully stopped.");
}

bool NetworkManager::isServer() const {
  // Only the listening socket decides this. Connections accepted earlier stay after closeServer.
  return sock != -1;
}

int NetworkManager::getNumConnections() const {
  return static_cast<int>(sock_list.size());
}

void NetworkManager::setMaxSockets(int new_max_sockets) {
  // No check is made here. A value at or below the current count only blocks new connections;
  // existing ones stay open.
  max_sockets = new_max_sockets;
}

int NetworkManager::getMaxSockets() const {
  return max_sockets;
}

bool NetworkManager::isConnected(int sock_index) const {
  // An index is usable when it is in range and holds a positive descriptor. A connectAsync still
  // under way also counts.
  return sock_index >= 0 && sock_index < getNumConnections() && sock_list[sock_index].fd > 0;
}

// The new entry takes the last index, and the event carries that index so handlers can address the
// connection right away.
int NetworkManager::addConnection(int fd, int label) {
  Connection connection;
  connection.fd = fd;
  sock_list.push_back(std::move(connection));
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
    // -2 separates misuse and socket errors from -1, which means no connection was added.
    return -2;
  }
  int fd = -1;
  int code = EAGAIN;
  int hung_up = 0;
  // At most 256 dead peers are dropped per call. After that fd is -1 and code is still EAGAIN, so
  // the call reports no new connection and the next call goes on through the queue.
  while (hung_up < MAX_HUNG_UP_PER_ACCEPT) {
    sockaddr_in peer{};
    socklen_t peer_size = sizeof(peer);
    // On Linux the accepted socket does not inherit O_NONBLOCK; reads and writes on it pass
    // MSG_DONTWAIT instead.
    fd = ::accept4(sock, reinterpret_cast<sockaddr *>(&peer), &peer_size, SOCK_CLOEXEC);
    if (fd < 0) {
      code = errno;
      break;
    }
    if (!hungUpWithNothingSent(fd))
      break;
    // A peer that connected and left sends nothing: drop it so a storm of them
    // does not hold up the real clients queued behind it.
    ::close(fd);
    fd = -1;
    hung_up++;
  }
  if (hung_up > 0)
    log.writeLog(10, "NetworkManager::accept(): closed %d connections whose peer had gone.",
                 hung_up);
  if (fd < 0) {
    if (code == EAGAIN || code == EWOULDBLOCK) {
      log.writeLog(15, "NetworkManager::accept(): No new connection. Not blocking.");
      return -1;
    }
    log.writeLog("NetworkManager::accept(): Error! accept() returned:");
    reportSocketError(code);
    return -2;
  }
  // The limit is checked after taking the socket, so a refused client is accepted and closed at
  // once instead of being left waiting in the backlog.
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
  const Connection &connection = sock_list[sock_index];
  int count = 0;
  if (bytesWaiting(connection.fd, count) < 0) {
    const int code = errno;
    log.writeLog("NetworkManager::isData(): Error! ioctl()/ioctlsocket() returned:");
    reportSocketError(code);
    return -1;
  }
  // Adds the bytes still in the kernel to the unread bytes already buffered. For example, 10
  // waiting plus a buffer of 30 with 12 taken gives 28.
  return count + static_cast<int>(connection.incoming.size() - connection.incoming_start);
}

void NetworkManager::readWaiting(Connection &connection) {
  // Nothing more is read once the peer ended the stream, a read failed, or a connectAsync is still
  // under way.
  if (connection.peer_closed || connection.read_error != 0 || connection.connect_deadline >= 0)
    return;
  std::int32_t size = 0;
  const std::size_t held = connection.incoming.size() - connection.incoming_start;
  // When the front message is already whole, nothing is read, which keeps buffering near one
  // message. For example, a size field of 100 with 120 bytes held returns at once. A bad size is
  // left for frontMessage to report.
  if (frontSize(connection.incoming, connection.incoming_start, size) &&
      (size < MESSAGE_HEADER_SIZE || size > MAX_MESSAGE_SIZE ||
       held >= static_cast<std::size_t>(size)))
    return; // the front message is whole (or cannot be): nothing to read for it yet
  // Consumed bytes are cut off before reading, so the MAX_MESSAGE_SIZE cap below counts only
  // unread data.
  connection.incoming.erase(0, connection.incoming_start);
  connection.incoming_start = 0;
  char chunk[16 * 1024];
  // The buffer never grows past MAX_MESSAGE_SIZE. For example, with 60000 bytes held, at most 5536
  // more are read, in pieces of up to 16 KiB.
  while (connection.incoming.size() < static_cast<std::size_t>(MAX_MESSAGE_SIZE)) {
    const std::size_t room = MAX_MESSAGE_SIZE - connection.incoming.size();
    const ssize_t got =
        recv(connection.fd, chunk, room < sizeof(chunk) ? room : sizeof(chunk), MSG_DONTWAIT);
    if (got > 0) {
      connection.incoming.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    // A reset is how a peer hangs up that closed with data it never read: a hang-up
    // like an end of stream, not a failure.
    if (got == 0 || errno == ECONNRESET) {
      connection.peer_closed = true;
      return;
    }
    if (errno == EINTR)
      continue;
    // EAGAIN only means the socket is drained for now. Any other error is kept in read_error, and
    // frontMessage reports it and closes the connection.
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      connection.read_error = errno;
    return;
  }
}

// Returns the front message's size when it is whole, 0 when none is complete yet, and -1 after
// closing the connection. A 0 can also follow a close by the peer, after which sock_index names
// another entry or none.
int NetworkManager::frontMessage(int sock_index, const char *caller) {
  LogManager &log = LogManager::getInstance();
  Connection &connection = sock_list[sock_index];
  const std::size_t held = connection.incoming.size() - connection.incoming_start;
  std::int32_t size = 0;
  if (frontSize(connection.incoming, connection.incoming_start, size)) {
    if (size < MESSAGE_HEADER_SIZE || size > MAX_MESSAGE_SIZE) {
      // Never report (or let a receiver allocate) a size that cannot frame a
      // message; the stream cannot be followed past it, so drop the peer.
      log.writeLog("%s: Error! message size %d on connection %d not in [%d,%d]. Closing it.",
                   caller, static_cast<int>(size), sock_index, MESSAGE_HEADER_SIZE,
                   MAX_MESSAGE_SIZE);
      close(sock_index);
      return -1;
    }
    // A whole message resets the stall timer. For example, size 20 with 25 held returns 20 and
    // leaves 5 bytes of the next message.
    if (held >= static_cast<std::size_t>(size)) {
      connection.partial_since = -1;
      return size;
    }
  }
  // Errors are checked only after looking for a whole message, so messages read before a failure
  // are still delivered.
  if (connection.read_error != 0) {
    log.writeLog("%s: Error! recv() returned:", caller);
    reportSocketError(connection.read_error);
    close(sock_index);
    return -1;
  }
  if (connection.peer_closed) {
    // Whatever is missing can never arrive; free the slot.
    if (held == 0)
      log.writeLog(1, "%s: connection %d closed by peer.", caller, sock_index);
    else
      log.writeLog(1, "%s: connection %d closed by peer mid-message.", caller, sock_index);
    close(sock_index);
    return 0;
  }
  // An empty buffer is not a stall; the timer runs only while part of a message is held.
  if (held == 0) {
    connection.partial_since = -1;
    return 0;
  }
  // Part of a message is held. The first call starts the timer, and a later call closes the
  // connection once net_message_timeout has passed.
  return closeIfStalled(sock_index, caller) ? -1 : 0;
}

int NetworkManager::genDataEvents(int sock_index) {
  if (!isConnected(sock_index))
    return 0;
  // A pending connectAsync must finish first. 0 keeps waiting, -1 means the entry is gone, and 1
  // goes on to send queued messages.
  if (sock_list[sock_index].connect_deadline >= 0) {
    const int connected = finishConnect(sock_index);
    if (connected <= 0)
      return connected;
  }
  // Queued sends go out before reading, so messages queued during a connectAsync leave as soon as
  // the connection is made.
  if (flushConnection(sock_index, "NetworkManager::genDataEvents()") < 0)
    return -1;
  readWaiting(sock_list[sock_index]);
  const int size = frontMessage(sock_index, "NetworkManager::genDataEvents()");
  // 0 or -1 passes through. After -1 the index may now name another connection.
  if (size <= 0)
    return size;
  LogManager::getInstance().writeLog(
      15, "NetworkManager::genDataEvents(): have full message (%d bytes).", size);
  EventNetwork event(DATA);
  event.setBytes(size);
  event.setSocketIndex(sock_index);
  // The message stays in the buffer until a handler takes it with receive. If none does, the same
  // message raises DATA again on the next pass.
  onEvent(&event);
  return 1;
}

void NetworkManager::close(int sock_index) {
  LogManager &log = LogManager::getInstance();
  if (sock_index < 0 || sock_index >= getNumConnections()) {
    log.writeLog("NetworkManager::close(): sock_index (%d) out of range.", sock_index);
    return;
  }
  Connection &connection = sock_list[sock_index];
  // Pending output gets one more non-blocking try before the descriptor is closed.
  writeQueued(connection); // a failure here only means the rest is dropped
  const std::size_t unsent = connection.outgoing.size() - connection.outgoing_start;
  if (unsent > 0)
    log.writeLog("NetworkManager::close(): Warning! %zu queued bytes of connection %d not sent.",
                 unsent, sock_index);
  if (::close(connection.fd) < 0) {
    const int code = errno;
    log.writeLog("NetworkManager::close(): Error! close() returned:");
    reportSocketError(code);
  }
  // CLOSE goes out while the entry still exists. The erase after it shifts every higher index down
  // by one.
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
  // The address comes from configuration and defaults to loopback, which only local clients can
  // reach.
  const std::string address = configuredAddress();
  const std::string service = port.empty() ? DEFAULT_PORT : port;

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICSERV requires a numeric port, so a service name is refused by getaddrinfo.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo *p_found = nullptr;
  const int looked_up = getaddrinfo(address.c_str(), service.c_str(), &hints, &p_found);
  if (looked_up != 0) {
    log.writeLog("NetworkManager::setServer(): Error! cannot use address '%s' port '%s': %s",
                 address.c_str(), service.c_str(), gai_strerror(looked_up));
    return -1;
  }
  // Only the first result is tried. The listening socket is non-blocking, which accept relies on
  // to return -1 when no client is waiting.
  const int fd = socket(p_found->ai_family, p_found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    const int code = errno;
    freeaddrinfo(p_found);
    log.writeLog("NetworkManager::setServer(): Error! socket() returned:");
    reportSocketError(code);
    return -1;
  }
  const int reuse = 1;
  // SO_REUSEADDR lets a restarted server bind the port while old connections are still in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
  const bool bound = bind(fd, p_found->ai_addr, p_found->ai_addrlen) == 0;
  // errno is saved before freeaddrinfo, so the logged code is the one bind set.
  const int bind_code = errno;
  freeaddrinfo(p_found);
  if (!bound) {
    ::close(fd);
    log.writeLog("NetworkManager::setServer(): Error! bind() to %s port %s returned:",
                 address.c_str(), service.c_str());
    reportSocketError(bind_code);
    return -1;
  }
  // SOMAXCONN asks for the system's largest backlog of connections waiting for accept.
  if (listen(fd, SOMAXCONN) < 0) {
    const int code = errno;
    ::close(fd);
    log.writeLog("NetworkManager::setServer(): Error! listen() returned:");
    reportSocketError(code);
    return -1;
  }
  // sock is set only after every step succeeded, so a failed setServer leaves isServer false.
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
  // sin_port is in network byte order; ntohs turns it into the host value.
  return ntohs(local.sin_port);
}

void NetworkManager::closeServer() {
  if (sock == -1)
    return;
  ::close(sock);
  // Reset so that isServer turns false and a new setServer is allowed.
  sock = -1;
}

// Writes as much of the queue as the socket takes without waiting. It returns 0 when the queue is
// done or the socket is full, and otherwise the error code, with EIO when send returns 0.
int NetworkManager::writeQueued(Connection &connection) {
  if (connection.connect_deadline >= 0)
    return 0; // nothing goes out before the connection is made
  while (connection.outgoing_start < connection.outgoing.size()) {
    const std::size_t left = connection.outgoing.size() - connection.outgoing_start;
    const ssize_t result =
        ::send(connection.fd, connection.outgoing.data() + connection.outgoing_start, left,
               MSG_NOSIGNAL | MSG_DONTWAIT);
    if (result > 0) {
      connection.outgoing_start += static_cast<std::size_t>(result);
      continue;
    }
    if (result < 0 && errno == EINTR)
      continue;
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break; // the socket is full; the rest waits for a later pass
    return result < 0 ? errno : EIO;
  }
  // A fully written queue is emptied. A partly written one is cut only once 64 KiB at its front
  // are written: 70000 written of 100000 leaves 30000 bytes at start 0, while 1000 written only
  // moves the offset.
  if (connection.outgoing_start == connection.outgoing.size()) {
    connection.outgoing.clear();
    connection.outgoing_start = 0;
  } else if (connection.outgoing_start >= QUEUE_COMPACT_BYTES) {
    connection.outgoing.erase(0, connection.outgoing_start);
    connection.outgoing_start = 0;
  }
  return 0;
}

// A write failure closes the connection here, so -1 tells the caller that the index no longer
// holds this connection.
int NetworkManager::flushConnection(int sock_index, const char *caller) {
  const int code = writeQueued(sock_list[sock_index]);
  if (code == 0)
    return 0;
  LogManager::getInstance().writeLog("%s: Error! send() returned:", caller);
  reportSocketError(code);
  LogManager::getInstance().writeLog("%s: closing connection %d.", caller, sock_index);
  close(sock_index);
  return -1;
}

bool NetworkManager::closeIfStalled(int sock_index, const char *caller) {
  Connection &connection = sock_list[sock_index];
  const long long now = platform::nowMicroseconds();
  // The first sight of a partial message only starts the timer.
  if (connection.partial_since < 0) {
    connection.partial_since = now;
    return false;
  }
  const int timeout_ms = messageTimeoutMs();
  // Times are in microseconds. With the 5000 ms default, a message first seen at t=0 is dropped at
  // the first check after 5000000 us.
  if (now - connection.partial_since <= static_cast<long long>(timeout_ms) * 1000)
    return false;
  LogManager::getInstance().writeLog(
      "%s: Warning! message on connection %d incomplete for over %d ms. Closing it.", caller,
      sock_index, timeout_ms);
  close(sock_index);
  return true;
}

int NetworkManager::flush() {
  // From the end, so a connection closed on failure moves none still to do.
  for (int index = getNumConnections() - 1; index >= 0; index--)
    if (isConnected(index))
      flushConnection(index, "NetworkManager::flush()");
  long long queued = 0;
  for (const Connection &connection : sock_list)
    queued += static_cast<long long>(connection.outgoing.size() - connection.outgoing_start);
  // The total over all connections is capped at INT_MAX to fit the return type.
  return queued > INT_MAX ? INT_MAX : static_cast<int>(queued);
}

int NetworkManager::getQueuedBytes(int sock_index) const {
  if (!isConnected(sock_index)) {
    LogManager::getInstance().writeLog(
        "NetworkManager::getQueuedBytes(): Error! Sock index %d not connected.", sock_index);
    return -1;
  }
  const Connection &connection = sock_list[sock_index];
  return static_cast<int>(connection.outgoing.size() - connection.outgoing_start);
}

int NetworkManager::send(int sock_index, const std::string &payload) {
  LogManager &log = LogManager::getInstance();
  if (!isConnected(sock_index)) {
    log.writeLog("NetworkManager::send(): Error! Sock index %d not connected.", sock_index);
    return -1;
  }
  // The payload plus its 4-byte field must fit in MAX_MESSAGE_SIZE, which allows at most 65532
  // payload bytes.
  if (payload.size() > static_cast<std::size_t>(MAX_MESSAGE_SIZE - MESSAGE_HEADER_SIZE)) {
    log.writeLog("NetworkManager::send(): Error! message of %zu bytes above the limit of %d.",
                 payload.size(), MAX_MESSAGE_SIZE - MESSAGE_HEADER_SIZE);
    return -1;
  }
  // Make what room the socket gives before judging the queue's size.
  if (flushConnection(sock_index, "NetworkManager::send()") < 0)
    return -1;
  // A 10-byte payload gives a size field of 14, which is also the return value.
  const std::int32_t size = static_cast<std::int32_t>(payload.size()) + MESSAGE_HEADER_SIZE;
  Connection &connection = sock_list[sock_index];
  const std::size_t queued = connection.outgoing.size() - connection.outgoing_start;
  const int limit = sendQueueLimit();
  // Going past the limit closes the connection instead of dropping the message. For example, with
  // the 1 MiB default, 1048570 bytes queued plus a 14-byte message is 1048584, which is refused.
  if (queued + static_cast<std::size_t>(size) > static_cast<std::size_t>(limit)) {
    log.writeLog("NetworkManager::send(): Warning! send queue of connection %d would pass its "
                 "limit of %d bytes (%zu queued, message of %d). Closing it.",
                 sock_index, limit, queued, static_cast<int>(size));
    close(sock_index);
    return -1;
  }
  char field[MESSAGE_HEADER_SIZE];
  // The size field is written in host byte order, the same order frontSize reads.
  std::memcpy(field, &size, sizeof(size));
  connection.outgoing.append(field, sizeof(field));
  connection.outgoing.append(payload);
  // The second flush tries to send the new message at once. Bytes the socket does not take stay
  // queued for a later genDataEvents or flush.
  if (flushConnection(sock_index, "NetworkManager::send()") < 0)
    return -1;
  return size;
}

int NetworkManager::receive(int sock_index, std::string &payload) {
  // payload stays empty on every path that returns no message.
  payload.clear();
  if (!isConnected(sock_index)) {
    LogManager::getInstance().writeLog(
        "NetworkManager::receive(): Error! Sock index %d not connected.", sock_index);
    return -1;
  }
  readWaiting(sock_list[sock_index]);
  const int size = frontMessage(sock_index, "NetworkManager::receive()");
  if (size <= 0)
    return size;
  Connection &connection = sock_list[sock_index];
  // The 4-byte size field is skipped, so a 14-byte message yields a 10-byte payload.
  payload.assign(connection.incoming, connection.incoming_start + MESSAGE_HEADER_SIZE,
                 static_cast<std::size_t>(size - MESSAGE_HEADER_SIZE));
  connection.incoming_start += static_cast<std::size_t>(size);
  // Once every held byte is taken the buffer is reset. Otherwise only the offset moves, and
  // readWaiting cuts the front later.
  if (connection.incoming_start == connection.incoming.size()) {
    connection.incoming.clear();
    connection.incoming_start = 0;
  }
  return size;
}

} // namespace zn
