// A short table of the East Asian Width ranges that Shift-JIS text reaches:
// ASCII, the yen sign and half-width katakana are narrow; kana, kanji, CJK
// symbols and full-width forms are wide; everything else is ambiguous here.
#include "console/glyph_width.h"

#include "console/char_ranges.h"

namespace {

constexpr CharRange kNarrow[] = {
    {0x0020, 0x007E}, {0x00A2, 0x00A3}, {0x00A5, 0x00A6}, {0x00AC, 0x00AC},
    {0x00AF, 0x00AF}, {0xFF61, 0xFFDC}, {0xFFE8, 0xFFEE},
};

constexpr CharRange kWide[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6},
};

}  // namespace

GlyphWidth ClassifyGlyph(char32_t glyph) {
  if (InRanges(kNarrow, glyph)) return GlyphWidth::Narrow;
  if (InRanges(kWide, glyph)) return GlyphWidth::Wide;
  return GlyphWidth::Ambiguous;
}
