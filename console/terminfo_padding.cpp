// A delay is read in tenths of milliseconds, as ncurses reads it: the
// first fractional digit counts, the rest are skipped.
#include "console/terminfo_padding.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Delay {
  size_t length = 0;  // of the whole "$<...>"; 0: not a delay
  long tenthsOfMs = 0;
  bool mandatory = false;
};

// Result of length 0 unless the whole form up to ">" matches, so the caller then copies the "$" as
// text and looks again one character on.
Delay ReadDelay(std::string_view text, size_t at) {
  if (text.substr(at, 2) != "$<") return {};
  size_t i = at + 2;
  Delay delay;
  bool digits = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    // Digits stop counting once the value reaches 1000000, so a long number cannot overflow.
    if (delay.tenthsOfMs < 1000000) delay.tenthsOfMs = delay.tenthsOfMs * 10 + (text[i] - '0');
    digits = true;
  }
  delay.tenthsOfMs *= 10;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (i < text.size() && IsDigit(text[i])) delay.tenthsOfMs += text[i] - '0';
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  for (; i < text.size() && (text[i] == '*' || text[i] == '/'); ++i) {
    if (text[i] == '/') delay.mandatory = true;
  }
  // Digits before the point are required: "$<.5>" stays text.
  if (!digits || i >= text.size() || text[i] != '>') return {};
  delay.length = i + 1 - at;
  return delay;
}

}  // namespace

void AppendPadded(std::string& out, std::string_view capability, const PaddingRule& rule) {
  for (size_t i = 0; i < capability.size();) {
    const Delay delay = ReadDelay(capability, i);
    if (delay.length == 0) {
      out += capability[i++];
      continue;
    }
    i += delay.length;
    if (!delay.mandatory && !rule.normalDelays) continue;
    // Rounded down: "$<2.5>" is 25 tenths, and at 960 bytes a second 25 * 960 / 10000 gives 2 pad
    // bytes.
    const long pads = delay.tenthsOfMs * rule.bytesPerSecond / 10000;
    out.append(static_cast<size_t>(pads), rule.padByte);
  }
}
