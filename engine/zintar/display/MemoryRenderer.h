#pragma once

#include <zintar/display/Renderer.h>

namespace zn {

/// Shows frames nowhere: the frame itself is all there is (the memory backend, for
/// tests, servers and replays without a screen).
class MemoryRenderer : public Renderer {
public:
  /// Always succeeds.
  int open(const DisplayFrame &blank, std::string &error) override;
  /// Nothing to release.
  void close() override;
  /// Nothing to show; 0.
  int present(const DisplayFrame &frame) override;
};

} // namespace zn
