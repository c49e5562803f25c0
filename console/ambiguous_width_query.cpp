// The wait is one deadline over however many reads the keys typed
// meanwhile take; each read ends on a pending signal.
#include "console/ambiguous_width_query.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "console/terminal_input.h"
#include "console/terminal_writer.h"
#include "signals/wait_to_read.h"

namespace {

constexpr char32_t kProbeGlyphs[] = {U'─', U'※'};
constexpr int kProbeCells = 2;  // one column each, where ambiguous glyphs take one

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// The end of the digits from at, or at when there are none; their value,
// kept below a million, in value.
size_t SkipDigits(const std::string& bytes, size_t at, int& value) {
  value = 0;
  for (; at < bytes.size() && IsDigit(bytes[at]); ++at) {
    if (value < 1000000) value = value * 10 + (bytes[at] - '0');
  }
  return at;
}

// Reads until the answer comes or the wait ends; the column, or 0.
int ReadAnswer(int inFd, int waitMs, std::string& typed) {
  const int64_t deadline = MonotonicMs() + waitMs;
  uint8_t buffer[256];
  for (;;) {
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) return 0;
    const InputRead read = ReadInput(inFd, buffer, sizeof buffer, static_cast<int>(left));
    switch (read.status) {
      case InputStatus::Bytes: {
        typed.append(reinterpret_cast<const char*>(buffer), read.count);
        const int column = TakeCursorReport(typed);
        if (column > 0) return column;
        break;
      }
      case InputStatus::Woken:  // a stop or resize, acted on after the question; waiting on would spin
      case InputStatus::TimedOut:
      case InputStatus::Ended:
      case InputStatus::HungUp:
      case InputStatus::Signal:
        return 0;
    }
  }
}

}  // namespace

int TakeCursorReport(std::string& bytes) {
  for (size_t start = bytes.find('\x1b'); start != std::string::npos; start = bytes.find('\x1b', start + 1)) {
    if (start + 1 >= bytes.size() || bytes[start + 1] != '[') continue;
    int row = 0;
    int column = 0;
    const size_t rowEnd = SkipDigits(bytes, start + 2, row);
    if (rowEnd == start + 2 || rowEnd >= bytes.size() || bytes[rowEnd] != ';') continue;
    const size_t columnEnd = SkipDigits(bytes, rowEnd + 1, column);
    if (columnEnd == rowEnd + 1 || columnEnd >= bytes.size() || bytes[columnEnd] != 'R' || column == 0) continue;
    bytes.erase(start, columnEnd + 1 - start);
    return column;
  }
  return 0;
}

void DropLateAnswer(int inFd, int waitMs) {
  if (!EnterAnswerInput(inFd)) return;
  std::string typed;
  ReadAnswer(inFd, waitMs, typed);
  LeaveAnswerInput();
}

AmbiguousWidth WidthFromColumn(int column) {
  if (column == 1 + kProbeCells) return AmbiguousWidth::One;
  if (column == 1 + 2 * kProbeCells) return AmbiguousWidth::Two;
  return AmbiguousWidth::Unknown;  // no answer, or a terminal that draws the two differently
}

WidthAnswer AskAmbiguousWidth(int inFd, int outFd, const TerminalCaps& caps, const OutputCharset& charset,
                              int waitMs) {
  WidthAnswer answer;
  if (caps.u7.empty() || (!caps.u6.empty() && caps.u6 != "\x1b[%i%d;%dR")) return answer;
  std::string question = "\r";
  for (const char32_t glyph : kProbeGlyphs) {
    if (!charset.Append(question, glyph)) return answer;
  }
  question += caps.u7;
  if (!EnterAnswerInput(inFd)) return answer;
  // Keys typed ahead stay where they are, for the program or the shell;
  // out of line mode even a line not yet ended counts.
  int pending = 0;
  if (ioctl(inFd, FIONREAD, &pending) == 0 && pending == 0 && WriteToTerminal(outFd, question)) {
    const int column = ReadAnswer(inFd, waitMs, answer.typed);
    answer.width = WidthFromColumn(column);
    answer.answerOwed = column == 0;
    // Erased: the screen that follows clears it anyway, but not always at once.
    static_cast<void>(WriteToTerminal(outFd, caps.el.empty() ? std::string("\r    \r") : "\r" + caps.el));
  }
  LeaveAnswerInput();
  return answer;
}
