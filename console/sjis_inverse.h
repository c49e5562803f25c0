// Unicode to Shift-JIS, the inverse of the screen's decoding, for typed
// text: every character the screen shows from a code gives that code.
// Built once from DecodeSjisSingle and DecodeSjisPair, plus the forms that
// are the same character on this machine: "\" and "¥" are 0x5C, "~" and
// "‾" 0x7E, and the JIS and CP932 forms of 〜 ‖ − ¢ £ ¬ give one code each.
#pragma once

#include <cstdint>

// The code of the character: 0x00-0xFF for one byte, lead << 8 | trail for
// two; 0 when Shift-JIS has no such character.
uint16_t EncodeSjis(char32_t character);
