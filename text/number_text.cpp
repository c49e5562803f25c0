// Lenient number reading over counted byte ranges; offsets count from 0.
// std::from_chars does the float rounding: it is locale-free, needs no
// zero-terminated copy and rounds as strtof does.
#include "text/number_text.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kMaxWhole = std::numeric_limits<int32_t>::max();
// Far beyond any float exponent, far from overflowing int64_t sums.
constexpr int64_t kMaxExponent = 1'000'000'000;

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

bool IsSkipped(char byte, bool tabsToo) {
  return byte == ' ' || (tabsToo && byte == '\t');
}

size_t SkipLeading(const char* text, size_t length, bool tabsToo) {
  size_t at = 0;
  while (at < length && IsSkipped(text[at], tabsToo)) ++at;
  return at;
}

// True and steps over it when a + or - stands at `at`.
bool TakeSign(const char* text, size_t length, size_t& at, bool& negative) {
  if (at >= length || (text[at] != '+' && text[at] != '-')) return false;
  negative = text[at] == '-';
  ++at;
  return true;
}

size_t SkipDigits(const char* text, size_t length, size_t at) {
  while (at < length && IsDigit(text[at])) ++at;
  return at;
}

int32_t AccumulateDigits(const char* text, size_t length, size_t at) {
  int32_t value = 0;
  for (; at < length && IsDigit(text[at]); ++at) {
    int32_t digit = text[at] - '0';
    value = value > (kMaxWhole - digit) / 10 ? kMaxWhole : value * 10 + digit;
  }
  return value;
}

int32_t ReadWhole(const char* text, size_t length, bool tabsToo,
                  bool withSign) {
  size_t at = SkipLeading(text, length, tabsToo);
  bool negative = false;
  if (withSign) TakeSign(text, length, at, negative);
  int32_t magnitude = AccumulateDigits(text, length, at);
  return negative ? -magnitude : magnitude;
}

// The extent of a decimal number's digits, sign excluded.
struct DecimalExtent {
  size_t intStart, intEnd;    // digits before the point
  size_t fracStart, fracEnd;  // digits after it; empty without a point
  int64_t exponent;           // saturated at kMaxExponent in magnitude
  size_t end;                 // one past the whole match
};

// Steps over an exponent at `at` if one is complete there.
void MatchExponent(const char* text, size_t length, DecimalExtent& extent) {
  size_t at = extent.end;
  if (at >= length || (text[at] != 'e' && text[at] != 'E')) return;
  ++at;
  bool negative = false;
  TakeSign(text, length, at, negative);
  if (at >= length || !IsDigit(text[at])) return;  // "1e", "1e+": no exponent
  int64_t value = 0;
  for (; at < length && IsDigit(text[at]); ++at) {
    if (value < kMaxExponent) value = value * 10 + (text[at] - '0');
  }
  if (value > kMaxExponent) value = kMaxExponent;
  extent.exponent = negative ? -value : value;
  extent.end = at;
}

// False when no digit stands at `at` (before or after a point).
bool MatchDecimal(const char* text, size_t length, size_t at,
                  DecimalExtent& extent) {
  extent.intStart = at;
  extent.intEnd = SkipDigits(text, length, at);
  extent.fracStart = extent.fracEnd = extent.intEnd;
  if (extent.intEnd < length && text[extent.intEnd] == '.') {
    extent.fracStart = extent.intEnd + 1;
    extent.fracEnd = SkipDigits(text, length, extent.fracStart);
  }
  bool anyDigit = extent.intEnd > extent.intStart ||
                  extent.fracEnd > extent.fracStart;
  if (!anyDigit) return false;
  extent.exponent = 0;
  extent.end = extent.fracEnd;
  MatchExponent(text, length, extent);
  return true;
}

// Whether a non-zero number is at least 1, from where its first non-zero
// digit stands; decides overflow against underflow when from_chars gives up.
bool AtLeastOne(const char* text, const DecimalExtent& extent) {
  for (size_t i = extent.intStart; i < extent.intEnd; ++i) {
    if (text[i] != '0') {
      int64_t digitsAfter = static_cast<int64_t>(extent.intEnd - i - 1);
      return digitsAfter + extent.exponent >= 0;
    }
  }
  for (size_t i = extent.fracStart; i < extent.fracEnd; ++i) {
    if (text[i] != '0') {
      int64_t place = -static_cast<int64_t>(i - extent.fracStart + 1);
      return place + extent.exponent >= 0;
    }
  }
  return false;
}

}  // namespace

int32_t ReadPlainNumber(const char* text, size_t length) {
  return ReadWhole(text, length, false, false);
}

int32_t ReadSignedNumber(const char* text, size_t length) {
  return ReadWhole(text, length, false, true);
}

int32_t ReadClosingDay(const char* text, size_t length) {
  return ReadWhole(text, length, true, true);
}

float ReadSecondsCode(const char* text, size_t length) {
  size_t at = SkipLeading(text, length, false);
  bool negative = false;
  TakeSign(text, length, at, negative);
  DecimalExtent extent;
  if (!MatchDecimal(text, length, at, extent)) return 0.0f;

  float value = 0.0f;
  std::from_chars_result result = std::from_chars(
      text + at, text + extent.end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = AtLeastOne(text, extent) ? std::numeric_limits<float>::infinity()
                                     : 0.0f;
  }
  return negative ? -value : value;
}
