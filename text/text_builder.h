// A fixed-size text being built from pieces, in place of printf with its
// widths: data never becomes a format. Widths count bytes, as the old
// printf did with Shift-JIS text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class TextBuilder {
 public:
  static constexpr size_t kCapacity = 256;

  TextBuilder& Append(std::string_view text);
  // The text right-aligned in `width` bytes with blanks on the left; a
  // longer text is not cut.
  TextBuilder& AppendRightAligned(std::string_view text, size_t width);
  // The number in decimal, right-aligned in `width` bytes ("%*d").
  TextBuilder& AppendNumber(int64_t value, size_t width = 0);

  std::string_view View() const { return {text_, length_}; }
  void Clear() { length_ = 0; }

 private:
  char text_[kCapacity];
  size_t length_ = 0;
};

// The decimal digits of a value (a minus sign first if negative) into `out`,
// which has room for 20 bytes; returns their count.
size_t FormatDecimal(int64_t value, char* out);
