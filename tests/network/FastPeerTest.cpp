// Peers that send valid messages as fast as the socket takes them: every message
// arrives, whole and in order, with no connection closed for a deadline. The
// engine is the server in one test and the client in the other; the sender is a
// thread on the other end of a real connection on 127.0.0.1.

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include <zintar/network/NetworkManager.h>

namespace {

using net_test::NetFixture;
using net_test::Reader;
using zn_test::NetTestClient;

// A numbered payload of the given length, so order and content can be checked.
std::string numberedPayload(int number, std::size_t length) {
  std::string payload = std::to_string(number) + ":";
  payload.resize(length, static_cast<char>('a' + number % 26));
  return payload;
}

// Payload lengths of a stream of messages: `count` of one length, or spread
// over 100 bytes to the largest message when length is 0.
std::vector<std::string> makeMessages(int count, std::size_t length) {
  const std::size_t largest = zn::MAX_MESSAGE_SIZE - zn::MESSAGE_HEADER_SIZE;
  std::vector<std::string> messages;
  std::uint32_t seed = 12345;
  for (int number = 0; number < count; number++) {
    seed = seed * 1103515245u + 12345u;
    std::size_t size = length;
    if (size == 0)
      size = number % 10 == 0 ? largest : 100 + (seed >> 8) % (largest - 100);
    messages.push_back(numberedPayload(number, size));
  }
  return messages;
}

// All the messages framed one after the other, to be sent in one blocking write
// so that the socket is always as full as the receiver lets it be.
std::string frameStream(const std::vector<std::string> &messages) {
  std::string stream;
  for (const std::string &payload : messages) {
    const std::int32_t size = static_cast<std::int32_t>(payload.size()) + zn::MESSAGE_HEADER_SIZE;
    stream.append(reinterpret_cast<const char *>(&size), sizeof(size));
    stream.append(payload);
  }
  return stream;
}

bool sendAll(int fd, const std::string &stream) {
  std::size_t sent = 0;
  while (sent < stream.size()) {
    const ssize_t result = ::send(fd, stream.data() + sent, stream.size() - sent, MSG_NOSIGNAL);
    if (result <= 0)
      return false;
    sent += static_cast<std::size_t>(result);
  }
  return true;
}

struct FastPeerCase {
  const char *name;
  int count;
  std::size_t length; // 0: spread from 100 bytes to the largest message
};

const FastPeerCase FAST_PEER_CASES[] = {
    {"400 of 4096 bytes", 400, 4096},
    {"4000 of 100 bytes", 4000, 100},
    {"300 from 100 bytes to the largest", 300, 0},
};

class FastPeer : public NetFixture {
protected:
  Reader *p_reader = nullptr;

  void SetUp() override {
    NetFixture::SetUp();
    p_reader = new Reader;
  }
  void TearDown() override {
    delete p_reader;
    NetFixture::TearDown();
  }

  // Services frame after frame until `count` messages were read, the connection
  // went away, or 30 s passed.
  void serviceUntil(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool connected = false;
    while (p_reader->messages.size() < count && std::chrono::steady_clock::now() < deadline) {
      serviceOnce();
      connected = connected || nm.getNumConnections() > 0;
      if (connected && nm.getNumConnections() == 0)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void expectAllArrived(const std::vector<std::string> &sent) {
    ASSERT_EQ(p_reader->messages.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); i++)
      ASSERT_EQ(p_reader->messages[i], sent[i]) << "message " << i;
    EXPECT_EQ(recorder->count(zn::CLOSE), 0);
    EXPECT_EQ(logText().find("incomplete"), std::string::npos);
  }
};

TEST_F(FastPeer, ServerReadsEveryMessageOfAClientSendingAsFastAsItCan) {
  for (const FastPeerCase &c : FAST_PEER_CASES) {
    SCOPED_TRACE(c.name);
    if (!nm.isServer())
      startServer();
    const std::vector<std::string> sent = makeMessages(c.count, c.length);
    NetTestClient client;
    ASSERT_TRUE(client.connectTo(nm.getServerPort()));
    p_reader->messages.clear();
    const std::string stream = frameStream(sent);
    std::thread sender([&] { client.sendBytes(stream.data(), stream.size()); });
    serviceUntil(sent.size());
    sender.join();
    expectAllArrived(sent);
    client.close();
    ASSERT_TRUE(zn_test::waitUntil([&] {
      serviceOnce();
      return nm.getNumConnections() == 0;
    }));
    recorder->seen.clear();
  }
}

// A listening socket on 127.0.0.1 for the engine to connect to.
class PlainServer {
public:
  PlainServer() {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
        listen(listener, 4) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) == 0)
      port = ntohs(address.sin_port);
  }
  ~PlainServer() {
    if (peer >= 0)
      ::close(peer);
    ::close(listener);
  }
  PlainServer(const PlainServer &) = delete;
  PlainServer &operator=(const PlainServer &) = delete;

  int port = -1;
  int peer = -1;
  bool acceptPeer() {
    peer = ::accept(listener, nullptr, nullptr);
    return peer >= 0;
  }

private:
  int listener = -1;
};

TEST_F(FastPeer, ClientReadsEveryMessageOfAServerSendingAsFastAsItCan) {
  for (const FastPeerCase &c : FAST_PEER_CASES) {
    SCOPED_TRACE(c.name);
    PlainServer server;
    ASSERT_GT(server.port, 0);
    const std::vector<std::string> sent = makeMessages(c.count, c.length);
    p_reader->messages.clear();
    ASSERT_EQ(nm.connect("127.0.0.1", std::to_string(server.port)), 0);
    ASSERT_TRUE(server.acceptPeer());
    const std::string stream = frameStream(sent);
    std::thread sender([&] { sendAll(server.peer, stream); });
    serviceUntil(sent.size());
    sender.join();
    expectAllArrived(sent);
    nm.close(0);
    recorder->seen.clear();
  }
}

} // namespace
