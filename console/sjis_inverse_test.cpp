// Typed characters to Shift-JIS codes: the inverse of what the screen shows.
#include "console/sjis_inverse.h"

#include <gtest/gtest.h>

#include "console/sjis.h"

namespace {

TEST(SjisInverse, CharactersGiveTheirCodes) {
  struct Case {
    char32_t character;
    uint16_t code;
  };
  const Case cases[] = {
      {U'A', 0x41},      {U' ', 0x20},      {U'\\', 0x5C},     {U'¥', 0x5C},      {U'~', 0x7E},
      {U'‾', 0x7E},      {U'ｱ', 0xB1},      {U'ﾟ', 0xDF},      {U'　', 0x8140},   {U'日', 0x93FA},
      {U'〜', 0x8160},   {U'～', 0x8160},   {U'‖', 0x8161},    {U'∥', 0x8161},    {U'−', 0x817C},
      {U'－', 0x817C},   {U'¢', 0x8191},    {U'￠', 0x8191},   {U'£', 0x8192},    {U'￡', 0x8192},
      {U'¬', 0x81CA},    {U'￢', 0x81CA},   {U'＼', 0x815F},   {U'①', 0x8740},
      {U'≒', 0x81E0},    // also NEC's 0x8790: the first wins
      {U'ⅰ', 0xFA40},    // NEC-selected 0xEEEF and IBM's 0xFA40: IBM's wins
      {U'纊', 0xFA5C},   // likewise over 0xED40
      {U'é', 0},         {U'한', 0},        {U'\U0001F600', 0}, {U'\a', 0},        {0x110000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeSjis(c.character), c.code) << "U+" << std::hex << static_cast<unsigned>(c.character);
  }
}

// Every character the screen can show from a code comes back as a code
// that shows the same character.
TEST(SjisInverse, EveryShownCharacterComesBack) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsSjisLead(static_cast<uint8_t>(lead)) || !IsSjisTrail(static_cast<uint8_t>(trail))) continue;
      const char32_t shown = DecodeSjisPair(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
      if (shown == 0) continue;
      const uint16_t code = EncodeSjis(shown);
      ASSERT_GT(code, 0xFF) << std::hex << lead << trail;
      EXPECT_EQ(DecodeSjisPair(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)), shown)
          << std::hex << lead << trail;
    }
  }
  for (int byte = 0x20; byte <= 0xDF; ++byte) {
    const char32_t shown = DecodeSjisSingle(static_cast<uint8_t>(byte));
    if (shown == 0) continue;
    EXPECT_EQ(EncodeSjis(shown), byte) << std::hex << byte;
  }
}

}  // namespace
