// The network manager inside the running game loop: a client in another
// process sends messages, an object reads each one on its DATA event and
// answers, and the loop notices when the client goes away.

#include <cstdlib>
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

} // namespace
