// Connecting as a client: the waiting connect is bounded by net_connect_timeout,
// and connectAsync returns at once and reports through network events.

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include <zintar/core/Config.h>
#include <zintar/network/NetworkManager.h>

namespace {

using net_test::NetFixture;
using Clock = std::chrono::steady_clock;

// Milliseconds since start on the steady clock, which clock adjustments cannot move.
long long millisSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A listening socket on 127.0.0.1 that never accepts. With `fill`, its queue is filled
// first, so the system drops further connection requests and a connect waits.
class DeafServer {
public:
  // The address is zeroed, so its port is 0 and the system picks a free one. getsockname then
  // reads that port back. If any step fails, port stays -1.
  explicit DeafServer(bool fill) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        listen(listener, 0) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
      return;
    port = ntohs(address.sin_port);
    // Four non-blocking connects are started only to occupy the queue. Their results are ignored,
    // and they are closed in the destructor.
    for (int i = 0; fill && i < 4; i++) {
      const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof(address));
      fillers.push_back(filler);
    }
    usleep(100 * 1000); // the fillers' handshakes end or are dropped
  }
  ~DeafServer() {
    for (int filler : fillers)
      ::close(filler);
    ::close(listener);
  }
  DeafServer(const DeafServer &) = delete;
  DeafServer &operator=(const DeafServer &) = delete;

  std::string portText() const { return std::to_string(port); }
  // The listener is a blocking socket, so this waits until a connection is queued.
  int acceptOne() { return ::accept(listener, nullptr, nullptr); }

private:
  int listener = -1;
  int port = -1;
  std::vector<int> fillers;
};

// A port nobody listens on.
std::string closedPort() {
  // server is destroyed on return and closes its listener. The port it reported was just bound and
  // now has no listener, so a connect to it is refused.
  DeafServer server(false);
  return server.portText();
}

class Connect : public NetFixture {
protected:
  // Runs the loop's network pass until the recorder has seen the label (at most 5 s).
  bool serviceUntilSeen(int label) {
    // serviceOnce runs the manager's network pass on every poll, so the events are produced inside
    // this wait.
    return zn_test::waitUntil([&] {
      serviceOnce();
      return recorder->count(label) > 0;
    });
  }
};

TEST_F(Connect, WaitingConnectGivesUpAfterNetConnectTimeout) {
  // Config text of the form "key:value," sets the connect timeout to 300 ms for this test.
  zn::Config::getInstance().loadConfig("net_connect_timeout:300,");
  DeafServer server(true);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(nm.connect("127.0.0.1", server.portText()), -1);
  const long long waited = millisSince(start);
  // At least 250 ms must pass: the connect waits out most of the 300 ms instead of failing at
  // once.
  EXPECT_GE(waited, 250);
  EXPECT_LT(waited, 5000) << "not bounded by the setting";
  EXPECT_NE(logText().find("NetworkManager::connect(): Error! 127.0.0.1 port " + server.portText() +
                           " did not answer within 300 ms (net_connect_timeout)."),
            std::string::npos)
      << logText();
  EXPECT_EQ(nm.getNumConnections(), 0);
}

TEST_F(Connect, AsyncConnectReturnsAtOnceAndReportsConnectThenCarriesMessages) {
  DeafServer server(false);
  // The first connection of the fixture's manager gets index 0. It counts as a connection while
  // the connect is still pending.
  const int index = nm.connectAsync("127.0.0.1", server.portText());
  ASSERT_EQ(index, 0);
  EXPECT_EQ(nm.getNumConnections(), 1);
  // A message sent before the connection is made waits in its queue.
  EXPECT_EQ(nm.send(index, "early"), 9);
  ASSERT_TRUE(serviceUntilSeen(zn::CONNECT)) << logText();
  ASSERT_EQ(recorder->count(zn::CONNECT), 1);
  EXPECT_EQ(recorder->seen.front().index, 0);
  EXPECT_EQ(recorder->count(zn::CLOSE), 0);

  // The handshake completes through the listen queue, so CONNECT can be reported before the server
  // accepts.
  const int peer = server.acceptOne();
  ASSERT_GE(peer, 0);
  serviceOnce(); // writes the queue out
  char frame[9] = {};
  // MSG_WAITALL makes recv wait until all 9 bytes have arrived.
  EXPECT_EQ(recv(peer, frame, sizeof(frame), MSG_WAITALL), 9);
  EXPECT_EQ(std::string(frame + 4, 5), "early");
  ::close(peer);
}

TEST_F(Connect, AsyncConnectFailuresAreReportedByACloseEvent) {
  zn::Config::getInstance().loadConfig("net_connect_timeout:300,");
  DeafServer deaf(true);
  struct Case {
    const char *what;
    std::string port;
    const char *log_line;
  };
  // The refused case fails quickly on a closed port. The no-answer case targets the filled queue
  // and must hit the 300 ms timeout.
  const Case cases[] = {
      {"refused", closedPort(), "could not connect:"},
      {"no answer", deaf.portText(), "did not connect within 300 ms (net_connect_timeout)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Events from the previous case are cleared, so each case checks only its own.
    recorder->seen.clear();
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(nm.connectAsync("127.0.0.1", c.port), 0);
    EXPECT_LT(millisSince(start), 250) << "connectAsync waited";
    ASSERT_TRUE(serviceUntilSeen(zn::CLOSE)) << logText();
    EXPECT_EQ(recorder->count(zn::CONNECT), 0);
    // Both cases get index 0, because the failed connection is removed before the next case
    // starts.
    EXPECT_EQ(recorder->seen.back().index, 0);
    EXPECT_EQ(nm.getNumConnections(), 0);
    EXPECT_NE(logText().find(std::string("connection 0 ") + c.log_line), std::string::npos)
        << logText();
  }
}

TEST_F(Connect, AsyncConnectCountsAgainstTheLimit) {
  DeafServer server(false);
  ASSERT_EQ(nm.connectAsync("127.0.0.1", server.portText()), 0);
  // The logged limit of 1 shows that this manager allows a single connection, and the pending
  // async connection already fills it.
  EXPECT_EQ(nm.connectAsync("127.0.0.1", server.portText()), -1);
  EXPECT_NE(logText().find("NetworkManager::connectAsync(): Error! at the connection limit (1)."),
            std::string::npos);
  EXPECT_EQ(nm.getNumConnections(), 1);
}

} // namespace
