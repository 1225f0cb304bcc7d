#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <zintar/core/Platform.h>
#include <zintar/world/LargeArrayAllocator.h>

namespace {

constexpr std::size_t MB = std::size_t{1} << 20;

bool alignedTo(const void *p_memory, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p_memory) % alignment == 0;
}

// Small and large arrays come back aligned as asked and usable to their last byte; arrays
// of several megabytes start on a large page's boundary, so the whole of them can be put
// on large pages.
TEST(LargeArrayAllocator, ArraysOfEverySizeAreAlignedAndUsable) {
  struct Case {
    std::size_t bytes;
    std::size_t alignment;
    bool on_large_page_boundary;
  };
  const Case cases[] = {
      {0, 8, false},      {1, 64, false},          {100, 64, false},     {4 * MB - 1, 64, false},
      {4 * MB, 64, true}, {12 * MB + 5, 64, true}, {5 * MB, 4096, true}, {3 * MB, 4096, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes aligned to " << c.alignment);
    void *p_memory = zn::platform::allocateLargeArray(c.bytes, c.alignment);
    ASSERT_NE(p_memory, nullptr);
    EXPECT_TRUE(alignedTo(p_memory, c.alignment));
    if (c.on_large_page_boundary) {
      EXPECT_TRUE(alignedTo(p_memory, 2 * MB));
    }
    if (c.bytes > 0) {
      auto *p_bytes = static_cast<unsigned char *>(p_memory);
      std::memset(p_bytes, 0xA5, c.bytes);
      EXPECT_EQ(p_bytes[0], 0xA5);
      EXPECT_EQ(p_bytes[c.bytes - 1], 0xA5);
    }
    zn::platform::releaseLargeArray(p_memory);
  }
  zn::platform::releaseLargeArray(nullptr); // nothing to give back
}

// A size no machine can give is refused with null, not rounded round to a small one.
TEST(LargeArrayAllocator, ImpossibleSizesAreRefused) {
  const std::size_t most = static_cast<std::size_t>(-1);
  for (std::size_t bytes : {most, most - 1, most / 2 + 1, most - 2 * MB + 1})
    EXPECT_EQ(zn::platform::allocateLargeArray(bytes, 64), nullptr) << bytes;
  zn::LargeArrayAllocator<std::uint64_t> allocator;
  EXPECT_THROW(allocator.allocate(most / 4), std::bad_alloc);
}

struct alignas(64) Line {
  std::uint64_t value[8];
};

// A vector of cache lines keeps its elements, in place and aligned, while it grows from
// a few small arrays to one of many megabytes.
TEST(LargeArrayAllocator, VectorKeepsItsElementsAcrossTheLargeSize) {
  std::vector<Line, zn::LargeArrayAllocator<Line>> lines;
  const std::uint64_t count = 10 * MB / sizeof(Line);
  for (std::uint64_t i = 0; i < count; i++) {
    lines.push_back(Line{{i, i * 3, 0, 0, 0, 0, 0, i + 7}});
    ASSERT_TRUE(alignedTo(lines.data(), 64)) << "after " << i + 1;
  }
  EXPECT_TRUE(alignedTo(lines.data(), 2 * MB));
  for (std::uint64_t i = 0; i < count; i++) {
    ASSERT_EQ(lines[i].value[0], i);
    ASSERT_EQ(lines[i].value[1], i * 3);
    ASSERT_EQ(lines[i].value[7], i + 7);
  }
  std::vector<Line, zn::LargeArrayAllocator<Line>> copy = lines;
  EXPECT_EQ(copy.size(), lines.size());
  EXPECT_EQ(copy.back().value[7], count - 1 + 7);
}

} // namespace
