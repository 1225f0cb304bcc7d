/*
 * A TCP client for network tests that talks over loopback with one socket, which is -1 when
 * closed. It connects to a local port, sends raw bytes or length-prefixed frames, and receives
 * with a deadline. It can also drain what arrives until the line goes quiet, wait for the peer to
 * close, and close either normally or with a reset. connectTo first closes any earlier socket.
 */
#include "support/NetTestClient.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace zn_test {

NetTestClient::~NetTestClient() {
  close();
}

bool NetTestClient::connectTo(int port, int receive_buffer) {
  close();
  fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  // The receive buffer size is set before connect so it applies from the start; a failure here is
  // ignored.
  if (receive_buffer > 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof(receive_buffer));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // Always connects to 127.0.0.1.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
    close();
    return false;
  }
  return true;
}

bool NetTestClient::sendBytes(const void *data, std::size_t count) {
  const char *bytes = static_cast<const char *>(data);
  std::size_t sent = 0;
  while (sent < count) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; partial sends are
    // continued, and 0 or an error gives false.
    const ssize_t result = ::send(fd, bytes + sent, count - sent, MSG_NOSIGNAL);
    if (result <= 0)
      return false;
    sent += static_cast<std::size_t>(result);
  }
  return true;
}

bool NetTestClient::sendInt32(std::int32_t value) {
  // The value is sent in host byte order.
  return sendBytes(&value, sizeof(value));
}

bool NetTestClient::sendFrame(const std::string &payload) {
  // The length prefix counts itself: a 10-byte payload is sent with the prefix 14.
  return sendInt32(static_cast<std::int32_t>(payload.size() + 4)) &&
         sendBytes(payload.data(), payload.size());
}

bool NetTestClient::receiveBytes(std::string &out, std::size_t count, int timeout_ms) {
  out.clear();
  // A single deadline covers the whole read, not each recv.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  char buffer[4096];
  while (out.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0)
      return false;
    pollfd entry{fd, POLLIN, 0};
    // A poll timeout or interruption loops back to recheck the deadline.
    if (poll(&entry, 1, static_cast<int>(left)) <= 0)
      continue;
    // Never asks for more than is still needed, so bytes past count stay in the socket.
    const std::size_t want = std::min(sizeof(buffer), count - out.size());
    const ssize_t got = recv(fd, buffer, want, 0);
    // Peer close or an error gives false, and out keeps the partial data.
    if (got <= 0)
      return false;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Appends to out without clearing it and returns only this call's byte count, stopping after
// quiet_ms of silence or on close.
std::size_t NetTestClient::drain(std::string &out, int quiet_ms) {
  std::size_t total = 0;
  char buffer[16384];
  for (;;) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, quiet_ms) <= 0)
      return total;
    const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
    if (got <= 0)
      return total;
    out.append(buffer, static_cast<std::size_t>(got));
    total += static_cast<std::size_t>(got);
  }
}

bool NetTestClient::waitForPeerClose(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  char buffer[256];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd entry{fd, POLLIN, 0};
    // Polls in 50 ms slices until the deadline.
    if (poll(&entry, 1, 50) <= 0)
      continue;
    const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
    // Data that arrives in the meantime is discarded; a zero read means an orderly close, and
    // ECONNRESET also counts as a close.
    if (got == 0)
      return true;
    if (got < 0)
      return errno == ECONNRESET;
  }
  return false;
}

void NetTestClient::close() {
  if (fd >= 0)
    ::close(fd);
  fd = -1;
}

void NetTestClient::reset() {
  if (fd >= 0) {
    // Linger on with a zero timeout makes close() reset the connection instead of closing it in
    // order.
    const linger abort_on_close = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof(abort_on_close));
  }
  close();
}

} // namespace zn_test
