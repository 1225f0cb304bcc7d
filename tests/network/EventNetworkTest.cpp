/*
 * Checks the network event's defaults, its label range check and accessors, and the text
 * reportSocketError() writes for a socket error code. The fixture sends the log to a file in a
 * fresh temporary directory and turns on flushing, so each test can read the log file as soon as
 * the call under test returns.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include <zintar/core/LogManager.h>
#include <zintar/network/EventNetwork.h>
#include <zintar/network/NetworkManager.h>

namespace {

class EventNetworkLog : public ::testing::Test {
protected:
  std::string log_path;
  void SetUp() override {
    const std::string dir = zn_test::makeTempDir();
    log_path = dir + "/event.log";
    // setenv's last argument 1 overwrites any value an earlier test left, and both variables are
    // set before startUp() reads them.
    setenv("ZINTAR_LOG", log_path.c_str(), 1);
    setenv("ZINTAR_CONFIG", (dir + "/no-config.txt").c_str(), 1);
    ASSERT_EQ(zn::LogManager::getInstance().startUp(), 0);
    zn::LogManager::getInstance().setFlush(true);
  }
  std::string logText() const { return zn_test::readFile(log_path); }
};

TEST_F(EventNetworkLog, NewEventIsUndefinedWithNoConnectionOrBytes) {
  zn::EventNetwork event;
  EXPECT_EQ(event.getType(), "zn-network");
  EXPECT_EQ(event.getLabel(), zn::UNDEFINED_NETWORK_LABEL);
  EXPECT_EQ(event.getSocketIndex(), -1);
  EXPECT_EQ(event.getBytes(), 0);
}

TEST_F(EventNetworkLog, LabelsFromMinusOneToThreeAreKept) {
  // Every value from -1 to 3 is kept as given, and none of them writes the undefined-type message.
  for (int value = -1; value <= 3; ++value) {
    zn::EventNetwork event(static_cast<zn::NetworkEventLabel>(value));
    EXPECT_EQ(event.getLabel(), value);
  }
  EXPECT_EQ(logText().find("Undefined type"), std::string::npos);
}

TEST_F(EventNetworkLog, LabelOutsideTheRangeBecomesUndefinedWithMessage) {
  // Values above the range, just above it and just below it are each turned into the undefined
  // label.
  const int bad_values[] = {7, 4, -2};
  for (int value : bad_values) {
    // Starting from DATA makes the reset to the undefined label visible.
    zn::EventNetwork event(zn::DATA);
    event.setLabel(static_cast<zn::NetworkEventLabel>(value));
    EXPECT_EQ(event.getLabel(), zn::UNDEFINED_NETWORK_LABEL) << value;
    EXPECT_NE(
        logText().find("EventNetwork::setLabel(): Undefined type (" + std::to_string(value) + ")."),
        std::string::npos)
        << value;
  }
}

TEST_F(EventNetworkLog, ConstructingWithLabelSevenWritesMessage) {
  zn::EventNetwork event(static_cast<zn::NetworkEventLabel>(7));
  // The constructor's message names setLabel(), so a bad label given at construction goes through
  // the same check.
  EXPECT_EQ(event.getLabel(), -1);
  EXPECT_NE(logText().find("EventNetwork::setLabel(): Undefined type (7)."), std::string::npos);
}

TEST_F(EventNetworkLog, AccessorsKeepIndexAndBytes) {
  zn::EventNetwork event(zn::CLOSE);
  event.setSocketIndex(4);
  // Negative byte counts are stored unchanged.
  event.setBytes(-12);
  EXPECT_EQ(event.getSocketIndex(), 4);
  EXPECT_EQ(event.getBytes(), -12);
}

TEST_F(EventNetworkLog, ReportSocketErrorWritesCodeAndSystemText) {
  zn::reportSocketError(ECONNREFUSED);
  // The line starts with a tab, then the numeric code, " - " and the system's text for that code.
  EXPECT_NE(logText().find("\t" + std::to_string(ECONNREFUSED) + " - Connection refused"),
            std::string::npos);
}

TEST_F(EventNetworkLog, ReportSocketErrorWritesNothingForUnknownCode) {
  // The whole log is compared, so any output for the unknown code fails the test.
  const std::string before = logText();
  zn::reportSocketError(987654);
  EXPECT_EQ(logText(), before);
}

} // namespace
