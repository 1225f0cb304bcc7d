// Clients that connect and hang up at once, thousands of them, must not hold up
// a real client queued behind them, while the loop still takes one live
// connection per frame.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include <zintar/network/NetworkManager.h>

namespace {

using net_test::NetFixture;
using net_test::Reader;
using zn_test::NetTestClient;

// Frames a real client may wait: two seconds of the default 33 ms frame.
constexpr int FRAMES_IN_TWO_SECONDS = 2000 / 33;

class ConnectionStorm : public NetFixture {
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

  // Opens and closes count connections to the port, one after another.
  static void storm(int port, int count) {
    for (int i = 0; i < count; i++) {
      NetTestClient passer;
      ASSERT_TRUE(passer.connectTo(port)) << "connection " << i;
    }
  }

  // Frames of the loop until `count` messages were read (at most `frames`);
  // the frames it took, or -1.
  int framesUntilRead(std::size_t count, int frames) {
    for (int frame = 1; frame <= frames; frame++) {
      serviceOnce();
      if (p_reader->messages.size() >= count)
        return frame;
    }
    return -1;
  }
};

TEST_F(ConnectionStorm, RealClientBehindTwoThousandHungUpConnectionsIsReadWithinTwoSeconds) {
  const int port = startServer();
  ASSERT_NO_FATAL_FAILURE(storm(port, 2000));
  NetTestClient real;
  ASSERT_TRUE(real.connectTo(port));
  ASSERT_TRUE(real.sendFrame("hello"));

  const int frames = framesUntilRead(1, FRAMES_IN_TWO_SECONDS);
  EXPECT_GT(frames, 0) << "not read within " << FRAMES_IN_TWO_SECONDS << " frames";
  ASSERT_EQ(p_reader->messages, std::vector<std::string>{"hello"});
  // None of the storm reached the table: the one connection is the real client's.
  EXPECT_EQ(recorder->count(zn::ACCEPT), 1);
  EXPECT_EQ(nm.getNumConnections(), 1);
}

TEST_F(ConnectionStorm, LiveConnectionsAreStillTakenOnePerAccept) {
  const int port = startServer();
  nm.setMaxSockets(3);
  NetTestClient clients[3];
  for (NetTestClient &client : clients)
    ASSERT_TRUE(client.connectTo(port));
  ASSERT_TRUE(zn_test::waitUntil([&] { return nm.accept() == 0; }));
  EXPECT_EQ(nm.getNumConnections(), 1);
  EXPECT_EQ(nm.accept(), 1);
  EXPECT_EQ(nm.getNumConnections(), 2);
  EXPECT_EQ(nm.accept(), 2);
  EXPECT_EQ(nm.accept(), -1);
  EXPECT_EQ(recorder->count(zn::ACCEPT), 3);
}

TEST_F(ConnectionStorm, PeerThatSentAMessageBeforeHangingUpIsStillAccepted) {
  const int port = startServer();
  ASSERT_NO_FATAL_FAILURE(storm(port, 50));
  {
    NetTestClient parting;
    ASSERT_TRUE(parting.connectTo(port));
    ASSERT_TRUE(parting.sendFrame("last words"));
  }
  ASSERT_NO_FATAL_FAILURE(storm(port, 50));

  EXPECT_GT(framesUntilRead(1, 10), 0);
  ASSERT_EQ(p_reader->messages, std::vector<std::string>{"last words"});
  EXPECT_EQ(recorder->count(zn::ACCEPT), 1);
  // Its message delivered, the parted peer's connection is closed on a later frame.
  ASSERT_TRUE(zn_test::waitUntil([&] {
    serviceOnce();
    return recorder->count(zn::CLOSE) == 1;
  }));
  // The storm after it was drained too: nothing else is ever accepted.
  for (int frame = 0; frame < 5; frame++)
    serviceOnce();
  EXPECT_EQ(recorder->count(zn::ACCEPT), 1);
}

} // namespace
