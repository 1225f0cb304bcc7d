#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/NetTestClient.h"
#include "support/TestPaths.h"
#include <zintar/core/LogManager.h>
#include <zintar/network/EventNetwork.h>
#include <zintar/network/NetworkManager.h>
#include <zintar/objects/Object.h>

namespace net_test {

// What an object saw of one network event, and the table size at that moment.
struct SeenEvent {
  int label;
  int index;
  int bytes;
  int connections_then;
};

// Records every network event it is sent.
class NetRecorder : public zn::Object {
public:
  std::vector<SeenEvent> seen;

  NetRecorder() { registerInterest(zn::NETWORK_EVENT); }

  int eventHandler(const zn::Event *p_e) override {
    if (p_e->getType() != zn::NETWORK_EVENT)
      return 0;
    const auto *p_net = dynamic_cast<const zn::EventNetwork *>(p_e);
    if (p_net == nullptr)
      return 0;
    seen.push_back(SeenEvent{p_net->getLabel(), p_net->getSocketIndex(), p_net->getBytes(),
                             zn::NetworkManager::getInstance().getNumConnections()});
    return 1;
  }

  int count(int label) const {
    int n = 0;
    for (const SeenEvent &event : seen)
      n += event.label == label ? 1 : 0;
    return n;
  }
};

// Reads every complete message on its DATA event, as a game object would.
class Reader : public zn::Object {
public:
  std::vector<std::string> messages;

  Reader() { registerInterest(zn::NETWORK_EVENT); }

  int eventHandler(const zn::Event *p_e) override {
    const auto *p_net = dynamic_cast<const zn::EventNetwork *>(p_e);
    if (p_net == nullptr || p_net->getLabel() != zn::DATA)
      return 0;
    std::string payload;
    if (zn::NetworkManager::getInstance().receive(p_net->getSocketIndex(), payload) > 0)
      messages.push_back(payload);
    return 1;
  }
};

// A started log (in a fresh directory) and network manager, and a recorder.
class NetFixture : public ::testing::Test {
protected:
  std::string dir;
  std::string log_path;
  zn::NetworkManager &nm = zn::NetworkManager::getInstance();
  std::unique_ptr<NetRecorder> recorder;

  void SetUp() override {
    dir = zn_test::makeTempDir();
    ASSERT_FALSE(dir.empty());
    log_path = dir + "/net.log";
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    setenv("ZINTAR_CONFIG", (dir + "/no-config.txt").c_str(), 1);
    ASSERT_EQ(zn::LogManager::getInstance().startUp(), 0);
    zn::LogManager::getInstance().setFlush(true);
    ASSERT_EQ(nm.startUp(), 0);
    recorder = std::make_unique<NetRecorder>();
  }

  void TearDown() override { recorder.reset(); }

  std::string logText() const { return zn_test::readFile(log_path); }

  int startServer() {
    EXPECT_EQ(nm.setServer("0"), 0);
    EXPECT_TRUE(nm.isServer());
    return nm.getServerPort();
  }

  // Accepts the next waiting connection, polling; its index or -1.
  int acceptOne() {
    int index = -1;
    zn_test::waitUntil([&] {
      index = nm.accept();
      return index >= 0;
    });
    return index;
  }

  // What the game loop does every frame: take at most one connection, then ask
  // each connection for messages until none has one.
  void serviceOnce() {
    if (nm.isServer())
      nm.accept();
    bool got_data = true;
    while (got_data && nm.getNumConnections() > 0) {
      got_data = false;
      for (int index = 0; index < nm.getNumConnections(); index++)
        got_data = nm.genDataEvents(index) > 0 || got_data;
    }
  }

  // Waits until at least count bytes are waiting on the connection.
  bool waitForBytes(int index, int count) {
    return zn_test::waitUntil([&] { return nm.isData(index) >= count; });
  }
};

} // namespace net_test
