// One character at a time from the bytes held so far.
#include "console/input_charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A table pairs byte strings in several codesets with the status and character Decode should give,
// including characters cut short after each byte and malformed ones. Each row gets a fresh
// InputCharset, so no row depends on another. A second test checks which codeset names end up as
// UTF-8.
struct Case {
  const char* codeset;
  std::string bytes;
  MultibyteStatus status;
  char32_t codePoint;
};

TEST(InputCharset, DecodesOneCharacterFromTheBytesSoFar) {
  // Literals such as "\xa4" "a" are split because "a" is a hex digit and would otherwise be read
  // as part of the escape.
  const Case cases[] = {
      {"UTF-8", "\xe6", MultibyteStatus::Incomplete, 0},
      {"UTF-8", "\xe6\x97", MultibyteStatus::Incomplete, 0},
      {"UTF-8", "\xe6\x97\xa5", MultibyteStatus::Complete, U'日'},
      {"UTF-8", "\xe3\x80\x80", MultibyteStatus::Complete, U'\u3000'},
      {"UTF-8", "\xc1\xbf", MultibyteStatus::Invalid, 0},          // overlong
      {"UTF-8", "\xe0\x9f", MultibyteStatus::Invalid, 0},          // overlong
      {"UTF-8", "\xed\xbf", MultibyteStatus::Invalid, 0},          // surrogate
      {"UTF-8", "\xf4\x90", MultibyteStatus::Invalid, 0},          // above U+10FFFF
      {"UTF-8", "\xe6\x97" "a", MultibyteStatus::Invalid, 0},
      {"ANSI_X3.4-1968", "\xc2\xa5", MultibyteStatus::Complete, U'¥'},  // the C locale reads UTF-8
      {"CP932", "\x93", MultibyteStatus::Incomplete, 0},
      {"CP932", "\x93\xfa", MultibyteStatus::Complete, U'日'},
      {"CP932", "\xb1", MultibyteStatus::Complete, U'ｱ'},
      {"CP932", "\x93\x0d", MultibyteStatus::Invalid, 0},
      {"EUC-JP", "\xa4\xa2", MultibyteStatus::Complete, U'あ'},
      {"EUC-JP", "\xa4" "a", MultibyteStatus::Invalid, 0},
  };
  for (const Case& c : cases) {
    const InputCharset charset = InputCharset::ForCodeset(c.codeset);
    // Starts at 0, which is also what the Incomplete and Invalid rows expect, so the loop shows
    // that Decode leaves it alone unless a character is complete.
    char32_t codePoint = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(charset.Decode(bytes, c.bytes.size(), codePoint), c.status) << c.codeset << " " << c.bytes;
    EXPECT_EQ(codePoint, c.codePoint) << c.codeset << " " << c.bytes;
  }
}

TEST(InputCharset, UnknownAndAsciiCodesetsMeanUtf8) {
  EXPECT_TRUE(InputCharset::ForCodeset("").IsUtf8());
  EXPECT_TRUE(InputCharset::ForCodeset("ANSI_X3.4-1968").IsUtf8());
  EXPECT_TRUE(InputCharset::ForCodeset("NO-SUCH-CHARSET").IsUtf8());
  EXPECT_FALSE(InputCharset::ForCodeset("EUC-JP").IsUtf8());
}

}  // namespace
