// The number readers on any bytes: never past the length, and the same
// numbers as the C library's readers in the "C" locale wherever the two
// grammars agree (the C readers also skip tabs and line ends, and take
// inf, nan and hex, which ours never do). A zero byte fits no number, so a
// reader must stop at it; the C readers then see the same text.
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "text/number_text.h"
#include "testing/fuzz_check.h"

namespace {

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Where the C readers skip more than ours: any other white space, after
// the bytes ours skip.
size_t Skipped(const std::string& text, bool tabsToo) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (tabsToo && text[at] == '\t'))) ++at;
  return at;
}

bool CSkipsMore(const std::string& text, size_t at) {
  return at < text.size() && std::strchr("\t\n\v\f\r ", text[at]) != nullptr;
}

bool StartsHexOrWord(const std::string& text, size_t at) {
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  if (at >= text.size()) return false;
  if (text[at] == '0' && at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) return true;
  return !IsDigit(text[at]) && text[at] != '.';
}

int32_t CWhole(const std::string& text) {
  errno = 0;
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  constexpr long long kMost = std::numeric_limits<int32_t>::max();
  if (value > kMost) value = kMost;
  if (value < -kMost) value = -kMost;
  return static_cast<int32_t>(value);
}

void CheckWhole(const std::string& text, int32_t (*reader)(const char*, size_t), bool tabsToo,
                bool withSign, const char* what) {
  const size_t at = Skipped(text, tabsToo);
  if (CSkipsMore(text, at)) return;
  const bool hasSign = at < text.size() && (text[at] == '+' || text[at] == '-');
  const int32_t expected = hasSign && !withSign ? 0 : CWhole(text);
  FuzzCheck(reader(text.data(), text.size()) == expected, what);
}

bool SameFloat(float a, float b) {
  uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  // The whole input, read where it lies: the sanitizer sees any byte past it.
  const float seconds = ReadSecondsCode(bytes, size);
  const int32_t plain = ReadPlainNumber(bytes, size);
  const int32_t withSign = ReadSignedNumber(bytes, size);
  const int32_t day = ReadClosingDay(bytes, size);

  const std::string text(bytes, strnlen(bytes, size));
  FuzzCheck(SameFloat(seconds, ReadSecondsCode(text.data(), text.size())), "seconds code read past a zero byte");
  FuzzCheck(plain == ReadPlainNumber(text.data(), text.size()), "plain number read past a zero byte");
  FuzzCheck(withSign == ReadSignedNumber(text.data(), text.size()), "signed number read past a zero byte");
  FuzzCheck(day == ReadClosingDay(text.data(), text.size()), "closing day read past a zero byte");

  FuzzCheck(std::strcmp(std::setlocale(LC_NUMERIC, nullptr), "C") == 0, "not in the C locale");
  const size_t at = Skipped(text, false);
  if (!CSkipsMore(text, at) && !StartsHexOrWord(text, at)) {
    FuzzCheck(SameFloat(seconds, std::strtof(text.c_str(), nullptr)), "seconds code differs from strtof");
  }
  CheckWhole(text, ReadPlainNumber, false, false, "plain number differs from strtoll");
  CheckWhole(text, ReadSignedNumber, false, true, "signed number differs from strtoll");
  CheckWhole(text, ReadClosingDay, true, true, "closing day differs from strtoll");
  return 0;
}
