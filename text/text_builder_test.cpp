/*
 * Checks number formatting at both ends of the 64-bit range, padding by width, and the cut at the
 * buffer's capacity, reading each result through View.
 */
#include "text/text_builder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(TextBuilder, NumbersAndWidthsAsPrintfWouldGiveThem) {
  struct Case { int64_t value; size_t width; const char* text; };
  // LLONG_MAX has 19 digits, so width 21 puts two blanks in front; LLONG_MIN needs all 20 bytes of
  // the digit buffer.
  const Case cases[] = {
      {0, 0, "0"},        {5, 2, " 5"},       {12, 2, "12"},     {123, 2, "123"},
      {-7, 4, "  -7"},    {1990, 0, "1990"},  {LLONG_MIN, 0, "-9223372036854775808"},
      {LLONG_MAX, 21, "  9223372036854775807"},
  };
  for (const Case& c : cases) {
    TextBuilder text;
    text.AppendNumber(c.value, c.width);
    EXPECT_EQ(text.View(), c.text) << c.value;
  }
}

TEST(TextBuilder, RightAlignsBytesAndNeverCuts) {
  TextBuilder text;
  text.Append("[").AppendRightAligned("ab", 5).Append("|").AppendRightAligned("abcdef", 3).Append("]");
  EXPECT_EQ(text.View(), "[   ab|abcdef]");
}

TEST(TextBuilder, StopsAtItsCapacity) {
  TextBuilder text;
  std::string big(300, 'x');
  // The first 256 bytes fill the buffer, so the number appended afterwards must leave no trace.
  text.Append(big).AppendNumber(12345);
  EXPECT_EQ(text.View().size(), TextBuilder::kCapacity);
  EXPECT_EQ(text.View(), std::string(TextBuilder::kCapacity, 'x'));
}

}  // namespace
