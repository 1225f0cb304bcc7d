// Measures how long a server's network pass takes while one peer misbehaves.
//
// Every frame (33 ms) the server does what the game loop's network pass does
// (take at most one new connection, then look for messages on every
// connection) and sends a 60 KB state message to every connection, as a game
// broadcasting its world would. The time of that pass is measured per frame.
// Three peers, each on a real socket on 127.0.0.1:
//   reader      reads everything (the baseline);
//   non-reader  connects and never reads, so its queue fills up to the limit;
//   staller     reads, but sends a size field of 65536 and 100 bytes, then nothing, while
//               a second, well-behaved client keeps trying to get the only slot.
//
//   ./build/net_bench [message_timeout_ms (default 5000)] [queue_limit_bytes (default 1 MiB)]

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Platform.h>
#include <zintar/network/NetworkManager.h>

namespace {

constexpr int FRAME_MS = 33;
constexpr std::size_t STATE_BYTES = 60000;

long long nowUs() {
  return zn::platform::nowMicroseconds();
}

int connectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
    return fd;
  if (fd >= 0)
    ::close(fd);
  return -1;
}

// Reads and discards until the peer closes or stop is set; the bytes read.
long long readAll(int fd, const std::atomic<bool> &stop) {
  long long total = 0;
  char buffer[65536];
  while (!stop) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, 20) <= 0)
      continue;
    const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
    if (got <= 0)
      break;
    total += got;
  }
  return total;
}

struct PassFigures {
  int frames = 0;
  long long longest_pass_us = 0;
  long long total_pass_us = 0;
  long long longest_send_us = 0;        // of the sends that were queued
  long long longest_failed_send_us = 0; // of those that closed the connection
  int failed_sends = 0;
};

// One frame's network pass plus the broadcast, timed.
void runFrame(zn::NetworkManager &nm, const std::string &state, PassFigures &figures) {
  const long long start = nowUs();
  if (nm.isServer())
    nm.accept();
  const long long budget = start + FRAME_MS * 200; // a fifth of the frame, as the loop allows
  bool got_data = true;
  while (got_data && nm.getNumConnections() > 0 && nowUs() < budget) {
    got_data = false;
    for (int i = 0; i < nm.getNumConnections(); i++)
      got_data = nm.genDataEvents(i) > 0 || got_data;
  }
  for (int i = 0; i < nm.getNumConnections(); i++) {
    const long long send_start = nowUs();
    const bool failed = nm.send(i, state) < 0;
    const long long took = nowUs() - send_start;
    if (failed) {
      figures.failed_sends++;
      figures.longest_failed_send_us = std::max(figures.longest_failed_send_us, took);
    } else {
      figures.longest_send_us = std::max(figures.longest_send_us, took);
    }
  }
  const long long pass = nowUs() - start;
  figures.frames++;
  figures.total_pass_us += pass;
  figures.longest_pass_us = std::max(figures.longest_pass_us, pass);
  zn::platform::sleepMicroseconds(std::max(0LL, FRAME_MS * 1000LL - pass));
}

void printFigures(const char *name, const PassFigures &figures) {
  std::printf("%-11s frames %4d  longest pass %7.3f ms  mean pass %6.3f ms  longest send "
              "%6.3f ms  failed sends %d (longest %.3f ms)\n",
              name, figures.frames, figures.longest_pass_us / 1000.0,
              figures.frames ? figures.total_pass_us / 1000.0 / figures.frames : 0.0,
              figures.longest_send_us / 1000.0, figures.failed_sends,
              figures.longest_failed_send_us / 1000.0);
}

void closeAll(zn::NetworkManager &nm) {
  while (nm.getNumConnections() > 0)
    nm.close(0);
}

void benchReader(zn::NetworkManager &nm, int port, const std::string &state) {
  std::atomic<bool> stop{false};
  const int fd = connectLoopback(port);
  std::thread reader([&] { readAll(fd, stop); });
  PassFigures figures;
  for (int frame = 0; frame < 90; frame++)
    runFrame(nm, state, figures);
  closeAll(nm);
  stop = true;
  reader.join();
  ::close(fd);
  printFigures("reader", figures);
}

void benchNonReader(zn::NetworkManager &nm, int port, const std::string &state) {
  const int fd = connectLoopback(port);
  PassFigures figures;
  int closed_at = -1;
  for (int frame = 0; frame < 300 && closed_at < 0; frame++) {
    runFrame(nm, state, figures);
    if (frame > 0 && nm.getNumConnections() == 0)
      closed_at = frame;
  }
  // A few more frames with the slot free again.
  for (int frame = 0; frame < 10; frame++)
    runFrame(nm, state, figures);
  ::close(fd);
  printFigures("non-reader", figures);
  std::printf("            closed at the queue limit after %d frames (%.1f MB offered)\n",
              closed_at, closed_at * (STATE_BYTES + 4) / 1e6);
}

void benchStaller(zn::NetworkManager &nm, int port, const std::string &state) {
  const int staller = connectLoopback(port);
  const std::int32_t size = zn::MAX_MESSAGE_SIZE;
  const std::string bytes =
      std::string(reinterpret_cast<const char *>(&size), 4) + std::string(100, 'x');
  if (staller < 0 || ::send(staller, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) {
    std::printf("staller: could not connect\n");
    return;
  }
  const long long start = nowUs();
  std::atomic<bool> stop{false};
  // The staller does read what it is sent: only its own message is stuck.
  std::thread staller_reader([&] { readAll(staller, stop); });
  std::atomic<long long> served_after_us{-1};
  std::atomic<int> attempts{0};
  // Keeps trying to connect until it receives a whole state message.
  std::thread polite([&] {
    while (!stop) {
      attempts++;
      const int fd = connectLoopback(port);
      std::string got;
      char buffer[65536];
      while (fd >= 0 && !stop && got.size() < STATE_BYTES + 4) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 20) <= 0)
          continue;
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
          break;
        got.append(buffer, static_cast<std::size_t>(n));
      }
      if (fd >= 0)
        ::close(fd);
      if (got.size() >= STATE_BYTES + 4) {
        served_after_us = nowUs() - start;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  PassFigures figures;
  const long long give_up = start + 20 * 1000000LL;
  while (served_after_us < 0 && nowUs() < give_up)
    runFrame(nm, state, figures);
  stop = true;
  polite.join();
  staller_reader.join();
  closeAll(nm);
  ::close(staller);
  printFigures("staller", figures);
  if (served_after_us < 0)
    std::printf("            the well-behaved client was never served in 20 s\n");
  else
    std::printf("            well-behaved client served after %.2f s (%d connection "
                "attempts)\n",
                served_after_us / 1e6, attempts.load());
}

} // namespace

int main(int argc, char **argv) {
  const int timeout_ms = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int queue_limit = argc > 2 ? std::atoi(argv[2]) : 1024 * 1024;
  char dir_template[] = "/tmp/net-bench-XXXXXX";
  const char *dir = mkdtemp(dir_template);
  if (dir == nullptr)
    return 1;
  setenv("ZINTAR_LOG", (std::string(dir) + "/net-bench.log").c_str(), 1);
  zn::LogManager::getInstance().startUp();
  zn::Config::getInstance().loadConfig("net_message_timeout:" + std::to_string(timeout_ms) +
                                       ",net_send_queue_limit:" + std::to_string(queue_limit) +
                                       ",");
  zn::NetworkManager &nm = zn::NetworkManager::getInstance();
  if (nm.startUp() != 0 || nm.setServer("0") != 0) {
    std::fprintf(stderr, "net_bench: cannot start the server\n");
    return 1;
  }
  const int port = nm.getServerPort();
  const std::string state(STATE_BYTES, 's');
  std::printf("frame %d ms, state message %zu bytes per frame per connection, message "
              "timeout %d ms, send queue limit %d bytes\n",
              FRAME_MS, STATE_BYTES, timeout_ms, queue_limit);
  benchReader(nm, port, state);
  benchNonReader(nm, port, state);
  benchStaller(nm, port, state);
  nm.shutDown();
  zn::LogManager::getInstance().shutDown();
  std::printf("log: %s/net-bench.log\n", dir);
  return 0;
}
