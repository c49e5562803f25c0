// Tables of Unicode code point ranges, both ends included, and the test of
// a character against one.
#pragma once

#include <span>

struct CharRange {
  char32_t first;
  char32_t last;
};

constexpr bool InRanges(std::span<const CharRange> ranges, char32_t character) {
  for (const CharRange& range : ranges) {
    if (character >= range.first && character <= range.last) return true;
  }
  return false;
}
