#pragma once

#include "support/Wait.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zn_test {

// A plain TCP client on 127.0.0.1 for driving the engine's network manager from
// the other end of a real connection.
class NetTestClient {
public:
  NetTestClient() = default;
  ~NetTestClient();
  NetTestClient(const NetTestClient &) = delete;
  NetTestClient &operator=(const NetTestClient &) = delete;

  // Connects (blocking) to 127.0.0.1:port; false on failure. A receive_buffer
  // above 0 asks the system for a receive buffer that small, so a client that
  // does not read fills the sender's side quickly.
  bool connectTo(int port, int receive_buffer = 0);
  bool isOpen() const { return fd >= 0; }

  // Sends raw bytes; false unless all went out.
  bool sendBytes(const void *data, std::size_t count);
  // A 32-bit signed integer in the machine's byte order (a size field).
  bool sendInt32(std::int32_t value);
  // A whole frame: the size field (payload plus its own four bytes), then payload.
  bool sendFrame(const std::string &payload);

  // Reads exactly count bytes, waiting at most timeout_ms; false on timeout/EOF.
  bool receiveBytes(std::string &out, std::size_t count, int timeout_ms = 5000);

  // Appends whatever arrives until nothing more has come for quiet_ms; the bytes read.
  std::size_t drain(std::string &out, int quiet_ms = 100);

  // True once the server has closed its end (a read sees end of file) within the timeout.
  bool waitForPeerClose(int timeout_ms = 5000);

  void close();
  // Closes with a reset (RST) instead of an orderly end of stream, as a peer does that
  // closes with data it never read.
  void reset();

private:
  int fd = -1;
};

} // namespace zn_test
