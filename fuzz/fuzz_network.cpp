// Message framing over a real TCP connection on 127.0.0.1. For each input a
// client connects to the engine's server, sends the input's bytes and then hangs
// up. Whatever the engine reads must be exactly the messages a plain model of the
// framing finds in the bytes (a 32-bit size in the machine's byte order, counting
// itself, 4 to MAX_MESSAGE_SIZE; a size outside that range ends the connection),
// the two ways of asking (genDataEvents, receive) must agree, and the slot must
// be free again once the peer has gone.

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "FuzzSupport.h"
#include <zintar/network/NetworkManager.h>

using zn::NetworkManager;
using zn_fuzz::require;

namespace {

// Loopback delivers at once; the limit only stops a broken run from hanging.
constexpr auto PATIENCE = std::chrono::seconds(5);

int server_port = -1;

struct Expected {
  std::vector<std::string> messages;
  bool refused = false; // a size field outside the allowed range was met
};

Expected modelFraming(const std::string &bytes) {
  Expected expected;
  std::size_t offset = 0;
  while (bytes.size() - offset >= static_cast<std::size_t>(zn::MESSAGE_HEADER_SIZE)) {
    std::int32_t size = 0;
    std::memcpy(&size, bytes.data() + offset, sizeof size);
    if (size < zn::MESSAGE_HEADER_SIZE || size > zn::MAX_MESSAGE_SIZE) {
      expected.refused = true;
      break;
    }
    if (bytes.size() - offset < static_cast<std::size_t>(size))
      break;
    expected.messages.push_back(
        bytes.substr(offset + zn::MESSAGE_HEADER_SIZE,
                     static_cast<std::size_t>(size) - zn::MESSAGE_HEADER_SIZE));
    offset += static_cast<std::size_t>(size);
  }
  return expected;
}

int connectClient() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  require(fd >= 0, "client socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server_port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  require(connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0,
          "client connects");
  return fd;
}

void acceptClient() {
  NetworkManager &network = NetworkManager::getInstance();
  const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  int index = -1;
  while ((index = network.accept()) == -1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  require(index == 0, "the server takes the connection into the free slot");
}

// Reads every complete message the engine reports; false once the connection is gone.
bool pump(std::vector<std::string> &received) {
  NetworkManager &network = NetworkManager::getInstance();
  while (network.getNumConnections() > 0) {
    const int reported = network.genDataEvents(0);
    if (network.getNumConnections() == 0)
      return false;
    std::string payload;
    const int size = network.receive(0, payload);
    if (reported == 1) {
      if (network.getNumConnections() == 0)
        return false; // the reported size was refused
      require(size > 0, "a reported message can be received");
      require(payload.size() + zn::MESSAGE_HEADER_SIZE == static_cast<std::size_t>(size),
              "payload and size field agree");
      received.push_back(payload);
      continue;
    }
    require(reported == 0, "no receive error on a healthy connection");
    if (network.getNumConnections() == 0)
      return false;
    require(size == 0, "receive finds no message where genDataEvents found none");
    return true;
  }
  return false;
}

// Sends while the engine reads, so inputs larger than the socket buffers pass too.
bool sendAll(int fd, const std::string &bytes, std::vector<std::string> &received) {
  std::size_t sent = 0;
  const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  while (sent < bytes.size()) {
    const ssize_t n =
        ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0)
      sent += static_cast<std::size_t>(n);
    else
      require(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EPIPE ||
                        errno == ECONNRESET),
              "client send");
    if (!pump(received))
      return false;
    require(std::chrono::steady_clock::now() < deadline, "sending the input finishes");
  }
  return true;
}

// Waits until every byte sent has arrived, reading messages as they complete.
bool drain(std::size_t total, std::vector<std::string> &received) {
  NetworkManager &network = NetworkManager::getInstance();
  const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  for (;;) {
    // Everything that had arrived before this pump is read by it.
    std::size_t consumed = 0;
    for (const std::string &message : received)
      consumed += message.size() + zn::MESSAGE_HEADER_SIZE;
    const int waiting = network.isData(0);
    require(waiting >= 0, "a connection in use reports its waiting bytes");
    const bool all_arrived = static_cast<std::size_t>(waiting) + consumed >= total;
    if (!pump(received))
      return false;
    if (all_arrived)
      return true;
    require(std::chrono::steady_clock::now() < deadline, "the bytes sent arrive");
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
}

void requireSlotFreedAfterHangUp() {
  NetworkManager &network = NetworkManager::getInstance();
  const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  std::vector<std::string> ignored;
  while (network.getNumConnections() > 0) {
    pump(ignored);
    require(std::chrono::steady_clock::now() < deadline,
            "the connection is closed once the peer has hung up");
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  zn_fuzz::startLog();
  NetworkManager &network = NetworkManager::getInstance();
  require(network.startUp() == 0, "network manager starts");
  require(network.setServer("0") == 0, "server listens on 127.0.0.1");
  server_port = network.getServerPort();
  require(server_port > 0, "server port known");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  NetworkManager &network = NetworkManager::getInstance();
  require(network.getNumConnections() == 0, "every input starts with no connection");
  const std::string bytes = zn_fuzz::asText(data, size);
  const Expected expected = modelFraming(bytes);

  const int client = connectClient();
  acceptClient();
  std::vector<std::string> received;
  const bool open = sendAll(client, bytes, received) && drain(bytes.size(), received);

  require(received == expected.messages, "the messages read are those in the bytes sent");
  require(open != expected.refused, "a connection ends exactly when a size is refused");

  ::close(client);
  requireSlotFreedAfterHangUp();
  return 0;
}
