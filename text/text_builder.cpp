/*
 * Appends pieces to a fixed buffer and silently drops what no longer fits; numbers are formatted
 * first and then take the same path as text.
 */
#include "text/text_builder.h"

#include <cstring>

TextBuilder& TextBuilder::Append(std::string_view text) {
  // length_ never passes kCapacity, so this cannot wrap below zero.
  size_t room = kCapacity - length_;
  size_t count = text.size() < room ? text.size() : room;
  std::memcpy(text_ + length_, text.data(), count);
  length_ += count;
  return *this;
}

TextBuilder& TextBuilder::AppendRightAligned(std::string_view text, size_t width) {
  // Counts width down to the text's size: "ab" in 5 gets three blanks.
  while (width > text.size() && length_ < kCapacity) {
    text_[length_++] = ' ';
    --width;
  }
  return Append(text);
}

TextBuilder& TextBuilder::AppendNumber(int64_t value, size_t width) {
  // INT64_MIN fills this exactly: a minus sign and 19 digits.
  char digits[20];
  size_t count = FormatDecimal(value, digits);
  return AppendRightAligned({digits, count}, width);
}

size_t FormatDecimal(int64_t value, char* out) {
  // Work on the magnitude as unsigned, so INT64_MIN has one too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char reversed[20];
  size_t count = 0;
  // Runs at least once, so 0 gives "0".
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t length = 0;
  if (value < 0) out[length++] = '-';
  while (count > 0) out[length++] = reversed[--count];
  return length;
}
