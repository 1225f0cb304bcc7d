/*
 * Tests the network manager singleton over real loopback sockets: serving and accepting, the
 * connection limit, framing with a size field that counts its own four bytes, closing and
 * shutdown, connecting as a client, sending, and the text each failure logs. Most tests use
 * NetFixture, whose recorder notes each network event's label, index, byte count and the table
 * size at that moment. Reads follow one order throughout: wait until bytes sit on the connection,
 * call genDataEvents() to raise DATA for a complete message, then call receive() to take it off.
 */
#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include <zintar/core/Config.h>
#include <zintar/network/NetworkManager.h>

namespace {

using net_test::NetFixture;
using net_test::SeenEvent;
using zn_test::NetTestClient;

// Runs without NetFixture, so nothing here starts the manager or a server: the limit is one
// connection and the port is -1 while nothing listens.
TEST(NetworkManagerBasics, NewManagerIsNoServerWithNoConnectionsAndLimitOne) {
  zn::NetworkManager &nm = zn::NetworkManager::getInstance();
  EXPECT_EQ(nm.getType(), "NetworkManager");
  EXPECT_FALSE(nm.isServer());
  EXPECT_EQ(nm.getNumConnections(), 0);
  EXPECT_EQ(nm.getMaxSockets(), 1);
  EXPECT_EQ(nm.getServerPort(), -1);
}

TEST_F(NetFixture, IsValidAcceptsTheFourNetworkEventsOnly) {
  for (const std::string &name : {zn::NETWORK_EVENT, zn::KEYBOARD_NETWORK_EVENT,
                                  zn::MOUSE_NETWORK_EVENT, zn::CUSTOM_NETWORK_EVENT})
    EXPECT_TRUE(nm.isValid(name)) << name;
  // Any other event name is refused, and the log names it.
  EXPECT_FALSE(nm.isValid("zn-step"));
  EXPECT_NE(logText().find("NetworkManager::isValid(): Error! NetworkManager does not handle "
                           "zn-step."),
            std::string::npos);
}

TEST_F(NetFixture, AcceptWithoutServerIsAnError) {
  // -2 marks "not a server", unlike the -1 that means nobody is waiting.
  EXPECT_EQ(nm.accept(), -2);
  EXPECT_NE(logText().find("NetworkManager::accept(): Error! Not setup as server."),
            std::string::npos);
}

TEST_F(NetFixture, AcceptWithNobodyWaitingReturnsAtOnce) {
  startServer();
  // accept() does not block: with an empty queue it returns -1 and sends no event.
  EXPECT_EQ(nm.accept(), -1);
  EXPECT_EQ(nm.getNumConnections(), 0);
  EXPECT_TRUE(recorder->seen.empty());
}

TEST_F(NetFixture, AcceptedConnectionGetsIndexAndAcceptEvent) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  EXPECT_EQ(nm.getNumConnections(), 1);
  ASSERT_EQ(recorder->seen.size(), 1u);
  // The first accepted connection gets index 0 and an ACCEPT event that carries 0 bytes.
  EXPECT_EQ(recorder->seen[0].label, zn::ACCEPT);
  EXPECT_EQ(recorder->seen[0].index, 0);
  EXPECT_EQ(recorder->seen[0].bytes, 0);
}

TEST_F(NetFixture, SecondClientOverTheLimitIsClosedAtOnceWithWarnings) {
  zn::LogManager::getInstance().setLogLevel(1);
  const int port = startServer();
  NetTestClient first;
  NetTestClient second;
  ASSERT_TRUE(first.connectTo(port));
  ASSERT_EQ(acceptOne(), 0);
  ASSERT_TRUE(second.connectTo(port));
  // The second connection is taken off the queue and refused.
  int result = -2;
  // The second connection may not be queued yet, so accept() is polled until the limit warning
  // appears; starting result at -2 shows whether a call returned at all.
  ASSERT_TRUE(zn_test::waitUntil([&] {
    result = nm.accept();
    return logText().find("at limit") != std::string::npos;
  }));
  // A refused connection returns -1, the same as an empty queue, leaving one entry and one ACCEPT.
  EXPECT_EQ(result, -1);
  EXPECT_EQ(nm.getNumConnections(), 1);
  EXPECT_EQ(recorder->count(zn::ACCEPT), 1);
  EXPECT_TRUE(second.waitForPeerClose());
  const std::string log = logText();
  EXPECT_NE(log.find("NetworkManager::accept(): Warning! accept() connection, but at limit (1)."),
            std::string::npos);
  EXPECT_NE(log.find("\tUse NM.setMaxSockets() to change."), std::string::npos);
}

TEST_F(NetFixture, RaisedLimitKeepsBothClients) {
  nm.setMaxSockets(2);
  const int port = startServer();
  NetTestClient first;
  NetTestClient second;
  ASSERT_TRUE(first.connectTo(port));
  ASSERT_TRUE(second.connectTo(port));
  EXPECT_EQ(acceptOne(), 0);
  // Indexes follow accept order: the first accepted is 0 and the second is 1.
  EXPECT_EQ(acceptOne(), 1);
  EXPECT_EQ(nm.getNumConnections(), 2);
}

TEST_F(NetFixture, PartialMessageIsReportedOnlyOnceComplete) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  recorder->seen.clear();

  // The size 12 counts its own 4 bytes plus "abcd" and "efgh"; with only 8 of the 12 bytes
  // waiting, there is no message yet.
  ASSERT_TRUE(client.sendInt32(12));
  ASSERT_TRUE(client.sendBytes("abcd", 4));
  ASSERT_TRUE(waitForBytes(0, 8));
  EXPECT_EQ(nm.genDataEvents(0), 0);
  EXPECT_TRUE(recorder->seen.empty());

  ASSERT_TRUE(client.sendBytes("efgh", 4));
  ASSERT_TRUE(waitForBytes(0, 12));
  // Nothing is consumed: the same message is reported on every call.
  for (int call = 0; call < 3; ++call) {
    EXPECT_EQ(nm.genDataEvents(0), 1);
    ASSERT_EQ(recorder->seen.size(), static_cast<std::size_t>(call + 1));
    EXPECT_EQ(recorder->seen.back().label, zn::DATA);
    EXPECT_EQ(recorder->seen.back().bytes, 12);
    EXPECT_EQ(recorder->seen.back().index, 0);
  }
  // isData() counts every waiting byte, size field included.
  EXPECT_EQ(nm.isData(0), 12);

  // Reading it off the connection ends the reports.
  std::string payload;
  // receive() returns the length of the whole frame, 12, while the payload holds only the 8 bytes
  // after the size field.
  EXPECT_EQ(nm.receive(0, payload), 12);
  EXPECT_EQ(payload, "abcdefgh");
  EXPECT_EQ(nm.genDataEvents(0), 0);
  EXPECT_EQ(nm.isData(0), 0);
}

TEST_F(NetFixture, QueuedMessagesAreReportedAndReadOneAtATime) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  recorder->seen.clear();
  ASSERT_TRUE(client.sendFrame("one"));
  ASSERT_TRUE(client.sendFrame("second"));
  // "one" is 3 bytes plus the 4-byte size, 7 in all, and "second" is 6 plus 4, 10 in all; each
  // genDataEvents() call reports only the message at the front.
  ASSERT_TRUE(waitForBytes(0, 7 + 10));
  std::string payload;
  EXPECT_EQ(nm.genDataEvents(0), 1);
  EXPECT_EQ(recorder->seen.back().bytes, 7);
  EXPECT_EQ(nm.receive(0, payload), 7);
  EXPECT_EQ(payload, "one");
  EXPECT_EQ(nm.genDataEvents(0), 1);
  EXPECT_EQ(recorder->seen.back().bytes, 10);
  EXPECT_EQ(nm.receive(0, payload), 10);
  EXPECT_EQ(payload, "second");
  EXPECT_EQ(nm.genDataEvents(0), 0);
  EXPECT_EQ(recorder->count(zn::DATA), 2);
}

TEST_F(NetFixture, ThreeBytesWaitingAreNoMessage) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  recorder->seen.clear();
  // Three bytes cannot hold the 4-byte size, so there is no message, receive() returns 0 and the
  // connection stays.
  ASSERT_TRUE(client.sendBytes("\x10\0\0", 3));
  ASSERT_TRUE(waitForBytes(0, 3));
  EXPECT_EQ(nm.genDataEvents(0), 0);
  EXPECT_TRUE(recorder->seen.empty());
  EXPECT_EQ(nm.isData(0), 3);
  std::string payload;
  EXPECT_EQ(nm.receive(0, payload), 0);
  EXPECT_EQ(nm.getNumConnections(), 1);
}

TEST_F(NetFixture, SizeAboveTheLimitIsRefusedAndTheConnectionClosed) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  recorder->seen.clear();
  // One byte over the limit: genDataEvents() returns -1, closes the connection and sends CLOSE but
  // no DATA.
  ASSERT_TRUE(client.sendInt32(zn::MAX_MESSAGE_SIZE + 1));
  ASSERT_TRUE(client.sendBytes("12345678", 8));
  ASSERT_TRUE(waitForBytes(0, 12));
  EXPECT_EQ(nm.genDataEvents(0), -1);
  EXPECT_EQ(nm.getNumConnections(), 0);
  EXPECT_EQ(recorder->count(zn::DATA), 0);
  EXPECT_EQ(recorder->count(zn::CLOSE), 1);
  EXPECT_TRUE(client.waitForPeerClose());
  EXPECT_NE(logText().find("NetworkManager::genDataEvents(): Error! message size " +
                           std::to_string(zn::MAX_MESSAGE_SIZE + 1)),
            std::string::npos);
}

TEST_F(NetFixture, MessageOfExactlyTheLimitIsAccepted) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  // The payload plus its 4-byte size field comes to exactly MAX_MESSAGE_SIZE.
  const std::string payload(zn::MAX_MESSAGE_SIZE - zn::MESSAGE_HEADER_SIZE, 'x');
  ASSERT_TRUE(client.sendFrame(payload));
  // The frame is bigger than a socket buffer: read it as it arrives, the way
  // the game loop would, frame after frame.
  std::string got;
  int result = 0;
  // receive() keeps returning 0 until the whole frame has arrived.
  ASSERT_TRUE(zn_test::waitUntil([&] {
    result = nm.receive(0, got);
    return result != 0;
  }));
  EXPECT_EQ(result, zn::MAX_MESSAGE_SIZE);
  EXPECT_EQ(got, payload);
}

TEST_F(NetFixture, PeerThatDisconnectsMidMessageIsClosed) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  recorder->seen.clear();
  ASSERT_TRUE(client.sendInt32(20));
  ASSERT_TRUE(client.sendBytes("half", 4));
  // 8 of the announced 20 bytes are waiting when the peer closes.
  ASSERT_TRUE(waitForBytes(0, 8));
  client.close();
  // The rest can never come: the connection is closed instead of waiting forever.
  ASSERT_TRUE(zn_test::waitUntil([&] {
    // Each call reports no message; once the hang-up is seen, the connection is closed with a
    // CLOSE event for index 0.
    EXPECT_EQ(nm.genDataEvents(0), 0);
    return nm.getNumConnections() == 0;
  }));
  EXPECT_EQ(recorder->count(zn::DATA), 0);
  ASSERT_EQ(recorder->count(zn::CLOSE), 1);
  EXPECT_EQ(recorder->seen.back().index, 0);
}

TEST_F(NetFixture, CompleteMessageOfAClosedPeerIsStillDelivered) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  ASSERT_TRUE(client.sendFrame("last words"));
  client.close();
  // 14 is "last words" (10 bytes) plus the size field; the complete message is delivered even
  // though the peer has already closed, and a later call closes the connection.
  ASSERT_TRUE(waitForBytes(0, 14));
  EXPECT_EQ(nm.genDataEvents(0), 1);
  std::string payload;
  EXPECT_EQ(nm.receive(0, payload), 14);
  EXPECT_EQ(payload, "last words");
  ASSERT_TRUE(zn_test::waitUntil([&] {
    nm.genDataEvents(0);
    return nm.getNumConnections() == 0;
  }));
}

// A peer that closes with data it never read resets the connection: a hang-up like any
// other, not an error, and what it sent before is still delivered.
TEST_F(NetFixture, PeerThatResetsTheConnectionIsAHangUpNotAnError) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  ASSERT_TRUE(client.sendFrame("bye"));
  ASSERT_TRUE(waitForBytes(0, 7));
  // The peer resets the connection after "bye" (3 bytes plus 4) is already waiting.
  client.reset();
  std::string payload;
  ASSERT_TRUE(zn_test::waitUntil([&] {
    // Any message raised on the way is taken off, so the loop can reach the hang-up behind it.
    if (nm.genDataEvents(0) > 0)
      nm.receive(0, payload);
    return nm.getNumConnections() == 0;
  }));
  EXPECT_EQ(payload, "bye");
  EXPECT_EQ(recorder->count(zn::CLOSE), 1);
  const std::string log = logText();
  // The log must hold no "Error" at all, so a reset must not be logged as one.
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

TEST_F(NetFixture, IsDataAndGenDataEventsWithUnknownIndex) {
  // isData() logs an unknown index, but genDataEvents() returns 0 for index 5 and for -1 without
  // logging or sending an event.
  EXPECT_EQ(nm.isData(5), -1);
  EXPECT_NE(logText().find("NetworkManager::isData(): Error! Sock index 5 not connected."),
            std::string::npos);
  const std::string before = logText();
  EXPECT_EQ(nm.genDataEvents(5), 0);
  EXPECT_EQ(nm.genDataEvents(-1), 0);
  EXPECT_EQ(logText(), before);
  EXPECT_TRUE(recorder->seen.empty());
}

TEST_F(NetFixture, CloseOutOfRangeChangesNothing) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  recorder->seen.clear();
  // With one connection, only index 0 is valid, so both -1 and 1 are out of range.
  nm.close(-1);
  nm.close(1);
  EXPECT_EQ(nm.getNumConnections(), 1);
  EXPECT_TRUE(recorder->seen.empty());
  const std::string log = logText();
  EXPECT_NE(log.find("NetworkManager::close(): sock_index (-1) out of range."), std::string::npos);
  EXPECT_NE(log.find("NetworkManager::close(): sock_index (1) out of range."), std::string::npos);
}

TEST_F(NetFixture, CloseSendsEventBeforeTheEntryDisappears) {
  nm.setMaxSockets(3);
  const int port = startServer();
  NetTestClient clients[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(clients[i].connectTo(port));
    ASSERT_EQ(acceptOne(), i);
  }
  recorder->seen.clear();
  nm.close(1);
  ASSERT_EQ(recorder->seen.size(), 1u);
  EXPECT_EQ(recorder->seen[0].label, zn::CLOSE);
  EXPECT_EQ(recorder->seen[0].index, 1);
  // The event reports 3 connections, so CLOSE is sent while the closed entry is still in the
  // table.
  EXPECT_EQ(recorder->seen[0].connections_then, 3);
  EXPECT_EQ(nm.getNumConnections(), 2);
  EXPECT_TRUE(clients[1].waitForPeerClose());

  // The later entry moved down: index 1 is now the third client.
  ASSERT_TRUE(clients[2].sendFrame("third"));
  // 9 is "third" (5 bytes) plus the size field, read from index 1 now that the third client's
  // entry has moved down.
  ASSERT_TRUE(waitForBytes(1, 9));
  std::string payload;
  EXPECT_EQ(nm.receive(1, payload), 9);
  EXPECT_EQ(payload, "third");
}

TEST_F(NetFixture, ShutDownClosesThreeConnectionsAllAtIndexZero) {
  nm.setMaxSockets(3);
  const int port = startServer();
  NetTestClient clients[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(clients[i].connectTo(port));
    ASSERT_EQ(acceptOne(), i);
  }
  recorder->seen.clear();
  // shutDown() closes the entry at index 0 each time, so the count seen by the events falls from 3
  // to 2 to 1.
  nm.shutDown();
  ASSERT_EQ(recorder->seen.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(recorder->seen[i].label, zn::CLOSE);
    EXPECT_EQ(recorder->seen[i].index, 0);
    EXPECT_EQ(recorder->seen[i].connections_then, 3 - i);
  }
  EXPECT_EQ(nm.getNumConnections(), 0);
  // After shutDown() the manager reports not started, yet isServer() below stays true.
  EXPECT_FALSE(nm.isStarted());
  for (NetTestClient &client : clients)
    EXPECT_TRUE(client.waitForPeerClose());
  // The listening socket stays open.
  EXPECT_TRUE(nm.isServer());
}

TEST_F(NetFixture, SetServerTwiceIsRefused) {
  startServer();
  // A second setServer() is refused until closeServer() frees the listener.
  EXPECT_EQ(nm.setServer("0"), -1);
  EXPECT_NE(logText().find("NetworkManager::setServer(): Error! Already set up as server."),
            std::string::npos);
  nm.closeServer();
  EXPECT_FALSE(nm.isServer());
  EXPECT_EQ(nm.setServer("0"), 0);
}

TEST_F(NetFixture, SetServerOnABusyPortOrABadPortFails) {
  // Hold a port with a listener of our own.
  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding to port 0 lets the system choose a free port, which getsockname() then reads back.
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  socklen_t size = sizeof(address);
  ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr *>(&address), &size), 0);
  const int port = ntohs(address.sin_port);

  // The bind() failure is logged with the address, the port and the system's text for the error.
  EXPECT_EQ(nm.setServer(std::to_string(port)), -1);
  EXPECT_FALSE(nm.isServer());
  EXPECT_NE(logText().find("NetworkManager::setServer(): Error! bind() to 127.0.0.1 port " +
                           std::to_string(port) + " returned:"),
            std::string::npos);
  EXPECT_NE(logText().find(" - Address already in use"), std::string::npos);
  ::close(holder);

  // A port that is not a number fails before bind(), with the address and port quoted in the log.
  EXPECT_EQ(nm.setServer("not-a-port"), -1);
  EXPECT_NE(logText().find("NetworkManager::setServer(): Error! cannot use address '127.0.0.1' "
                           "port 'not-a-port'"),
            std::string::npos);
}

TEST_F(NetFixture, ServerListensOnLoopbackUnlessConfigured) {
  startServer();
  NetTestClient client;
  EXPECT_TRUE(client.connectTo(nm.getServerPort()));
  nm.closeServer();

  zn::LogManager::getInstance().setLogLevel(1);
  // The network_address setting changes the address setServer() listens on.
  zn::Config::getInstance().loadConfig("network_address:127.0.0.2,");
  ASSERT_EQ(nm.setServer("0"), 0);
  EXPECT_NE(logText().find("listening on 127.0.0.2 port " + std::to_string(nm.getServerPort())),
            std::string::npos);
  // Nothing listens on 127.0.0.1 at that port.
  NetTestClient elsewhere;
  EXPECT_FALSE(elsewhere.connectTo(nm.getServerPort()));
  nm.closeServer();

  // 300 is not a valid octet, so setServer() fails and no server is set.
  zn::Config::getInstance().loadConfig("network_address:300.1.2.3,");
  EXPECT_EQ(nm.setServer("0"), -1);
  EXPECT_FALSE(nm.isServer());
}

TEST_F(NetFixture, SetServerAndConnectNeedAStartedManager) {
  // Once shut down, both setServer() and connect() return -1.
  nm.shutDown();
  EXPECT_EQ(nm.setServer("0"), -1);
  EXPECT_EQ(nm.connect("127.0.0.1", "1"), -1);
  EXPECT_NE(logText().find("NetworkManager not started!"), std::string::npos);
}

TEST_F(NetFixture, ConnectSendAndReceiveThroughOneManager) {
  nm.setMaxSockets(2);
  const int port = startServer();
  // One manager is both ends: connect() takes index 0 and sends CONNECT, and the accepted side
  // becomes index 1, which is why the limit is raised to 2.
  const int client_side = nm.connect("127.0.0.1", std::to_string(port));
  ASSERT_EQ(client_side, 0);
  ASSERT_EQ(recorder->seen.size(), 1u);
  EXPECT_EQ(recorder->seen[0].label, zn::CONNECT);
  const int server_side = acceptOne();
  ASSERT_EQ(server_side, 1);

  const std::string message("position:3,4,", 13);
  // send() returns the bytes written: 13 of payload plus 4 of size, 17 in all.
  EXPECT_EQ(nm.send(client_side, message), 17);
  ASSERT_TRUE(waitForBytes(server_side, 17));
  EXPECT_EQ(nm.genDataEvents(server_side), 1);
  EXPECT_EQ(recorder->seen.back().bytes, 17);
  std::string payload;
  EXPECT_EQ(nm.receive(server_side, payload), 17);
  EXPECT_EQ(payload, message);

  // An empty payload is a message of just its size field.
  EXPECT_EQ(nm.send(server_side, ""), 4);
  ASSERT_TRUE(waitForBytes(client_side, 4));
  // The empty message still comes back as 4 bytes.
  EXPECT_EQ(nm.receive(client_side, payload), 4);
  EXPECT_EQ(payload, "");
}

TEST_F(NetFixture, ConnectRefusedAndOverTheLimit) {
  const int port = startServer();
  nm.closeServer(); // nobody listens on the port any more
  // The refused connect() logs the system's text for the error.
  EXPECT_EQ(nm.connect("127.0.0.1", std::to_string(port)), -1);
  EXPECT_NE(logText().find(" - Connection refused"), std::string::npos);

  startServer();
  ASSERT_EQ(nm.connect("127.0.0.1", std::to_string(nm.getServerPort())), 0);
  // With the default limit of one, the manager's own first connection leaves no room for a second.
  EXPECT_EQ(nm.connect("127.0.0.1", std::to_string(nm.getServerPort())), -1);
  EXPECT_NE(logText().find("NetworkManager::connect(): Error! at the connection limit (1)."),
            std::string::npos);
}

TEST_F(NetFixture, SendRefusesUnknownIndexAndOversizedPayload) {
  // With no connection, index 0 is unknown and send() returns -1.
  EXPECT_EQ(nm.send(0, "x"), -1);
  startServer();
  ASSERT_EQ(nm.connect("127.0.0.1", std::to_string(nm.getServerPort())), 0);
  // One byte more than the largest payload; the refusal leaves the connection open.
  const std::string too_big(zn::MAX_MESSAGE_SIZE - zn::MESSAGE_HEADER_SIZE + 1, 'y');
  EXPECT_EQ(nm.send(0, too_big), -1);
  EXPECT_NE(logText().find("NetworkManager::send(): Error! message of"), std::string::npos);
  EXPECT_EQ(nm.getNumConnections(), 1);
}

TEST_F(NetFixture, SendToAPeerThatHasGoneFailsWithoutASignal) {
  NetTestClient client;
  ASSERT_TRUE(client.connectTo(startServer()));
  ASSERT_EQ(acceptOne(), 0);
  client.close();
  // The first sends may still be taken by the system; later ones fail.
  int result = 0;
  // Had a send raised SIGPIPE, its default action would end the test process, so reaching the
  // checks shows the failure came back as -1.
  ASSERT_TRUE(zn_test::waitUntil([&] {
    result = nm.send(0, "anyone there?");
    return result < 0;
  }));
  EXPECT_EQ(result, -1);
  EXPECT_NE(logText().find("NetworkManager::send(): Error! send() returned:"), std::string::npos);
}

// One engine process sends, another receives the message as a DATA event.
TEST_F(NetFixture, MessageFromAnotherProcessArrivesAsDataEvent) {
  const int port = startServer();
  const std::string message = "hello from another engine";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The forked child holds its own copy of the singleton and of the listening socket; it closes
  // the server so that it acts only as a client, and _exit() ends it without running the test
  // framework's exit handlers.
  if (child == 0) {
    // The child is an engine instance of its own: a client, not a server.
    zn::NetworkManager &peer = zn::NetworkManager::getInstance();
    peer.closeServer();
    const int index = peer.connect("127.0.0.1", std::to_string(port));
    const bool sent = index >= 0 && peer.send(index, message) > 0;
    _exit(sent ? 0 : 1);
  }
  ASSERT_EQ(acceptOne(), 0);
  // Polls until the whole message has arrived and one DATA event has been raised.
  ASSERT_TRUE(zn_test::waitUntil([&] { return nm.genDataEvents(0) == 1; }));
  ASSERT_EQ(recorder->count(zn::DATA), 1);
  const SeenEvent data = recorder->seen.back();
  EXPECT_EQ(data.index, 0);
  // The event's byte count is the payload length plus the 4-byte size field.
  EXPECT_EQ(data.bytes, static_cast<int>(message.size()) + 4);
  std::string payload;
  EXPECT_EQ(nm.receive(0, payload), data.bytes);
  EXPECT_EQ(payload, message);
  int status = -1;
  // waitpid() reaps the child; exit status 0 means its connect and send both succeeded.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
