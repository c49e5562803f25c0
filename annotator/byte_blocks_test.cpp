#include "annotator/byte_blocks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every length up to past two of the four-block stretches, the byte at
// every place (and in the bytes just past the length, which must not
// count), against the plain search.
TEST(FindByte, GivesTheFirstPlaceAtEveryLengthAndOffset) {
  for (size_t length = 0; length <= 140; ++length) {
    for (size_t at = 0; at <= length + 1; ++at) {
      std::string bytes(length + 20, 'a');
      if (at < bytes.size()) bytes[at] = '\n';
      if (at + 7 < bytes.size()) bytes[at + 7] = '\n';
      const size_t expected = std::string_view(bytes.data(), length).find('\n');
      EXPECT_EQ(FindByte(bytes.data(), length, '\n'), expected == std::string::npos ? length : expected)
          << "length " << length << ", byte at " << at;
    }
  }
}

// The same within a room read whole, the bytes past the length holding the
// byte too.
TEST(FindByte, InARoomOnlyTheLengthCounts) {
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
TEST(FindByte, FindsAHighByte) {
  const std::string line = std::string(40, ' ') + "\xC3\x9A" + std::string(30, ' ');
  EXPECT_EQ(FindByte(line.data(), line.size(), '\xC3'), 40u);
  EXPECT_EQ(FindByte(line.data(), line.size(), '\x43'), line.size());
  EXPECT_EQ(FindByteInRoom<80>(line.data(), line.size(), '\xC3'), 40u);
}

}  // namespace
