/*
 * Checks the Shift-JIS helpers against fixed values: whole texts through Sjis, the edges of the
 * lead and trail ranges, the decoding of one byte and of two, and UTF-8 output. The expected bytes
 * and code points are written out rather than computed, so an encoder and a decoder that were
 * wrong in the same way would still fail. The tests share no state and can run in any order.
 */
#include "console/sjis.h"

#include <gtest/gtest.h>

namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  // Two hex digits, a space and the terminating null fill this exactly.
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  // Drops the space after the last byte, so 0x95 0x5C gives "95 5C"; the check keeps pop_back off
  // an empty string.
  if (!out.empty()) out.pop_back();
  return out;
}

TEST(Sjis, ProgramTextsBecomeTheirExactBytes) {
  struct Case { const char* utf8; const char* hex; };
  const Case cases[] = {
      {"ＮＴＴ", "82 6D 82 73 82 73"},
      {"新電電", "90 56 93 64 93 64"},
      {"ﾃﾚﾎ", "C3 DA CE"},
      {"～", "81 60"},        // only CP932 has U+FF5E
      {"表", "95 5C"},        // trail byte is the yen sign's byte
      {"合計　￥", "8D 87 8C 76 81 40 81 8F"},
      {"A1 %", "41 31 20 25"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Sjis(c.utf8)), c.hex) << c.utf8;
}

TEST(Sjis, LeadAndTrailRanges) {
  EXPECT_FALSE(IsSjisLead(0x80));
  EXPECT_TRUE(IsSjisLead(0x81));
  EXPECT_TRUE(IsSjisLead(0x9F));
  EXPECT_FALSE(IsSjisLead(0xA0));
  EXPECT_FALSE(IsSjisLead(0xDF));
  EXPECT_TRUE(IsSjisLead(0xE0));
  EXPECT_TRUE(IsSjisLead(0xFC));
  EXPECT_FALSE(IsSjisLead(0xFD));
  EXPECT_FALSE(IsSjisTrail(0x3F));
  EXPECT_TRUE(IsSjisTrail(0x40));
  EXPECT_FALSE(IsSjisTrail(0x7F));
  EXPECT_TRUE(IsSjisTrail(0x80));
  EXPECT_FALSE(IsSjisTrail(0xFD));
}

TEST(Sjis, SingleBytesDecodeAsTheOldScreenShowedThem) {
  EXPECT_EQ(DecodeSjisSingle('A'), U'A');
  EXPECT_EQ(DecodeSjisSingle('~'), U'~');
  EXPECT_EQ(DecodeSjisSingle(0x5C), U'\u00A5');
  EXPECT_EQ(DecodeSjisSingle(0xA1), U'\uFF61');
  EXPECT_EQ(DecodeSjisSingle(0xC3), U'\uFF83');  // ﾃ
  EXPECT_EQ(DecodeSjisSingle(0xDF), U'\uFF9F');
  for (int b : {0x00, 0x07, 0x0A, 0x1F, 0x7F, 0x80, 0xA0, 0xE0, 0xFD, 0xFF})
    EXPECT_EQ(DecodeSjisSingle(static_cast<uint8_t>(b)), 0u) << b;
}

TEST(Sjis, PairsDecodeByCp932) {
  EXPECT_EQ(DecodeSjisPair(0x82, 0x6D), U'\uFF2E');  // Ｎ
  EXPECT_EQ(DecodeSjisPair(0x95, 0x5C), U'表');
  EXPECT_EQ(DecodeSjisPair(0x81, 0x60), U'\uFF5E');
  EXPECT_EQ(DecodeSjisPair(0x87, 0x40), U'\u2460');  // NEC special: ①
  EXPECT_EQ(DecodeSjisPair(0x85, 0x40), 0u);         // unassigned row
}

TEST(Sjis, Utf8Encoding) {
  std::string out;
  // One character for each UTF-8 length, from one byte to four, all appended to the same string.
  for (char32_t c : {U'A', U'\u00A5', U'\uFF5E', U'\U0001F600'}) AppendUtf8(out, c);
  EXPECT_EQ(out, "A\u00A5\uFF5E\U0001F600");
}

}  // namespace
