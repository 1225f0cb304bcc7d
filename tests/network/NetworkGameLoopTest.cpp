// The network manager inside the running game loop: a client in another
// process sends messages, an object reads each one on its DATA event and
// answers, and the loop notices when the client goes away.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/NetTestClient.h"
#include "support/TestPaths.h"
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/network/EventNetwork.h>
#include <zintar/network/NetworkManager.h>
#include <zintar/objects/Object.h>

namespace {

// Reads every complete message on its DATA event, answers it with the same
// text in capitals, and ends the game once the peer has gone.
class EchoServer : public zn::Object {
public:
  std::vector<std::string> messages;
  int data_events = 0;
  int closes = 0;

  EchoServer() {
    registerInterest(zn::NETWORK_EVENT);
    registerInterest("zn-step");
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() == "zn-step") {
      // A guard against a client that never comes: about ten seconds.
      if (dynamic_cast<const zn::EventStep *>(p_e)->getStepCount() > 1000)
        zn::GameManager::getInstance().setGameOver();
      return 1;
    }
    if (p_e->getType() != zn::NETWORK_EVENT)
      return 0;
    const auto *p_net = dynamic_cast<const zn::EventNetwork *>(p_e);
    zn::NetworkManager &nm = zn::NetworkManager::getInstance();
    if (p_net->getLabel() == zn::DATA) {
      ++data_events;
      std::string payload;
      if (nm.receive(p_net->getSocketIndex(), payload) > 0) {
        messages.push_back(payload);
        std::string answer = payload;
        for (char &c : answer)
          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        nm.send(p_net->getSocketIndex(), answer);
      }
    } else if (p_net->getLabel() == zn::CLOSE) {
      ++closes;
      zn::GameManager::getInstance().setGameOver();
    }
    return 1;
  }
};

TEST(NetworkGameLoop, MessagesFromAnotherProcessAreReadAndAnsweredWithinTheLoop) {
  const std::string dir = zn_test::makeTempDir();
  ASSERT_FALSE(dir.empty());
  ASSERT_TRUE(zn_test::writeFile(dir + "/zn-config.txt",
                                 "networking:true,\nheadless:true,\nframe_time:10,\n"));
  setenv("ZINTAR_CONFIG", (dir + "/zn-config.txt").c_str(), 1);
  setenv("ZINTAR_LOG", (dir + "/loop.log").c_str(), 1);
  // Any sound the engine makes goes to a file instead of a sound card.
  ASSERT_TRUE(zn_test::writeFile(dir + "/alsoft.conf",
                                 "[general]\ndrivers=wave\n[wave]\nfile=" + dir + "/out.wav\n"));
  setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);

  zn::GameManager &game = zn::GameManager::getInstance();
  ASSERT_EQ(game.startUp(), 0);
  zn::NetworkManager &nm = zn::NetworkManager::getInstance();
  ASSERT_TRUE(nm.isStarted());
  ASSERT_EQ(nm.setServer("0"), 0);
  const int port = nm.getServerPort();
  EchoServer *p_server = new EchoServer;

  const std::vector<std::string> sent = {"first", "second message", "3"};
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    zn_test::NetTestClient client;
    bool ok = client.connectTo(port);
    for (const std::string &text : sent) {
      ok = ok && client.sendFrame(text);
      std::string frame;
      ok = ok && client.receiveBytes(frame, text.size() + 4);
      std::string expected = text;
      for (char &c : expected)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ok = ok && frame.substr(4) == expected;
    }
    client.close();
    _exit(ok ? 0 : 1);
  }

  game.run();
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the client saw wrong answers";
  EXPECT_EQ(p_server->messages, sent);
  // Each message was read on its first DATA event, so none was reported twice.
  EXPECT_EQ(p_server->data_events, 3);
  EXPECT_EQ(p_server->closes, 1);
  EXPECT_EQ(nm.getNumConnections(), 0);
  EXPECT_LT(game.getStepCount(), 1000);
  game.shutDown(); // the world deletes the echo server
}

// As soon as a client connects, sends numbered messages until the socket takes
// no more, then some more and an "end" message; the client answers with the
// count it read in order, and is closed. Ends the game on the close.
class Broadcaster : public zn::Object {
public:
  int sent = 0;
  int failed_sends = 0;
  int queued_after_burst = 0;
  int reported = -1;
  int closes = 0;

  Broadcaster() {
    registerInterest(zn::NETWORK_EVENT);
    registerInterest("zn-step");
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() == "zn-step") {
      if (dynamic_cast<const zn::EventStep *>(p_e)->getStepCount() > 1000)
        zn::GameManager::getInstance().setGameOver();
      return 1;
    }
    const auto *p_net = dynamic_cast<const zn::EventNetwork *>(p_e);
    if (p_net == nullptr)
      return 0;
    zn::NetworkManager &nm = zn::NetworkManager::getInstance();
    const int index = p_net->getSocketIndex();
    if (p_net->getLabel() == zn::ACCEPT) {
      int extra = 20;
      while (sent < 2000 && extra > 0) {
        failed_sends += nm.send(index, numbered(sent)) < 0 ? 1 : 0;
        sent++;
        if (nm.getQueuedBytes(index) > 0)
          extra--;
      }
      failed_sends += nm.send(index, "end") < 0 ? 1 : 0;
      queued_after_burst = nm.getQueuedBytes(index);
    } else if (p_net->getLabel() == zn::DATA) {
      std::string payload;
      if (nm.receive(index, payload) > 0)
        reported = std::atoi(payload.c_str());
      nm.close(index);
    } else if (p_net->getLabel() == zn::CLOSE) {
      ++closes;
      zn::GameManager::getInstance().setGameOver();
    }
    return 1;
  }

  static std::string numbered(int number) {
    return std::to_string(number) + "-" + std::string(10000, static_cast<char>('a' + number % 26));
  }
};

// Reads frames until "end"; the count of those that came whole and in order, or -1.
int readNumberedFrames(zn_test::NetTestClient &client) {
  for (int count = 0;; count++) {
    std::string field;
    if (!client.receiveBytes(field, 4))
      return -1;
    std::int32_t size = 0;
    std::memcpy(&size, field.data(), sizeof(size));
    std::string payload;
    if (size < 4 || !client.receiveBytes(payload, static_cast<std::size_t>(size) - 4))
      return -1;
    if (payload == "end")
      return count;
    if (payload != Broadcaster::numbered(count))
      return -1;
  }
}

TEST(NetworkGameLoop, QueuedMessagesReachASlowReaderThroughTheLoopsPasses) {
  const std::string dir = zn_test::makeTempDir();
  ASSERT_FALSE(dir.empty());
  ASSERT_TRUE(zn_test::writeFile(dir + "/zn-config.txt",
                                 "networking:true,\nheadless:true,\nframe_time:10,\n"));
  setenv("ZINTAR_CONFIG", (dir + "/zn-config.txt").c_str(), 1);
  setenv("ZINTAR_LOG", (dir + "/loop.log").c_str(), 1);
  ASSERT_TRUE(zn_test::writeFile(dir + "/alsoft.conf",
                                 "[general]\ndrivers=wave\n[wave]\nfile=" + dir + "/out.wav\n"));
  setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);

  zn::GameManager &game = zn::GameManager::getInstance();
  ASSERT_EQ(game.startUp(), 0);
  zn::NetworkManager &nm = zn::NetworkManager::getInstance();
  ASSERT_EQ(nm.setServer("0"), 0);
  const int port = nm.getServerPort();
  Broadcaster *p_server = new Broadcaster;

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Connects with a small buffer, lets the burst pile up, then reads it all.
    zn_test::NetTestClient client;
    bool ok = client.connectTo(port, 4096);
    usleep(300 * 1000);
    const int count = ok ? readNumberedFrames(client) : -1;
    ok = count >= 0 && client.sendFrame(std::to_string(count));
    std::string nothing;
    client.receiveBytes(nothing, 1); // until the server has read the answer and closed
    client.close();
    _exit(ok ? 0 : 1);
  }

  game.run();
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the client missed messages";
  EXPECT_EQ(p_server->failed_sends, 0);
  // The burst did not fit in the socket, so the loop's passes sent the rest.
  EXPECT_GT(p_server->queued_after_burst, 0);
  EXPECT_EQ(p_server->reported, p_server->sent);
  EXPECT_EQ(p_server->closes, 1);
  EXPECT_LT(game.getStepCount(), 1000);
  game.shutDown();
}

} // namespace
