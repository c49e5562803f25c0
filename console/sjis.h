// Shift-JIS text. The system's texts are kept readable in the source as
// UTF-8 and turned into their Shift-JIS (CP932) bytes here; the screen
// decodes Shift-JIS bytes back into Unicode for display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The CP932 bytes of a UTF-8 text. Aborts on a character CP932 lacks: the
// texts are the program's own, so that is a programming error.
std::string Sjis(std::string_view utf8);

// Bytes 0x81-0x9F and 0xE0-0xFC start a double-byte character.
constexpr bool IsSjisLead(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes 0x40-0x7E and 0x80-0xFC end one.
constexpr bool IsSjisTrail(uint8_t byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// The character a single byte shows: ASCII 0x20-0x7E except 0x5C, which is
// the yen sign; half-width katakana 0xA1-0xDF. 0 for any other byte.
char32_t DecodeSjisSingle(uint8_t byte);

// The character a lead and trail byte show by CP932; 0 if CP932 has none.
char32_t DecodeSjisPair(uint8_t lead, uint8_t trail);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);
