#include "annotator/show_line.h"

#include <cstring>
#include <string_view>

#include "console/console.h"
#include "annotator/ratemark_texts.h"
#include "text/text_builder.h"

namespace {

bool IsToday(const RatemarkRun& run, int16_t year, int16_t month, int16_t day) {
  return year == run.todayYear && month == run.todayMonth && day == run.todayDay;
}

bool IsShown(const RatemarkRun& run, int16_t year, int16_t month, int16_t day) {
  return run.showAllLines || IsToday(run, year, month, day);
}

// Writes "%d年%2d月%2d日\n" in row 1, then puts the cursor back on the row
// it was on.
void WriteDateHeader(int16_t year, int16_t month, int16_t day) {
  const RatemarkTexts& texts = Texts();
  TextBuilder header;
  header.AppendNumber(year).Append(texts.year);
  header.AppendNumber(month, 2).Append(texts.month);
  header.AppendNumber(day, 2).Append(texts.day).Append("\n");
  TextPosition held = GetTextPosition();
  SetTextPosition(1, 1);
  Print(header.View());
  SetTextPosition(held.row, 1);
}

void WriteDeferredHeader(void* context) {
  auto& run = *static_cast<RatemarkRun*>(context);
  run.headerDeferred = false;
  WriteDateHeader(run.headerYear, run.headerMonth, run.headerDay);
}

// A header is written left to right, so it leaves no half of a double-byte
// character in its own cells, and headers of the usual width fill the same
// cells: one written over another leaves nothing of it. So of a stretch of them
// only the last needs writing, when the screen is next looked at.
void ShowDateHeader(RatemarkRun& run) {
  if (run.headerShown && run.headerYear == run.callYear && run.headerMonth == run.callMonth &&
      run.headerDay == run.callDay) {
    run.headerRepeated = true;
    if (!run.framesNeverDue) ShowDueFrame();  // a header put off stays put off only until a frame is due
    return;
  }
  run.headerRepeated = false;
  const bool usualWidth = run.callDateUsual;
  const bool now = !usualWidth || (run.headerShown && !run.headerUsualWidth);
  // Written at once, it is preceded by any header still deferred.
  if (now) WriteDateHeader(run.callYear, run.callMonth, run.callDay);
  run.headerShown = true;
  run.headerUsualWidth = usualWidth;
  run.headerYear = run.callYear;
  run.headerMonth = run.callMonth;
  run.headerDay = run.callDay;
  if (!now) {
    // The work reads the header's date when it runs: work put off and not
    // yet done need not be put off again.
    if (!run.headerDeferred) {
      run.headerDeferred = true;
      DeferScreenWork(WriteDeferredHeader, &run);
    }
    if (!run.framesNeverDue) ShowDueFrame();
  }
}

}  // namespace

void ShowLine(RatemarkRun& run, const char* line, size_t length) {
  // A line of the last line's date, which showed its header again, does
  // the same.
  if (run.dateRepeated && run.headerRepeated) {
    if (!run.framesNeverDue) ShowDueFrame();
    return;
  }
  if (IsShown(run, run.callYear, run.callMonth, run.callDay)) {
    run.headerShown = false;
    run.headerRepeated = false;
    char shown[sizeof run.lineBuffer + 1];
    if (length > sizeof run.lineBuffer) length = sizeof run.lineBuffer;
    std::memcpy(shown, line, length);
    shown[length] = '\n';
    Print(std::string_view(shown, length + 1));
  } else {
    ShowDateHeader(run);
  }
}

void ShowLine(RatemarkRun& run) { ShowLine(run, run.lineBuffer, run.lineLength); }
