#include "text/byte_blocks.h"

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

// Every length and every place of the one byte looked for, and bytes just
// outside the text that must not count: the blocks laid over each other
// at the end leave no byte out and take none in.
TEST(ByteTests, EveryPlaceInEveryLengthCountsAndNoneBeyond) {
  static constexpr char kWanted[] = {'\n', '\t', '\a'};
  for (size_t length = 0; length <= 80; ++length) {
    std::string padded = "\t" + std::string(length, '\xF0') + "\a";  // outside, before and after
    const char* text = padded.data() + 1;
    EXPECT_FALSE(AnyOfBytes(text, length, kWanted)) << length;
    EXPECT_FALSE(AnyByteAtMost(text, length, '\n')) << length;
    for (size_t at = 0; at < length; ++at) {
      for (const char byte : {'\n', '\t', '\a', '\x0B', '\x00'}) {
        std::string line = padded;
        line[1 + at] = byte;
        const bool wanted = byte == '\n' || byte == '\t' || byte == '\a';
        EXPECT_EQ(AnyOfBytes(line.data() + 1, length, kWanted), wanted) << length << " at " << at;
        EXPECT_EQ(AnyByteAtMost(line.data() + 1, length, '\n'), byte != '\x0B') << length << " at " << at;
      }
    }
  }
}

}  // namespace
