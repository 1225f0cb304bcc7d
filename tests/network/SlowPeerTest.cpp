// Peers that do not keep up: a client that never reads must not hold up the
// sender, and a client that stops half way through a message must not hold its
// connection slot. Everything runs over real sockets on 127.0.0.1.

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include <zintar/core/Config.h>
#include <zintar/network/NetworkManager.h>

namespace {

using net_test::NetFixture;
using zn_test::NetTestClient;
using Millis = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// A receive buffer small enough that a client which does not read fills the
// connection after a few hundred kilobytes.
constexpr int SMALL_RECEIVE_BUFFER = 4096;

long long millisSince(SteadyClock::time_point start) {
  return std::chrono::duration_cast<Millis>(SteadyClock::now() - start).count();
}

// Splits a byte stream into the payloads of its frames; false when it does not
// end on a frame boundary or a size field is malformed.
bool splitFrames(const std::string &stream, std::vector<std::string> &payloads) {
  payloads.clear();
  std::size_t at = 0;
  while (at < stream.size()) {
    if (stream.size() - at < 4)
      return false;
    std::int32_t size = 0;
    std::memcpy(&size, stream.data() + at, sizeof(size));
    if (size < 4 || static_cast<std::size_t>(size) > stream.size() - at)
      return false;
    payloads.push_back(stream.substr(at + 4, static_cast<std::size_t>(size) - 4));
    at += static_cast<std::size_t>(size);
  }
  return true;
}

// A numbered payload of a given length, so order and content can be checked.
std::string numberedPayload(int number, std::size_t length) {
  std::string payload = "message-" + std::to_string(number) + "-";
  payload.resize(length, static_cast<char>('a' + number % 26));
  return payload;
}

class SlowPeer : public NetFixture {
protected:
  NetTestClient client;

  // Applies settings, then connects a client with a small receive buffer.
  void connectWith(const std::string &settings) {
    zn::Config::getInstance().loadConfig(settings);
    ASSERT_TRUE(client.connectTo(startServer(), SMALL_RECEIVE_BUFFER));
    ASSERT_EQ(acceptOne(), 0);
    recorder->seen.clear();
  }

  // Sends numbered messages until some of them wait in the queue, then `extra`
  // more; every message sent is appended to sent.
  // Sends numbered messages until the engine's own queue holds at least `queued_messages`
  // of them. The kernel's buffers may grow while this goes on and take what was queued,
  // so the queue is what is counted, not the sends after it first filled.
  void sendUntilQueued(std::vector<std::string> &sent, int queued_messages) {
    const int wanted = queued_messages * 1004;
    for (int number = 0; number < 20000 && nm.getQueuedBytes(0) < wanted; number++) {
      sent.push_back(numberedPayload(number, 1000));
      ASSERT_EQ(nm.send(0, sent.back()), 1004);
    }
    ASSERT_GE(nm.getQueuedBytes(0), wanted) << "the socket never filled";
  }
};

TEST_F(SlowPeer, NonReadingClientNeverHoldsUpSendAndIsClosedAtTheQueueLimit) {
  zn::LogManager::getInstance().setLogLevel(1);
  const int limit = 256 * 1024;
  ASSERT_NO_FATAL_FAILURE(connectWith("net_send_queue_limit:" + std::to_string(limit) + ","));
  const std::string payload(60000, 'p');

  long long slowest_ms = 0;
  int largest_queue = 0;
  int result = 0;
  int sends = 0;
  while (sends < 2000 && result >= 0) {
    const auto start = SteadyClock::now();
    result = nm.send(0, payload);
    slowest_ms = std::max(slowest_ms, millisSince(start));
    sends++;
    if (result >= 0) {
      EXPECT_EQ(result, 60004);
      largest_queue = std::max(largest_queue, nm.getQueuedBytes(0));
    }
  }
  // A send that waited for the reader would take seconds; these only copy.
  EXPECT_LT(slowest_ms, 500);
  ASSERT_EQ(result, -1) << "the queue limit was never reached in " << sends << " sends";
  EXPECT_LE(largest_queue, limit);
  EXPECT_GT(largest_queue, limit - 60004) << "the queue never filled up to its limit";

  EXPECT_EQ(nm.getNumConnections(), 0);
  ASSERT_EQ(recorder->count(zn::CLOSE), 1);
  EXPECT_EQ(recorder->seen.back().index, 0);
  const std::string log = logText();
  EXPECT_NE(log.find("NetworkManager::send(): Warning! send queue of connection 0 would pass its "
                     "limit of 262144 bytes"),
            std::string::npos);
  EXPECT_NE(log.find("queued bytes of connection 0 not sent."), std::string::npos);
  EXPECT_EQ(nm.send(0, payload), -1);
  EXPECT_TRUE(client.waitForPeerClose());
}

TEST_F(SlowPeer, QueuedMessagesGoOutOnlyWhenFlushedAndArriveWholeAndInOrder) {
  ASSERT_NO_FATAL_FAILURE(connectWith(""));
  std::vector<std::string> sent;
  ASSERT_NO_FATAL_FAILURE(sendUntilQueued(sent, 50));
  const int queued = nm.getQueuedBytes(0);
  ASSERT_GT(queued, 50 * 1004 - 1);

  // Reading frees the socket, but nothing refills it without a flush.
  std::string stream;
  client.drain(stream);
  EXPECT_EQ(nm.getQueuedBytes(0), queued);
  EXPECT_LT(stream.size(), sent.size() * 1004);

  ASSERT_TRUE(zn_test::waitUntil([&] {
    const int left = nm.flush();
    client.drain(stream, 5);
    return left == 0 && stream.size() == sent.size() * 1004;
  }));
  EXPECT_EQ(nm.getQueuedBytes(0), 0);
  std::vector<std::string> received;
  ASSERT_TRUE(splitFrames(stream, received));
  EXPECT_EQ(received, sent);
  EXPECT_EQ(nm.getNumConnections(), 1);
}

TEST_F(SlowPeer, GameLoopPassFlushesTheQueue) {
  // genDataEvents is what the game loop calls for each connection every frame.
  ASSERT_NO_FATAL_FAILURE(connectWith(""));
  std::vector<std::string> sent;
  ASSERT_NO_FATAL_FAILURE(sendUntilQueued(sent, 20));
  std::string stream;
  ASSERT_TRUE(zn_test::waitUntil([&] {
    EXPECT_EQ(nm.genDataEvents(0), 0);
    client.drain(stream, 5);
    return stream.size() == sent.size() * 1004;
  }));
  std::vector<std::string> received;
  ASSERT_TRUE(splitFrames(stream, received));
  EXPECT_EQ(received, sent);
}

struct Closer {
  const char *name;
  std::function<void(zn::NetworkManager &)> close;
};

TEST_F(SlowPeer, CloseAndShutDownSendWhatTheSocketTakesBeforeClosing) {
  const Closer closers[] = {
      {"close", [](zn::NetworkManager &manager) { manager.close(0); }},
      {"shutDown", [](zn::NetworkManager &manager) { manager.shutDown(); }},
  };
  for (const Closer &closer : closers) {
    SCOPED_TRACE(closer.name);
    ASSERT_EQ(nm.startUp(), 0);
    nm.closeServer();
    recorder->seen.clear();
    ASSERT_NO_FATAL_FAILURE(connectWith(""));
    std::vector<std::string> sent;
    ASSERT_NO_FATAL_FAILURE(sendUntilQueued(sent, 3));
    ASSERT_GT(nm.getQueuedBytes(0), 0);

    // Empty the socket without flushing: only the queue still holds data.
    std::string stream;
    client.drain(stream);
    ASSERT_LT(stream.size(), sent.size() * 1004);

    closer.close(nm);
    EXPECT_EQ(nm.getNumConnections(), 0);
    EXPECT_EQ(recorder->count(zn::CLOSE), 1);
    std::string rest;
    ASSERT_TRUE(client.receiveBytes(rest, sent.size() * 1004 - stream.size()));
    stream += rest;
    std::vector<std::string> received;
    ASSERT_TRUE(splitFrames(stream, received));
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(client.waitForPeerClose());
    client.close();
  }
  EXPECT_EQ(logText().find("not sent."), std::string::npos);
}

// What a stalled client leaves on its connection.
struct Stall {
  const char *name;
  std::string bytes;
};

std::string sizeField(std::int32_t size) {
  std::string field(4, '\0');
  std::memcpy(&field[0], &size, sizeof(size));
  return field;
}

// Who notices the stall: the game loop's pass or a program reading directly.
struct Poller {
  const char *name;
  std::function<int(zn::NetworkManager &)> poll;
};

TEST_F(SlowPeer, StalledMessageIsClosedAfterTheDeadlineAndAnotherClientGetsTheSlot) {
  const Stall stalls[] = {
      {"half a size field", std::string("\x10\0", 2)},
      {"largest size, few bytes", sizeField(zn::MAX_MESSAGE_SIZE) + std::string(100, 'x')},
      {"12-byte message missing 4", sizeField(12) + "abcd"},
  };
  const Poller pollers[] = {
      {"genDataEvents", [](zn::NetworkManager &manager) { return manager.genDataEvents(0); }},
      {"receive",
       [](zn::NetworkManager &manager) {
         std::string payload;
         return manager.receive(0, payload);
       }},
  };
  const int deadline_ms = 150;
  zn::Config::getInstance().loadConfig("net_message_timeout:" + std::to_string(deadline_ms) + ",");
  const int port = startServer();
  for (const Stall &stall : stalls)
    for (const Poller &poller : pollers) {
      SCOPED_TRACE(std::string(stall.name) + " / " + poller.name);
      recorder->seen.clear();
      NetTestClient staller;
      ASSERT_TRUE(staller.connectTo(port));
      ASSERT_EQ(acceptOne(), 0);
      ASSERT_TRUE(staller.sendBytes(stall.bytes.data(), stall.bytes.size()));
      ASSERT_TRUE(waitForBytes(0, static_cast<int>(stall.bytes.size())));

      const auto start = SteadyClock::now();
      int result = 0;
      ASSERT_TRUE(zn_test::waitUntil([&] {
        result = poller.poll(nm);
        return nm.getNumConnections() == 0;
      }));
      EXPECT_GE(millisSince(start), deadline_ms) << "closed before the deadline";
      EXPECT_EQ(result, -1);
      EXPECT_EQ(recorder->count(zn::DATA), 0);
      ASSERT_EQ(recorder->count(zn::CLOSE), 1);
      EXPECT_EQ(recorder->seen.back().index, 0);
      EXPECT_TRUE(staller.waitForPeerClose());

      // The slot is free again: a well-behaved client is served.
      NetTestClient polite;
      ASSERT_TRUE(polite.connectTo(port));
      ASSERT_EQ(acceptOne(), 0);
      ASSERT_TRUE(polite.sendFrame("hello"));
      ASSERT_TRUE(waitForBytes(0, 9));
      EXPECT_EQ(nm.genDataEvents(0), 1);
      std::string payload;
      EXPECT_EQ(nm.receive(0, payload), 9);
      EXPECT_EQ(payload, "hello");
      nm.close(0);
    }
  EXPECT_NE(logText().find("Warning! message on connection 0 incomplete for over 150 ms. "
                           "Closing it."),
            std::string::npos);
}

TEST_F(SlowPeer, DeadlineStartsAgainForEveryMessage) {
  // Two partial waits that together pass the deadline, each alone well within it.
  ASSERT_NO_FATAL_FAILURE(connectWith("net_message_timeout:1000,"));
  ASSERT_TRUE(client.sendBytes((sizeField(12) + "abcd").data(), 8));
  ASSERT_TRUE(waitForBytes(0, 8));
  EXPECT_EQ(nm.genDataEvents(0), 0);
  std::this_thread::sleep_for(Millis(700));
  ASSERT_TRUE(client.sendBytes("efgh", 4));
  ASSERT_TRUE(waitForBytes(0, 12));
  EXPECT_EQ(nm.genDataEvents(0), 1);
  std::string payload;
  EXPECT_EQ(nm.receive(0, payload), 12);

  ASSERT_TRUE(client.sendBytes((sizeField(8) + "ab").data(), 6));
  ASSERT_TRUE(waitForBytes(0, 6));
  EXPECT_EQ(nm.genDataEvents(0), 0);
  std::this_thread::sleep_for(Millis(700));
  EXPECT_EQ(nm.genDataEvents(0), 0);
  EXPECT_EQ(nm.getNumConnections(), 1);
  ASSERT_TRUE(client.sendBytes("cd", 2));
  ASSERT_TRUE(waitForBytes(0, 8));
  EXPECT_EQ(nm.genDataEvents(0), 1);
  EXPECT_EQ(nm.receive(0, payload), 8);
  EXPECT_EQ(payload, "abcd");
  EXPECT_EQ(recorder->count(zn::CLOSE), 0);
}

TEST_F(SlowPeer, SizeFieldsThatCannotFrameAMessageAreRefusedByBothReadPaths) {
  const std::int32_t sizes[] = {INT_MIN, -12, -1, 0, 3, zn::MAX_MESSAGE_SIZE + 1, INT_MAX};
  const Poller pollers[] = {
      {"genDataEvents", [](zn::NetworkManager &manager) { return manager.genDataEvents(0); }},
      {"receive",
       [](zn::NetworkManager &manager) {
         std::string payload;
         return manager.receive(0, payload);
       }},
  };
  const int port = startServer();
  for (std::int32_t size : sizes)
    for (const Poller &poller : pollers) {
      SCOPED_TRACE(std::to_string(size) + " / " + poller.name);
      recorder->seen.clear();
      NetTestClient hostile;
      ASSERT_TRUE(hostile.connectTo(port));
      ASSERT_EQ(acceptOne(), 0);
      ASSERT_TRUE(hostile.sendInt32(size));
      ASSERT_TRUE(hostile.sendBytes("12345678", 8));
      ASSERT_TRUE(waitForBytes(0, 12));
      EXPECT_EQ(poller.poll(nm), -1);
      EXPECT_EQ(nm.getNumConnections(), 0);
      EXPECT_EQ(recorder->count(zn::DATA), 0);
      EXPECT_EQ(recorder->count(zn::CLOSE), 1);
      EXPECT_TRUE(hostile.waitForPeerClose());
    }
  EXPECT_NE(logText().find("NetworkManager::genDataEvents(): Error! message size -2147483648 on "
                           "connection 0 not in [4,65536]. Closing it."),
            std::string::npos);
}

} // namespace
