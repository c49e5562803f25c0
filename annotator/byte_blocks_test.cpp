#include "annotator/byte_blocks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every length and place in a room read whole, the byte just past the
// length too, which must not count.
TEST(FindByteInRoom, OnlyTheLengthCounts) {
  for (size_t length = 0; length <= 80; ++length) {
    for (size_t at = 0; at <= 80; ++at) {
      std::string room(80, 'a');
      if (at < room.size()) room[at] = '\n';
      if (length < room.size()) room[length] = '\n';
      const size_t expected = at < length ? at : length;
      EXPECT_EQ(FindByteInRoom<80>(room.data(), length, '\n'), expected) << "length " << length << ", byte at " << at;
    }
  }
}

// Bytes above 0x7F compare as bytes, not as signed values.
TEST(FindByteInRoom, FindsAHighByte) {
  const std::string line = std::string(40, ' ') + "\xC3\x9A" + std::string(30, ' ');
  EXPECT_EQ(FindByteInRoom<80>(line.data(), line.size(), '\xC3'), 40u);
  EXPECT_EQ(FindByteInRoom<80>(line.data(), line.size(), '\x43'), line.size());
}

}  // namespace
