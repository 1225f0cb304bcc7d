// net: a server and a client, each in its own process, talking through the network manager.
//
//     ./net server [port]          listens (port 0 or none: any free port, written to the log)
//     ./net client <port> [host]   connects (host 127.0.0.1 by default)
//
// The client sends "ping N" twice a second; the server answers "pong N" and stops when
// the client has gone. Each side counts
// the messages it got in its head-up display and writes them to its log. Networking must be
// switched on in the configuration (networking:true, in the zn-config.txt beside the
// program): only then does the game loop read the network every frame. Q quits either side.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <zintar/Zintar.h>

namespace {

const char *const COUNT_LABEL = "Messages";
constexpr int PING_FRAMES = 15;

// Counts one message in the head-up display.
void countMessage() {
  const zn::EventView count(COUNT_LABEL, 1, true);
  zn::WorldManager::getInstance().onEvent(&count);
}

} // namespace

// ---- Objects ---------------------------------------------------------------------------

// Base of both sides: network events in, Q to quit.
class Peer : public zn::Object {
public:
  Peer() {
    setType("Peer");
    setSolidness(zn::SPECTRAL);
    registerInterest(zn::NETWORK_EVENT);
    registerInterest(zn::KEYBOARD_EVENT);
  }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() == zn::NETWORK_EVENT)
      return onNetwork(*dynamic_cast<const zn::EventNetwork *>(p_e));
    if (p_e->getType() == zn::KEYBOARD_EVENT &&
        dynamic_cast<const zn::EventKeyboard *>(p_e)->getKey() == zn::Q) {
      zn::GameManager::getInstance().setGameOver();
      return 1;
    }
    return 0;
  }

protected:
  virtual void onMessage(int sock_index, const std::string &message) = 0;
  virtual void onClose() {}

private:
  int onNetwork(const zn::EventNetwork &event) {
    zn::LogManager &log = zn::LogManager::getInstance();
    switch (event.getLabel()) {
    case zn::ACCEPT:
    case zn::CONNECT:
      log.writeLog("net: connection %d open.", event.getSocketIndex());
      return 1;
    case zn::CLOSE:
      log.writeLog("net: connection %d closed.", event.getSocketIndex());
      onClose();
      return 1;
    case zn::DATA: {
      // A DATA event says a whole message waits; receive() takes it off the connection.
      std::string message;
      if (zn::NetworkManager::getInstance().receive(event.getSocketIndex(), message) > 0) {
        log.writeLog("net: got '%s'.", message.c_str()); // never pass received text as format
        countMessage();
        onMessage(event.getSocketIndex(), message);
      }
      return 1;
    }
    default:
      return 0;
    }
  }
};

// Answers every "ping N" with "pong N"; stops when its client has gone.
class Server : public Peer {
protected:
  void onClose() override { zn::GameManager::getInstance().setGameOver(); }

  void onMessage(int sock_index, const std::string &message) override {
    if (message.rfind("ping ", 0) == 0)
      zn::NetworkManager::getInstance().send(sock_index, "pong " + message.substr(5));
  }
};

// Sends a numbered ping every PING_FRAMES frames over its one connection.
class Client : public Peer {
public:
  Client() { registerInterest(zn::STEP_EVENT); }

  void setConnection(int new_sock_index) { sock_index = new_sock_index; }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::STEP_EVENT)
      return Peer::eventHandler(p_e);
    if (sock_index >= 0 && ++frames % PING_FRAMES == 0)
      zn::NetworkManager::getInstance().send(sock_index, "ping " + std::to_string(++pings));
    return 1;
  }

protected:
  void onMessage(int, const std::string &) override {}

private:
  int sock_index = -1;
  int frames = 0;
  int pings = 0;
};

int main(int argc, char *argv[]) {
  const std::string role = argc > 1 ? argv[1] : "";
  if ((role != "server" && role != "client") || (role == "client" && argc < 3)) {
    std::fprintf(stderr, "usage: net server [port] | net client <port> [host]\n");
    return 2;
  }

  // ---- Set-up --------------------------------------------------------------------------
  zn::GameManager &game_manager = zn::GameManager::getInstance();
  zn::LogManager &log = zn::LogManager::getInstance();
  if (game_manager.startUp() != 0) {
    log.writeLog("net: Error! The engine did not start.");
    game_manager.shutDown();
    return 1;
  }
  log.setFlush(true); // every line reaches the log file at once, for whoever watches it
  zn::NetworkManager &network = zn::NetworkManager::getInstance();
  if (!network.isStarted()) {
    log.writeLog("net: Error! Networking is off: put networking:true, in zn-config.txt.");
    game_manager.shutDown();
    return 1;
  }

  // ---- Objects -------------------------------------------------------------------------
  // Each side's object exists before its connection, so that it hears of it.
  if (role == "server") {
    new Server();
    if (network.setServer(argc > 2 ? argv[2] : "0") != 0) {
      log.writeLog("net: Error! Cannot listen.");
      game_manager.shutDown();
      return 1;
    }
    log.writeLog("net: server listening on port %d.", network.getServerPort());
  } else {
    auto *p_client = new Client();
    const int sock_index = network.connect(argc > 3 ? argv[3] : "127.0.0.1", argv[2]);
    if (sock_index < 0) {
      log.writeLog("net: Error! Cannot connect to port %s.", argv[2]);
      game_manager.shutDown();
      return 1;
    }
    p_client->setConnection(sock_index);
  }
  auto *p_count = new zn::ViewObject();
  p_count->setViewString(COUNT_LABEL);
  p_count->setLocation(zn::TOP_CENTER);

  // ---- The loop ------------------------------------------------------------------------
  game_manager.run();

  // ---- Shut-down -----------------------------------------------------------------------
  // Closes the connections (each with its CLOSE event) before the world goes.
  game_manager.shutDown();
  return 0;
}
